// Reads a print file (qavprint.tmp, as the report writes it) into a
// PrintDocument. Lines end in CR LF and are, after the destination line
// ("DEVICE" + destination), page lines ("PAGE 66 "), justification lines
// ("JUSD"), control lines ("*@e") and items: a column, a comma, the text, a
// comma and a line feed count (" 107 ,  1.234,56, 1 "). The text may hold
// commas, so the column is the first field and the feeds the last.
//
// What goes onto paper:
// - "@e" selects 12 characters per inch and "q" 17; other control codes are
//   ignored. The pitch holds until changed, across pages.
// - A justification applies to the items that follow on the same printed
//   line; every new line (after a line feed or a page line) starts as E.
// - Line feeds that run past the page's end go on on the next page, as on
//   continuous paper; the page is only added once something is printed on
//   it, so a report whose last line fills its page ends there.
//
// A damaged file is read as far as it makes sense: every defect becomes a
// warning with its line number and a stated repair, and no input can make
// the reader loop, crash or ask for unbounded paper (see the limits in
// print_document.h). Whether what was read is a print file at all is asked
// apart (CheckPrintFile).
#ifndef QAV_QAVPRINT_PRINT_FILE_READER_H_
#define QAV_QAVPRINT_PRINT_FILE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "qavprint/print_document.h"

namespace qav {

// Reads the file at the suite path, every page into memory. Fails only when
// the file cannot be opened (NotFound when it does not exist, else an IO
// error); an empty or
// damaged file is read with warnings.
Status ReadPrintFile(std::string_view path, PrintDocument* document);

// A print file begins with its destination line, as the report writes it
// first. An empty file, or one whose first line is not a destination line
// (another kind of file, binary content), is no print file:
// Corruption, saying which, and nothing is to be printed from it. A
// print file damaged further on is one, printed as far as it goes.
Status CheckPrintFile(const PrintDocument& document, std::string_view path);

// The printer's state where a page begins: what reading it again starts from.
struct PrinterState {
  int length = kDefaultPageLength;
  bool page_open = false;  // the last page begun is the one being printed on
  int line = 0;            // the current line of that page, from 0
  int pitch = kPitch10;
  Justification justification = Justification::kAsIs;
};

struct PageStart {
  int64_t offset = 0;  // of the file line that begins the page
  int line_no = 0;     // the file lines before it
  PrinterState state;  // before that line
};

// A print file read one page at a time: Open reads it through once for its
// destination, its warnings and where each page begins; Page reads a page
// again from the file, so that the memory used does not grow with the
// report. The file is expected to stay as it was while it is printed; if it
// changes, its pages come out changed or blank, never anything worse.
class PrintFilePages final : public PageSource {
 public:
  // As ReadPrintFile, but the document's pages stay empty.
  Status Open(std::string_view path, PrintDocument* document);
  size_t PageCount() const override { return starts_.size(); }
  PrintedPage Page(size_t index) const override;
  std::string SourceFile() const override { return path_; }

 private:
  std::string path_;
  mutable TextFileReader reader_;
  std::vector<PageStart> starts_;
};

}  // namespace qav

#endif  // QAV_QAVPRINT_PRINT_FILE_READER_H_
