// Print files for the tests of the print service: the sample reports kept
// in testdata/ (laid out as the receipt report writes them, with their text
// renderings checked by eye) and small files written line by line.
#ifndef QAV_TESTS_QAVPRINT_PRINT_FIXTURES_H_
#define QAV_TESTS_QAVPRINT_PRINT_FIXTURES_H_

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "qavprint/print_file_reader.h"
#include "support/temp_dir.h"

namespace qav::testing {

inline std::string TestDataPath(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "testdata" / name).string();
}

inline std::string ReadTestData(const std::string& name) {
  std::ifstream in(TestDataPath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines as a print file holds them, each ended by CR LF.
inline std::string PrintFileBytes(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Reads the bytes as a print file; the read itself must succeed. The file
// is also read a page at a time, which must give the same pages and warnings.
inline PrintDocument ReadPrintBytes(const std::string& bytes) {
  TempDir dir;
  const std::string path = dir.Write("qavprint.tmp", bytes);
  PrintDocument document;
  const Status status = ReadPrintFile(path, &document);

  PrintDocument scanned;
  PrintFilePages pages;
  EXPECT_EQ(pages.Open(path, &scanned).ToString(), status.ToString());
  EXPECT_EQ(scanned.warnings, document.warnings);
  EXPECT_EQ(scanned.destination, document.destination);
  EXPECT_EQ(scanned.lines_read, document.lines_read);
  EXPECT_TRUE(scanned.pages.empty());
  EXPECT_EQ(pages.PageCount(), document.pages.size());
  // Out of order, as the preview asks for them.
  for (size_t p = pages.PageCount(); p-- > 0;) {
    EXPECT_EQ(pages.Page(p), document.pages[p]) << "page " << p + 1;
  }
  if (!status.ok()) document.warnings.push_back({0, "READ FAILED: " + status.message()});
  return document;
}

}  // namespace qav::testing

#endif  // QAV_TESTS_QAVPRINT_PRINT_FIXTURES_H_
