// Any bytes as the print file qavprint.tmp (written for each run to a
// folder of its own under /tmp), read by ReadPrintFile and laid out as
// text: the whole path from the file to what the operator reads; read a
// page at a time, as the service prints, it must give the same pages.
// Aborts unless the document keeps its limits (pages, lines within their
// page, columns, pitches, warnings, no control characters), every layout
// keeps the page's lines, and the text has one form feed between pages.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_setup.h"
#include "qavprint/destination.h"
#include "qavprint/justification.h"
#include "qavprint/page_layout.h"
#include "qavprint/print_file_reader.h"
#include "qavprint/text_renderer.h"

namespace {

std::string& FilePath() {
  static std::string path;
  return path;
}

void RemoveFile() {
  std::remove(FilePath().c_str());
  rmdir(FilePath().substr(0, FilePath().rfind('/')).c_str());
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckItem(const qav::PlacedItem& item) {
  Check(item.column >= 1 && item.column <= qav::kMaxColumn);
  Check(item.text.size() <= static_cast<size_t>(qav::kMaxColumn - item.column + 1));
  Check(item.pitch == qav::kPitch10 || item.pitch == qav::kPitch12 ||
        item.pitch == qav::kPitch17);
  for (char c : item.text) {
    const unsigned char u = static_cast<unsigned char>(c);
    Check(u >= 32 && u != 127 && u != 255);
  }
  Check(qav::AlignText(item.text, item.justification).size() == item.text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qav::SetUpForFuzzing();
  char folder[] = "/tmp/qav-fuzz-print-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  FilePath() = std::string(folder) + "/qavprint.tmp";
  std::atexit(RemoveFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  qav::PrintDocument document;
  if (!qav::ReadPrintFile(FilePath(), &document).ok()) std::abort();
  Check(document.pages.size() <= qav::kMaxPages);
  Check(document.warnings.size() <= qav::kMaxWarnings);
  Check(size == 0 ? document.WarningCount() > 0 : document.lines_read > 0);
  for (const qav::PrintWarning& warning : document.warnings) {
    Check(warning.line >= 0 && warning.line <= document.lines_read);
    qav::WarningLine(warning);
  }
  qav::OutputPath(qav::ParseDestination(document.destination), "/nonexistent-qav-root/");

  for (const qav::PrintedPage& page : document.pages) {
    Check(page.length >= 1 && page.length <= qav::kMaxPageLength);
    Check(page.lines.size() <= static_cast<size_t>(page.length));
    for (const qav::PrintedLine& line : page.lines) {
      for (const qav::PlacedItem& item : line.items) CheckItem(item);
    }
    const std::vector<std::string> laid_out = qav::LayOutPage(page);
    Check(laid_out.size() == page.lines.size());
    for (const std::string& text : laid_out) Check(text.empty() || text.back() != ' ');
  }
  size_t form_feeds = 0;
  for (char c : qav::RenderText(qav::DocumentPages(document))) form_feeds += c == '\f';
  Check(form_feeds == (document.pages.empty() ? 0 : document.pages.size() - 1));

  // Read a page at a time, as the service prints, the file gives the same.
  qav::PrintDocument scanned;
  qav::PrintFilePages pages;
  if (!pages.Open(FilePath(), &scanned).ok()) std::abort();
  Check(scanned.warnings == document.warnings && scanned.lines_read == document.lines_read);
  Check(pages.PageCount() == document.pages.size());
  for (size_t p = 0; p < pages.PageCount(); ++p) Check(pages.Page(p) == document.pages[p]);
  return 0;
}
