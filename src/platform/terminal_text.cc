/*
 * Builds the too-small notice and turns code page 850 notice text into terminal lines: each byte
 * goes through Cp850Glyph, then either into UTF-8 or into an ASCII look-alike from AsciiGlyph.
 */
#include "platform/terminal_text.h"

#include "platform/cp850.h"
#include "platform/wrap_text.h"

namespace qav {

std::vector<std::string> TooSmallMessage(int columns, int rows, int needed_columns,
                                         int needed_rows, bool utf8) {
  // "\x9E" is the multiplication sign of code page 850.
  const std::string text = "The terminal is " + std::to_string(columns) +
                           (utf8 ? " \x9E " : " x ") + std::to_string(rows) +
                           "; this program needs at least " + std::to_string(needed_columns) +
                           " columns and " + std::to_string(needed_rows) +
                           " rows. Enlarge the window.";
  return NoticeLines(text, columns, utf8);
}

std::vector<std::string> NoticeLines(std::string_view text, int columns, bool utf8) {
  // Lines are wrapped on the code page 850 bytes, one byte per column, before conversion. That way
  // widths count characters and not UTF-8 bytes.
  std::vector<std::string> lines = WrappedLines(text, columns);
  for (std::string& line : lines) {
    std::string shown;
    for (unsigned char c : line) {
      const char32_t glyph = Cp850Glyph(c);
      if (utf8) {
        AppendUtf8(glyph, &shown);
      } else {
        shown += AsciiGlyph(glyph);
      }
    }
    line = std::move(shown);
  }
  return lines;
}

char AsciiGlyph(char32_t glyph) {
  if (glyph < 0x80) return static_cast<char>(glyph);
  switch (glyph) {
    case U'\u2500': case U'\u2550': return '-';
    case U'\u2502': case U'\u2551': return '|';
    case U'\u25C4': return '<';
    case U'\u25BA': return '>';
    default: break;
  }
  // Any other glyph in the box-drawing block, such as corners and junctions, becomes '+'.
  if (glyph >= 0x2500 && glyph < 0x2580) return '+';
  // Block elements and shades, up to U+25A0, become '#'.
  if (glyph >= 0x2580 && glyph <= 0x25A0) return '#';
  return '?';
}

}  // namespace qav
