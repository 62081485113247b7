#include "qavprint/print_file_reader.h"

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "util/text.h"
#include "util/whole_number.h"

namespace qav {
namespace {

constexpr size_t kQuoteLength = 24;
// A number of the file past 13 digits reads as the largest of 13 digits (or
// its negative): huge stays huge instead of wrapping.
constexpr int64_t kSaturatedNumber = 9999999999999;

// A number in the item form: blanks, an optional sign, digits, blanks, and
// nothing else. Values past any limit of the file saturate.
bool ReadItemNumber(std::string_view field, int64_t* value) {
  return ReadWholeNumber(TrimBlanks(field), -kSaturatedNumber, kSaturatedNumber, value,
                         /*plus_sign=*/true) != NumberReading::kNotANumber;
}

// A piece of the file quoted in a warning, short and printable.
std::string Quoted(std::string_view field) {
  std::string q = "\"";
  q.append(field.substr(0, kQuoteLength));
  if (field.size() > kQuoteLength) q += "...";
  q += "\"";
  return q;
}

// Reads the lines of a print file in order, keeping the printer's state.
// What it keeps is chosen by its caller: the pages with their items (`pages`),
// where each page begins (`starts`), or both; the warnings go to the
// document unless it is quiet.
class PrintFileParser {
 public:
  PrintFileParser(PrintDocument* document, std::vector<PrintedPage>* pages,
                  std::vector<PageStart>* starts)
      : doc_(document), pages_(pages), starts_(starts) {}

  // Reads one page again from its start, silently: Line() turns false when
  // the next page would begin.
  void ReplayPage(const PageStart& start) {
    state_ = start.state;
    line_no_ = start.line_no;
    quiet_ = true;
    page_limit_ = 1;
    warned_no_page_line_ = true;
  }

  // `offset`: where the line begins in the file. False once no more pages
  // are wanted and the rest of the file is to be left out.
  bool Line(std::string_view line, int64_t offset);
  void Finish();

 private:
  void Warn(std::string text) {
    if (quiet_) return;
    if (doc_->warnings.size() < kMaxWarnings) {
      doc_->warnings.push_back({line_no_, std::move(text)});
    } else {
      ++doc_->warnings_left_out;
    }
  }
  void PageLine(std::string_view number);
  void JustificationLine(std::string_view mode);
  void ControlLine(std::string_view code);
  void ItemLine(std::string_view line);
  bool BeginPage();
  void Advance(int64_t feeds);

  PrintDocument* doc_;
  std::vector<PrintedPage>* pages_;  // null: items are not kept
  std::vector<PageStart>* starts_;   // null: page starts are not kept
  size_t page_limit_ = kMaxPages;
  size_t pages_begun_ = 0;
  bool quiet_ = false;
  int line_no_ = 0;
  bool warned_no_page_line_ = false;
  bool full_ = false;
  PrinterState state_;
  // The current line: where it begins and the state before it was read, from
  // which the page it opens can be read again.
  int64_t line_offset_ = 0;
  PrinterState state_before_line_;
  std::string blanked_;  // a line whose control characters are shown as blanks
};

bool PrintFileParser::Line(std::string_view line, int64_t offset) {
  line_offset_ = offset;
  state_before_line_ = state_;
  ++line_no_;
  if (line.size() >= TextFileReader::kMaxLine) {
    Warn("longer than " + std::to_string(TextFileReader::kMaxLine) +
         " characters; the rest of it is left out");
  }
  // Control characters (and 255, a blank in code page 850) are shown as
  // blanks; most lines hold none and are read where they stand.
  bool control = false;
  bool to_blank = false;
  for (const char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) control = true;
    if (u == 255) to_blank = true;
  }
  if (control || to_blank) {
    blanked_.assign(line);
    for (char& c : blanked_) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127 || u == 255) c = ' ';
    }
    line = blanked_;
  }
  if (control) Warn("control characters (binary content?) shown as blanks");

  if (line_no_ == 1 && AsciiStartsWith(line, "DEVICE")) {
    doc_->has_destination = true;
    doc_->destination = std::string(line.substr(6));
    return true;
  }
  if (line_no_ == 1) Warn("no destination line (DEVICE) at the start of the file");
  if (TrimBlanks(line).empty()) return true;

  if (AsciiStartsWith(line, "DEVICE")) {
    Warn("a destination line after the first line is ignored");
  } else if (AsciiStartsWith(line, "PAGE")) {
    PageLine(line.substr(4));
  } else if (AsciiStartsWith(line, "JUS")) {
    JustificationLine(line.substr(3));
  } else if (line.front() == '*') {
    ControlLine(line.substr(1));
  } else {
    ItemLine(line);
  }
  return !full_;
}

