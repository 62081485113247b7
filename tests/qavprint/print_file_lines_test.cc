/*
 * Checks that PrintFileLines, a reader with a block size of kBlock bytes, gives the same lines and
 * start offsets as the platform's TextFileReader. The inputs have CR LF and bare LF endings, lone
 * CRs, binary bytes, lines at and over kMaxLine, and lines that cross block ends. After a full
 * pass, the test seeks back to sampled offsets and checks that Next resumes from there. A second
 * test checks that a missing path or a folder fails to open, and that Next and Seek then return
 * false.
 */
#include "qavprint/print_file_lines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

constexpr size_t kMax = TextFileReader::kMaxLine;

struct Line {
  int64_t offset;
  std::string text;
  bool operator==(const Line&) const = default;
};

// The lines as the platform's line reader gives them, with where each begins.
std::vector<Line> ReferenceLines(const std::string& path) {
  TextFileReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<Line> lines;
  std::string text;
  // The offset comes from Tell before each ReadLine, so it is where that line begins.
  for (int64_t offset = reader.Tell(); reader.ReadLine(&text); offset = reader.Tell()) {
    lines.push_back({offset, text});
  }
  return lines;
}

std::vector<Line> BlockLines(PrintFileLines* reader) {
  std::vector<Line> lines;
  std::string_view text;
  int64_t offset = 0;
  while (reader->Next(&text, &offset)) lines.push_back({offset, std::string(text)});
  return lines;
}

// Many lines of every length up to a few hundred bytes, so that lines
// straddle the ends of the blocks, with a few longer than the limit.
std::string Sweep() {
  std::string bytes;
  // The loop runs until at least three blocks are filled, so many lines cross block ends.
  for (int i = 0; bytes.size() < 3 * PrintFileLines::kBlock; ++i) {
    // The length i * 7919 % 301 ranges from 0 to 300; for example, i = 1 gives 7919 - 26 * 301 =
    // 93 letters 'b'.
    bytes.append(static_cast<size_t>(i * 7919 % 301), static_cast<char>('a' + i % 26));
    if (i % 5 == 0) bytes += '\r';
    // At i = 0, 997 and 1994 this adds kMax, kMax + 1 and kMax + 2 'L's.
    if (i % 997 == 0) bytes.append(kMax + i % 3, 'L');
    bytes += '\n';
  }
  return bytes;
}

TEST(PrintFileLinesTest, GivesTheLinesAndOffsetsOfTheLineReader) {
  const std::string x(kMax, 'x');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"crlf", "DEVICEPDF\r\nPAGE 66 \r\n 1 ,A, 1 \r\n"},
      {"no final feed", "one\r\ntwo"},
      {"blank lines and lone carriage returns", "\r\n\n\r\r\na\rb\r\r\n\r"},
      {"binary", std::string("a\0b\r\n\xff\x01\n", 8)},
      {"at the limit", x.substr(1) + "\r\n" + x + "\r\n" + x + "\n" + x + "yz\n" + "after\r\n"},
      {"long without feed", x + x + "end"},
      {"longer than a block", std::string(PrintFileLines::kBlock * 2 + 3, 'w') + "\r\nnext\r\n"},
      {"sweep", Sweep()},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.Write("qavprint.tmp", c.bytes);
    PrintFileLines reader;
    ASSERT_TRUE(reader.Open(path)) << c.name;
    const std::vector<Line> expected = ReferenceLines(path);
    EXPECT_TRUE(BlockLines(&reader) == expected) << c.name;

    // Back to any line, near or far: the lines from there on.
    for (size_t i = 0; i < expected.size(); i += 1 + expected.size() / 7) {
      ASSERT_TRUE(reader.Seek(expected[i].offset)) << c.name;
      std::string_view text;
      int64_t offset = -1;
      ASSERT_TRUE(reader.Next(&text, &offset)) << c.name;
      EXPECT_EQ(offset, expected[i].offset) << c.name;
      EXPECT_EQ(text, expected[i].text) << c.name << " line " << i;
      // The following offset is checked too, so Seek must resume the sequence and not just give
      // back one line.
      if (i + 1 < expected.size()) {
        ASSERT_TRUE(reader.Next(&text, &offset)) << c.name;
        EXPECT_EQ(offset, expected[i + 1].offset) << c.name;
      }
    }
  }
}

TEST(PrintFileLinesTest, OpensRegularFilesOnly) {
  testing::TempDir dir;
  PrintFileLines reader;
  EXPECT_FALSE(reader.Open(dir.path() + "missing.tmp"));
  // A folder is refused like a missing file.
  EXPECT_FALSE(reader.Open(dir.path()));
  std::string_view text;
  int64_t offset = 0;
  // After a failed Open, Next and Seek fail as well.
  EXPECT_FALSE(reader.Next(&text, &offset));
  EXPECT_FALSE(reader.Seek(0));
}

}  // namespace
}  // namespace qav
