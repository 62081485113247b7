#include "platform/wrap_text.h"

#include <cstdlib>

namespace qav {
namespace {

bool IsControl(unsigned char c) { return c < ' '; }
bool IsAboveBlank(unsigned char c) { return c > ' '; }

// Widens the blanks of `line` one at a time until it is `full` long.
void Justify(std::string* line, int full, int indent_abs) {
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

// The lines of WrapTextLines; with `drop_blanks` the blanks before a break
// go with the break, onto neither line.
std::vector<std::string> Wrap(std::string_view text, int indent, int width, std::string_view mode,
                              bool drop_blanks) {
  const char letter = mode.empty() ? '\0' : mode.front();
  const int n = static_cast<int>(text.size());
  // 1-based access; positions past the end read as 0 (neither blank nor text).
  auto at = [&](int pos) -> unsigned char {
    return pos >= 1 && pos <= n ? static_cast<unsigned char>(text[pos - 1]) : 0;
  };
  const int indent_abs = std::abs(indent);
  std::vector<std::string> lines;
  int start = 1;  // the position of the line's first character in the text
  bool first = true;
  while (start <= n) {
    const int lead = first ? (indent > 0 ? indent : 0) : (indent < 0 ? -indent : 0);
    first = false;
    int room = width - lead;
    if (room < 1) room = 1;
    // Take the characters of the line; control characters take no room.
    int taken = 0;
    while (taken < room && start + taken <= n) {
      if (IsControl(at(start + taken))) ++room;
      ++taken;
    }
    if (taken > 0 && IsAboveBlank(at(start + taken - 1))) {
      while (start + taken <= n && IsControl(at(start + taken))) {
        ++room;
        ++taken;
      }
    }
    // Break at a blank rather than inside a word: `cut` characters of the
    // text go onto this line.
    int cut = room;
    if (IsAboveBlank(at(start + cut))) {
      while (cut > 0 && IsAboveBlank(at(start + cut))) {
        --cut;
        if (IsControl(at(start + cut))) --room;  // left for the next line: it takes no room here
      }
    }
    if ((IsControl(at(start + cut)) || start + cut > n) && cut > 0) {
      while (cut > 0 && at(start + cut - 1) == ' ') --cut;
    }
    if (cut < 1) cut = room;
    if (start + cut - 1 > n) cut = n - start + 1;
    int shown = cut;
    if (drop_blanks) {
      while (shown > 0 && at(start + shown - 1) == ' ') --shown;
    }

    std::string line(static_cast<size_t>(lead), ' ');
    line.append(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(shown)));
    const int full = room + lead;
    const int length = static_cast<int>(line.size());
    const int missing = full > length ? full - length : 0;
    switch (letter) {
      case 'E': case 'e':
      case 'L': case 'l':
      case 'I': case 'i':
        line.append(static_cast<size_t>(missing), ' ');
        break;
      case 'N': case 'n':
        line.append(static_cast<size_t>(missing), '-');
        break;
      case 'D': case 'd':
      case 'R': case 'r':
        line.insert(0, static_cast<size_t>(missing), ' ');
        break;
      case 'C': case 'c':
        line.insert(0, static_cast<size_t>(missing / 2), ' ');
        line.append(static_cast<size_t>((missing + 1) / 2), ' ');
        break;
      case 'A': case 'a':
      case 'B': case 'b': {
        const bool followed = n - (start + cut - 1) >= 2;
        const bool has_blank =
            line.size() > static_cast<size_t>(indent_abs) &&
            line.find(' ', static_cast<size_t>(indent_abs)) != std::string::npos;
        if (followed && has_blank) Justify(&line, full, indent_abs);
        break;
      }
      default:
        break;
    }
    lines.push_back(std::move(line));
    start += cut;
    while (start <= n && at(start) == ' ') ++start;
  }
  return lines;
}

}  // namespace

std::vector<std::string> WrapTextLines(std::string_view text, int indent, int width,
                                       std::string_view mode) {
  return Wrap(text, indent, width, mode, /*drop_blanks=*/false);
}

std::string WrapText(std::string_view text, int indent, int width, std::string_view mode) {
  std::string joined;
  for (const std::string& line : WrapTextLines(text, indent, width, mode)) joined += line;
  return joined;
}

std::vector<std::string> WrappedLines(std::string_view text, int width) {
  return Wrap(text, 0, width, "", /*drop_blanks=*/true);
}

}  // namespace qav
