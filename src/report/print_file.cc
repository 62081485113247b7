#include "report/print_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "frame/session.h"
#include "platform/files.h"
#include "util/text.h"

namespace qav {
namespace {

// Lines are gathered in one block and written to the file a block at a
// time: a report writes millions of short items, and one write call per
// block, with no string made per item, keeps the writing small beside the
// reading of the records.
constexpr size_t kBlockSize = 64 * 1024;
// The most a numeric item takes: a sign, the 20 digits of the largest
// magnitude and a blank.
constexpr size_t kMaxDigits = 20;
constexpr size_t kNumericItemRoom = kMaxDigits + 2;

struct PrintFileState {
  WholeFileWriter file;
  std::array<char, kBlockSize> block;  // lines not yet written to the file
  size_t used = 0;                     // bytes of them
  bool failed = false;
  int16_t page_length = 0;
  int16_t lines_on_page = 0;
};

PrintFileState& State() {
  static PrintFileState state;
  return state;
}

void WriteBlock(PrintFileState& s) {
  if (s.used > 0 && (!s.file.IsOpen() || !s.file.Write({s.block.data(), s.used}))) {
    s.failed = true;
  }
  s.used = 0;
}

// Where the next `n` bytes (at most kBlockSize) go; Advance then counts what
// was put there.
char* Room(PrintFileState& s, size_t n) {
  if (s.used + n > kBlockSize) WriteBlock(s);
  return s.block.data() + s.used;
}

void Advance(PrintFileState& s, const char* end) {
  s.used = static_cast<size_t>(end - s.block.data());
}

// Control characters, 127 and 255 as blanks, every other code as it is.
constexpr std::array<char, 256> kCleanCodes = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = c < 32 || c == 127 || c == 255 ? ' ' : static_cast<char>(c);
  }
  return table;
}();

// True when one of the 8 bytes is a code the item text blanks: below 32,
// 127 or 255. (x - 0x01..01 * n) & ~x & 0x80..80 is nonzero exactly when a
// byte of x is below n (for n up to 128); a byte equal to c is one whose
// xor with c is below 1.
bool HasCodeToBlank(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const uint64_t below_32 = (x - kOnes * 32) & ~x;
  const uint64_t is_127 = ((x ^ (kOnes * 127)) - kOnes) & ~(x ^ (kOnes * 127));
  const uint64_t is_255 = (~x - kOnes) & x;
  return ((below_32 | is_127 | is_255) & kHighs) != 0;
}

// Copies n bytes of item text, blanking what the print file may not hold.
// Item texts seldom hold such codes, so they are looked for 8 bytes at a
// time and the bytes copied as they are.
void CopyClean(char* out, const char* text, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, text + i, 8);
    if (!HasCodeToBlank(x)) {
      std::memcpy(out + i, &x, 8);
    } else {
      for (size_t j = i; j < i + 8; ++j) out[j] = kCleanCodes[static_cast<unsigned char>(text[j])];
    }
  }
  for (; i < n; ++i) out[i] = kCleanCodes[static_cast<unsigned char>(text[i])];
}

// Appends the text, cleaned when `clean`, in pieces that fit the block.
void Append(PrintFileState& s, std::string_view text, bool clean) {
  while (!text.empty()) {
    const size_t n = std::min(text.size(), kBlockSize / 2);
    char* p = Room(s, n);
    if (clean) {
      CopyClean(p, text.data(), n);
    } else {
      std::memcpy(p, text.data(), n);
    }
    Advance(s, p + n);
    text.remove_prefix(n);
  }
}

char* PutNumericItem(char* out, int64_t value) {
  *out++ = value < 0 ? '-' : ' ';
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  out = std::to_chars(out, out + kMaxDigits, magnitude).ptr;
  *out++ = ' ';
  return out;
}

