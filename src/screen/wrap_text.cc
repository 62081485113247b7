/*
 * Breaks a text at blanks into lines of a given width and joins them with no separator, each line
 * padded, aligned or justified by the first mode letter. A positive indent puts blanks before the
 * first line, a negative one before every later line; control characters are carried but take no
 * width. With width 5, indent 0 and mode "L", "abc def ghi" gives "abc  def  ghi  ".
 */
#include "screen/wrap_text.h"

#include <cstdlib>

#include "util/text.h"

namespace qav {
namespace {

bool IsControl(unsigned char c) { return c < ' '; }
bool IsAboveBlank(unsigned char c) { return c > ' '; }

// Widens the blanks of `line` one at a time until it is `full` long.
void Justify(std::string* line, int full, int indent_abs) {
  // The indent and the two characters after it are skipped at first; each pass widens the next
  // blank after the last widened run, and when none is left the search restarts at the indent: "a
  // b c" to 7 becomes "a b  c", then "a  b  c".
  const size_t first_allowed = static_cast<size_t>(indent_abs);  // 0-based 1 + |indent|
  size_t start = first_allowed + 2;                                // 0-based 3 + |indent|
  while (static_cast<int>(line->size()) < full) {
    size_t at = line->find(' ', start);
    if (at == std::string::npos) at = line->find(' ', first_allowed);
    if (at == std::string::npos) return;
    line->insert(at, 1, ' ');
    size_t next = at;
    while (next < line->size() && (*line)[next] == ' ') ++next;
    start = next;
  }
}

}  // namespace

std::string WrapText(std::string_view text, int indent, int width, std::string_view mode) {
  const char letter = mode.empty() ? '\0' : AsciiUpper(mode.front());
  const int n = static_cast<int>(text.size());
  // 1-based access; positions past the end read as 0 (neither blank nor text).
  auto at = [&](int pos) -> unsigned char {
    return pos >= 1 && pos <= n ? static_cast<unsigned char>(text[pos - 1]) : 0;
  };
  const int indent_abs = std::abs(indent);
  std::string result;
  int p = 1;
  bool first = true;
  while (p <= n) {
    const int b = first ? (indent > 0 ? indent : 0) : (indent < 0 ? -indent : 0);
    first = false;
    int room = width - b;
    if (room < 1) room = 1;
    // Take the characters of the line; control characters take no room.
    int taken = 0;
    while (taken < room && p + taken <= n) {
      if (IsControl(at(p + taken))) ++room;
      ++taken;
    }
    // A line ending in a word also takes the control characters right after it, without using
    // room.
    if (taken > 0 && IsAboveBlank(at(p + taken - 1))) {
      while (p + taken <= n && IsControl(at(p + taken))) {
        ++room;
        ++taken;
      }
    }
    // Break at a blank rather than inside a word.
    int d = room;
    // When the character after the room is part of a word, back off to the blank before it: for
    // "abc def" with room 5 the line ends on "d", so d falls to 3.
    if (IsAboveBlank(at(p + d))) {
      while (d > 0 && IsAboveBlank(at(p + d))) {
        --d;
        if (IsControl(at(p + d))) --room;  // left for the next line: it takes no room here
      }
    }
    // At the end of the text or before a control character, trailing blanks are dropped.
    if ((IsControl(at(p + d)) || p + d > n) && d > 0) {
      while (d > 0 && at(p + d - 1) == ' ') --d;
    }
    // A word longer than the room is cut at the room.
    if (d < 1) d = room;
    if (p + d - 1 > n) d = n - p + 1;

    std::string line(static_cast<size_t>(b), ' ');
    line.append(text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(d)));
    const int full = room + b;
    const int length = static_cast<int>(line.size());
    const int missing = full > length ? full - length : 0;
    switch (letter) {
      case 'E':
      case 'L':
      case 'I':
        line.append(static_cast<size_t>(missing), ' ');
        break;
      case 'N':
        line.append(static_cast<size_t>(missing), '-');
        break;
      case 'D':
      case 'R':
        line.insert(0, static_cast<size_t>(missing), ' ');
        break;
      case 'C':
        line.insert(0, static_cast<size_t>(missing / 2), ' ');
        line.append(static_cast<size_t>((missing + 1) / 2), ' ');
        break;
      case 'A':
      case 'B': {
        // The last line, or one followed by only one more character, is not justified.
        const bool followed = n - (p + d - 1) >= 2;
        const bool has_blank =
            line.size() > static_cast<size_t>(indent_abs) &&
            line.find(' ', static_cast<size_t>(indent_abs)) != std::string::npos;
        if (followed && has_blank) Justify(&line, full, indent_abs);
        break;
      }
      default:
        break;
    }
    result += line;
    p += d;
    while (p <= n && at(p) == ' ') ++p;
  }
  return result;
}

}  // namespace qav