void PrintFileParser::PageLine(std::string_view number) {
  int64_t length = 0;
  if (!ReadItemNumber(number, &length) || length < 1 || length > kMaxPageLength) {
    Warn("page length " + Quoted(TrimBlanks(number)) + " is not usable (1 to " +
         std::to_string(kMaxPageLength) + "); taken as " + std::to_string(state_.length));
  } else {
    state_.length = static_cast<int>(length);
  }
  state_.page_open = false;
  state_.line = 0;
  state_.justification = Justification::kAsIs;
  warned_no_page_line_ = true;
  BeginPage();
}

void PrintFileParser::JustificationLine(std::string_view mode) {
  const std::string_view trimmed = TrimBlanks(mode);
  const char first = trimmed.empty() ? '\0' : AsciiUpper(trimmed.front());
  switch (first) {
    case 'E':
      state_.justification = Justification::kAsIs;
      break;
    case 'D': case 'R':
      state_.justification = Justification::kRight;
      break;
    case 'C':
      state_.justification = Justification::kCentre;
      break;
    case 'A': case 'B':
      state_.justification = Justification::kBoth;
      break;
    case 'N':
      state_.justification = Justification::kNumber;
      break;
    default:
      Warn("unknown justification " + Quoted(trimmed) + "; taken as E");
      state_.justification = Justification::kAsIs;
  }
}

void PrintFileParser::ControlLine(std::string_view code) {
  code = TrimBlanks(code);
  if (AsciiSameText(code, "@E")) {
    state_.pitch = kPitch12;
  } else if (AsciiSameText(code, "Q")) {
    state_.pitch = kPitch17;
  }
  // Any other printer code means nothing on this service's paper.
}

void PrintFileParser::ItemLine(std::string_view line) {
  const size_t first = line.find(',');
  if (first == std::string_view::npos) {
    Warn("not a print file line; left out: " + Quoted(line));
    return;
  }
  const std::string_view column_field = line.substr(0, first);
  std::string_view rest = line.substr(first + 1);
  const size_t last = rest.rfind(',');
  int64_t column = 0;
  const bool column_ok = ReadItemNumber(column_field, &column);
  if (!column_ok && last == std::string_view::npos) {
    Warn("not a print file line; left out: " + Quoted(line));
    return;
  }

  int64_t feeds = 0;
  std::string_view text = rest;
  if (last != std::string_view::npos && ReadItemNumber(rest.substr(last + 1), &feeds)) {
    text = rest.substr(0, last);
  } else {
    feeds = 0;
    Warn("the line feed count is missing or not a number; taken as 0");
  }

  if (!column_ok) {
    Warn("column " + Quoted(column_field) + " is not a number; printed at column 1");
    column = 1;
  } else if (column < 1 || column > kMaxColumn) {
    const int64_t repaired = column < 1 ? 1 : kMaxColumn;
    Warn("column " + std::to_string(column) + " is out of range (1 to " +
         std::to_string(kMaxColumn) + "); printed at column " + std::to_string(repaired));
    column = repaired;
  }
  const size_t room = static_cast<size_t>(kMaxColumn - column + 1);
  if (text.size() > room) {
    Warn("text beyond column " + std::to_string(kMaxColumn) + " left out");
    text = text.substr(0, room);
  }

  if (!state_.page_open && !BeginPage()) return;
  if (pages_ != nullptr) {
    PrintedPage& page = pages_->back();
    if (page.lines.size() <= static_cast<size_t>(state_.line)) page.lines.resize(state_.line + 1);
    page.lines[state_.line].items.push_back(
        {static_cast<int>(column), state_.pitch, state_.justification, std::string(text)});
  }

  if (feeds < 0) {
    Warn("negative line feeds (" + std::to_string(feeds) + ") taken as 0");
  } else if (feeds > state_.length) {
    Warn(std::to_string(feeds) + " line feeds are more than a page of " +
         std::to_string(state_.length) + " lines; taken as the end of the page");
    Advance(state_.length - state_.line);
  } else {
    Advance(feeds);
  }
}

