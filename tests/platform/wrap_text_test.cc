#include "platform/wrap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qav {
namespace {

TEST(WrapTextTest, Modes) {
  struct Case {
    const char* text;
    int indent;
    int width;
    const char* mode;
    const char* lines;
  } cases[] = {
      {"abc def ghi", 0, 5, "I", "abc  def  ghi  "},
      {"abc def ghi", 0, 5, "e", "abc  def  ghi  "},
      {"abc def ghi", 0, 5, "R", "  abc  def  ghi"},
      {"abc def ghi", 0, 5, "d", "  abc  def  ghi"},
      {"abc def ghi", 0, 5, "C", " abc  def  ghi "},
      {"abc def ghi", 0, 5, "N", "abc--def--ghi--"},
      {"abc def ghi", 0, 5, "x", "abcdefghi"},
      {"abcdefghij", 0, 4, "I", "abcdefghij  "},       // a long word is cut
      {"abc def", 2, 6, "I", "  abc def   "},          // first-line indent
      {"abc def ghi", -2, 5, "I", "abc    def  ghi"},    // hanging indent: room 3 after the first
      {"abc   def", 0, 5, "I", "abc  def  "},          // blanks at the break are skipped
      {"", 0, 5, "I", ""},
      {"ab", 0, 10, "R", "        ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.indent, c.width, c.mode), c.lines)
        << "'" << c.text << "' " << c.indent << " " << c.width << " " << c.mode;
  }
}

TEST(WrapTextTest, Justified) {
  // Every line but the last is widened at its blanks, one at a time from the
  // third column on, to the full width.
  struct Case {
    const char* text;
    int width;
    const char* lines;
  } cases[] = {
      {"aa bb cc dd", 9, "aa  bb ccdd"},
      {"aa bb cc dd ee ff", 10, "aa  bb  ccdd ee ff"},
      {"ab cd efgh", 8, "ab    cdefgh"},        // the search starts again from the left
      {"aa bb cc dd ee", 8, "aa bb ccdd ee"},     // already full; the last line unpadded
      {"abcdefgh ij", 4, "abcdefghij"},           // lines without a blank stay as cut
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, 0, c.width, "A"), c.lines) << c.text;
}

TEST(WrapTextTest, ControlCharactersTakeNoRoom) {
  // Two colour switches inside a five-character line.
  const std::string text = "ab\x01" "cd\x02" "e fgh";
  const std::string lines = WrapText(text, 0, 5, "I");
  EXPECT_EQ(lines, "ab\x01" "cd\x02" "e" "fgh  ");
}

TEST(WrapTextTest, AnyWidthEnds) {
  for (int width : {-5, 0, 1}) {
    const std::string lines = WrapText("abc de", 0, width, "I");
    EXPECT_FALSE(lines.empty()) << width;
    EXPECT_LE(lines.size(), 12u) << width;
  }
  // An indent wider than the line still leaves room for one character.
  EXPECT_EQ(WrapText("abc", 8, 4, "I"), std::string(8, ' ') + "a" + "bc  ");
}

TEST(WrapTextTest, LinesOneByOneAreTheSameLines) {
  struct Case {
    const char* text;
    int indent;
    int width;
    const char* mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc def ghi", 0, 5, "I", {"abc  ", "def  ", "ghi  "}},
      {"abc def ghi", -2, 5, "R", {"  abc", "  def", "  ghi"}},
      {"aa bb cc dd", 0, 9, "A", {"aa  bb cc", "dd"}},
      // A line holding control characters is longer by them.
      {"ab\x01" "cd\x02" "e fgh", 0, 5, "I", {"ab\x01" "cd\x02" "e", "fgh  "}},
      {"", 0, 5, "I", {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = WrapTextLines(c.text, c.indent, c.width, c.mode);
    EXPECT_EQ(lines, c.lines) << "'" << c.text << "' " << c.width << " " << c.mode;
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_EQ(joined, WrapText(c.text, c.indent, c.width, c.mode)) << c.text;
  }
}

// Message boxes, the print service's notice and the terminal's too-small
// notice each had a wrapping of their own; the notice's kept the blanks
// before a break ("ab " of "ab  cd") and the terminal's ran blanks inside a
// line together. All now break as WrapText does, and no line keeps the
// blanks of its break.
TEST(WrapTextTest, WrappedLinesDropTheBlanksOfTheirBreaks) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc def ghi", 5, {"abc", "def", "ghi"}},
      {"abc def ghi", 7, {"abc def", "ghi"}},
      {"ab  cd", 3, {"ab", "cd"}},
      {"ab  cd", 6, {"ab  cd"}},  // blanks inside a line stay
      {"ab   ", 10, {"ab"}},
      {"  ab", 10, {"  ab"}},    // the text's own indent stays
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // a word too long is cut
      {std::string(50, 'a') + " " + std::string(50, 'b'), 74,
       {std::string(50, 'a'), std::string(50, 'b')}},
      {"a b", 0, {"a", "b"}},  // room for one character at least
      {"   ", 5, {""}},
      {"", 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrappedLines(c.text, c.width), c.lines) << "'" << c.text << "' " << c.width;
  }
}

}  // namespace
}  // namespace qav