// Writes the line made of the tag and the text.
void WriteLine(std::string_view tag, std::string_view text) {
  PrintFileState& s = State();
  const size_t length = tag.size() + text.size() + 2;
  if (length > kBlockSize) {
    Append(s, tag, false);
    Append(s, text, false);
    Append(s, "\r\n", false);
    return;
  }
  char* p = Room(s, length);
  std::memcpy(p, tag.data(), tag.size());
  std::memcpy(p + tag.size(), text.data(), text.size());
  p[length - 2] = '\r';
  p[length - 1] = '\n';
  Advance(s, p + length);
}

// The whole part of the number at the front of the text, as a number is
// read in the suite: blanks, a sign, digits; nothing readable is 0.
int64_t LeadingWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 100000000000000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The number mode: "N", the number's magnitude with a leading blank, a
// blank and the mask between backslashes.
std::string NumberMode(std::string_view mode) {
  int64_t number = LeadingWholeNumber(TrimBlanks(mode).substr(1));
  if (number < 0) number = -number;
  std::string mask;
  const size_t open = mode.find('\\');
  if (open != std::string_view::npos) {
    const size_t close = mode.find('\\', open + 1);
    mask = std::string(mode.substr(open, close == std::string_view::npos
                                             ? std::string_view::npos
                                             : close - open + 1));
  }
  return "N " + std::to_string(number) + " " + mask;
}

// Puts the normalised mode in place of the mode given. A report sets its
// justification on every line, so the one-letter modes are set in place.
void NormaliseMode(std::string* mode) {
  const size_t first = mode->find_first_not_of(' ');
  switch (first == std::string::npos ? '\0' : AsciiUpper((*mode)[first])) {
    case 'C':
      mode->assign(1, 'C');
      break;
    case 'D':
    case 'R':
      mode->assign(1, 'D');
      break;
    case 'A':
    case 'B':
      mode->assign(1, 'A');
      break;
    case 'N':
      *mode = NumberMode(*mode);
      break;
    default:
      mode->assign(1, 'E');
      break;
  }
}

}  // namespace

std::string NumericItem(int64_t value) {
  char item[kNumericItemRoom];
  return std::string(item, PutNumericItem(item, value));
}

std::string PrintFilePath() { return Session().WorkDir + "qavprint.tmp"; }

void OpenPrintFile(std::string_view destination) {
  PrintFileState& s = State();
  s.used = 0;
  s.failed = !s.file.Open(PrintFilePath());
  WriteLine("DEVICE", destination);
}

void NewPage(int16_t length) {
  PrintFileState& s = State();
  WriteLine("PAGE", NumericItem(length));
  s.page_length = length;
  s.lines_on_page = 0;
}

void SetJustify(std::string* mode) {
  NormaliseMode(mode);
  WriteLine("JUS", *mode);
}

void PrintControl(std::string_view code) { WriteLine("*", code); }

void PrintItem(int16_t column, std::string_view text, int16_t feeds) {
  PrintFileState& s = State();
  if (s.lines_on_page >= s.page_length) NewPage(s.page_length);
  char* p = Room(s, kNumericItemRoom + 1);
  p = PutNumericItem(p, column);
  *p++ = ',';
  Advance(s, p);
  Append(s, text, true);
  p = Room(s, 1 + kNumericItemRoom + 2);
  *p++ = ',';
  p = PutNumericItem(p, feeds);
  *p++ = '\r';
  *p++ = '\n';
  Advance(s, p);
  if (feeds != 0) s.lines_on_page = static_cast<int16_t>(s.lines_on_page + feeds);
}

bool ClosePrintFile() {
  PrintFileState& s = State();
  WriteBlock(s);
  const bool ok = !s.failed && s.file.Commit();
  s.file.Discard();
  s.failed = false;
  return ok;
}

void DiscardPrintFile() {
  PrintFileState& s = State();
  s.used = 0;
  s.file.Discard();
  s.failed = false;
}

int16_t PageLength() { return State().page_length; }
int16_t LinesOnPage() { return State().lines_on_page; }

void ResetPrintFile() {
  PrintFileState& s = State();
  s.used = 0;
  s.file.Discard();
  s.failed = false;
  s.page_length = 0;
  s.lines_on_page = 0;
}

}  // namespace qav