bool PrintFileParser::BeginPage() {
  if (pages_begun_ >= page_limit_) {
    if (!full_) {
      Warn("more than " + std::to_string(kMaxPages) + " pages; the rest of the file is left out");
    }
    full_ = true;
    return false;
  }
  if (pages_begun_ == 0 && !warned_no_page_line_) {
    Warn("printing before the first page line (PAGE); the page length is taken as " +
         std::to_string(state_.length));
    warned_no_page_line_ = true;
  }
  if (starts_ != nullptr) starts_->push_back({line_offset_, line_no_ - 1, state_before_line_});
  if (pages_ != nullptr) {
    PrintedPage page;
    page.length = state_.length;
    pages_->push_back(std::move(page));
  }
  ++pages_begun_;
  state_.page_open = true;
  return true;
}

void PrintFileParser::Advance(int64_t feeds) {
  if (feeds <= 0) return;
  state_.justification = Justification::kAsIs;
  state_.line += static_cast<int>(feeds);
  if (state_.line >= state_.length) {
    // Continuous paper: the feed goes on onto the next sheet, which is only
    // added once something is printed on it.
    state_.line -= state_.length;
    state_.page_open = false;
  }
}

void PrintFileParser::Finish() {
  const int lines = line_no_;
  doc_->lines_read = lines;
  line_no_ = 0;
  if (lines == 0) Warn("the print file is empty");
}

// Opens the file for reading, or says why it cannot be read.
Status OpenToRead(std::string_view path, TextFileReader* reader) {
  if (reader->Open(path)) return Status::OK();
  if (FileSize(path) < 0) {
    return Status::NotFound("the print file " + std::string(path) + " does not exist");
  }
  return Status::IOError("the print file " + std::string(path) + " cannot be read");
}

// Feeds the parser the lines from where the reader stands until it wants no more.
void ReadLines(TextFileReader* reader, PrintFileParser* parser) {
  std::string_view line;
  int64_t offset = 0;
  while (reader->Next(&line, &offset)) {
    if (!parser->Line(line, offset)) break;
  }
}

}  // namespace

Status ReadPrintFile(std::string_view path, PrintDocument* document) {
  *document = PrintDocument();
  TextFileReader reader;
  if (Status status = OpenToRead(path, &reader); !status.ok()) return status;
  PrintFileParser parser(document, &document->pages, nullptr);
  ReadLines(&reader, &parser);
  parser.Finish();
  return Status::OK();
}

Status CheckPrintFile(const PrintDocument& document, std::string_view path) {
  if (document.lines_read == 0) {
    return Status::Corruption("the print file " + std::string(path) + " is empty");
  }
  if (!document.has_destination) {
    return Status::Corruption(std::string(path) +
                              " is not a print file: its first line is not a destination "
                              "line (DEVICE)");
  }
  return Status::OK();
}

Status PrintFilePages::Open(std::string_view path, PrintDocument* document) {
  *document = PrintDocument();
  starts_.clear();
  reader_.Close();
  path_ = std::string(path);
  if (Status status = OpenToRead(path, &reader_); !status.ok()) return status;
  PrintFileParser parser(document, nullptr, &starts_);
  ReadLines(&reader_, &parser);
  parser.Finish();
  return Status::OK();
}

PrintedPage PrintFilePages::Page(size_t index) const {
  std::vector<PrintedPage> pages;
  const PageStart& start = starts_[index];
  if (reader_.Seek(start.offset)) {
    PrintDocument unused;
    PrintFileParser parser(&unused, &pages, nullptr);
    parser.ReplayPage(start);
    ReadLines(&reader_, &parser);
  }
  if (pages.empty()) {  // the file changed under us: a blank page of the length it had
    PrintedPage blank;
    blank.length = start.state.length;
    return blank;
  }
  return std::move(pages.front());
}

}  // namespace qav
