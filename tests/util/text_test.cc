/*
 * Tests the CP850 text helpers: upper-casing with or without folding accented letters to plain
 * capitals, checking that a text is all one code, centring offsets, trimming blanks, and
 * ASCII-only case handling. Expected texts are written in UTF-8 and converted to CP850, so each
 * single byte under test is a CP850 character. The folding mode is global, so the fixture resets
 * it before and after each test.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp850.h"

namespace qav {
namespace {

// Converts a UTF-8 literal into the CP850 bytes the helpers work on.
std::string Cp850(const char* utf8) { return Utf8ToCp850(utf8); }

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTextHelpers(); }
  void TearDown() override { ResetTextHelpers(); }
};

// Without folding, small letters get their CP850 capitals and all other signs stay. With folding,
// letters become plain A to Z, and symbols, box drawing, '@' and '_' become blanks.
TEST_F(TextTest, ToUpperTextExamples) {
  struct Case {
    bool folding;
    const char* utf8_text;
    const char* utf8_upper;
  } cases[] = {
      {false, "Año 1º señor", "AÑO 1º SEÑOR"},
      {true, "Año 1º señor", "ANO 1O SENOR"},
      {false, "üéâäàåçêëèïîìæôöòûùáíóúñãðõý", "ÜÉÂÄÀÅÇÊËÈÏÎÌÆÔÖÒÛÙÁÍÓÚÑÃÐÕÝ"},
      {false, "øþÿßµı@_[", "øþÿßµı@_["},  // kept as they are
      {true, "@_1-?", "  1-?"},
      {true, "Çà ÿ ß Þ ð ª", "CA Y S T D A"},
      {true, "£×ƒ¿®¬½¼¡«»¢¥¤¦µ©", "                 "},
      {true, "─│┌╔═░▒▓█", "         "},
      {false, "", ""},
  };
  for (const Case& c : cases) {
    SetUpperFolding(c.folding);
    EXPECT_EQ(Cp850ToUtf8(ToUpperText(Cp850(c.utf8_text))), c.utf8_upper) << c.utf8_text;
  }
}

// Lists the whole folding table by groups. It checks that each listed code folds to its group's
// image, that each code from 64 to 237 is listed exactly once, and that every code outside that
// range comes back unchanged.
TEST_F(TextTest, FoldingMapsEveryCodeOfItsRangeByGroup) {
  struct Group {
    char image;
    std::vector<int> codes;
  };
  auto codes_of = [](const char* utf8) {
    std::vector<int> codes;
    for (unsigned char c : Utf8ToCp850(utf8)) codes.push_back(c);
    return codes;
  };
  std::vector<Group> groups = {
      {'A', codes_of("âäàåÄÅæÆáªÁÂÀãÃ")}, {'C', codes_of("Çç")},
      {'D', codes_of("ðÐ")},              {'E', codes_of("éêëèÉÊËÈı")},
      {'I', codes_of("ïîìíÍÎÏÌ")},        {'N', codes_of("ñÑ")},
      {'O', codes_of("ôöòÖøØóºÓÔÒõÕ")},   {'S', codes_of("ß")},
      {'T', codes_of("þÞ")},              {'U', codes_of("üûùÜúÚÛÙ")},
      {'Y', codes_of("ÿýÝ")},
  };
  // Codes that fold to a blank; each pair below is an inclusive range added to these.
  Group blanks{' ', {64, 156, 158, 159, 223, 230}};
  for (auto [from, to] : {std::pair{91, 96}, {123, 127}, {168, 180}, {184, 197}, {200, 207},
                          {217, 221}}) {
    for (int c = from; c <= to; ++c) blanks.codes.push_back(c);
  }
  groups.push_back(blanks);
  for (int c = 'A'; c <= 'Z'; ++c) {
    groups.push_back({static_cast<char>(c), {c, c - 'A' + 'a'}});
  }

  SetUpperFolding(true);
  // Counts how many groups list each code, so a duplicate or a gap in the range shows as a count
  // other than 1.
  std::vector<int> seen(256, 0);
  for (const Group& group : groups) {
    for (int code : group.codes) {
      ++seen[code];
      EXPECT_EQ(ToUpperText(std::string(1, static_cast<char>(code))), std::string(1, group.image))
          << "code " << code;
    }
  }
  for (int code = 0; code < 256; ++code) {
    bool in_range = code >= 64 && code <= 237;
    EXPECT_EQ(seen[code], in_range ? 1 : 0) << "code " << code;
    if (!in_range) {
      std::string one(1, static_cast<char>(code));
      EXPECT_EQ(ToUpperText(one), one) << "code " << code;
    }
  }
}

// With folding off, the reset default, each small letter maps to the capital at the same index and
// every other byte is unchanged.
TEST_F(TextTest, KeepingAccentsChangesOnlySmallLetters) {
  const std::string small = Cp850("abcdefghijklmnopqrstuvwxyzüéâäàåçêëèïîìæôöòûùáíóúñãðõý");
  const std::string capital = Cp850("ABCDEFGHIJKLMNOPQRSTUVWXYZÜÉÂÄÀÅÇÊËÈÏÎÌÆÔÖÒÛÙÁÍÓÚÑÃÐÕÝ");
  // The two lists pair by index, so they must be the same length.
  ASSERT_EQ(small.size(), capital.size());
  for (int code = 0; code < 256; ++code) {
    std::string one(1, static_cast<char>(code));
    size_t at = small.find(one);
    EXPECT_EQ(ToUpperText(one), at == std::string::npos ? one : capital.substr(at, 1))
        << "code " << code;
  }
}

// Folding starts off after ResetTextHelpers.
TEST_F(TextTest, FoldingModeIsSwitched) {
  EXPECT_FALSE(UpperFolding());
  SetUpperFolding(true);
  EXPECT_EQ(ToUpperText(Cp850("ñ")), "N");
  SetUpperFolding(false);
  EXPECT_EQ(ToUpperText(Cp850("ñ")), Cp850("Ñ"));
}

// Empty text counts as all of any code. Codes outside 0 to 255, such as -1 or 257, never match a
// byte, while 255 matches the byte 0xFF even where char is signed.
TEST_F(TextTest, IsAllChar) {
  struct Case {
    std::string text;
    int16_t code;
    bool result;
  } cases[] = {
      {"", 32, true},       {"", 65, true},     {"", -1, true},
      {"   ", 32, true},    {" a ", 32, false}, {"aaa", 'a', true},
      {"\xFF\xFF", 255, true}, {"\xFF", -1, false}, {"\x01", 257, false},
      {std::string(3, '\0'), 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllChar(c.text, c.code), c.result) << "'" << c.text << "' " << c.code;
  }
}

// The offset is (width - length) / 2 truncated toward zero: 13 in 10 gives -1, 14 gives -2, and
// empty text in width -3 gives -1. 70000 characters in 10 would give -34995, and the result is
// held at -32768, the int16 minimum.
TEST_F(TextTest, CenterOffset) {
  struct Case {
    std::string text;
    int16_t width;
    int16_t offset;
  } cases[] = {
      {"ABCD", 10, 3},  {"ABC", 10, 3},  {std::string(13, 'x'), 10, -1},
      {std::string(14, 'x'), 10, -2}, {"", 80, 40}, {"", -3, -1},
      {std::string(70000, 'x'), 10, -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CenterOffset(c.text, c.width), c.offset) << c.text.size() << " in " << c.width;
  }
}

// TrimBlanks strips any character listed in blanks from both ends, and only a space when none are
// given, as the last check shows; TrimTrailingBlanks strips only spaces at the end.
TEST_F(TextTest, TrimBlanks) {
  struct Case {
    std::string text;
    std::string_view blanks;
    std::string both;      // TrimBlanks
    std::string trailing;  // TrimTrailingBlanks (spaces only)
  } cases[] = {
      {"", " ", "", ""},
      {"    ", " ", "", ""},
      {"  a b  ", " ", "a b", "  a b"},
      {"abc", " ", "abc", "abc"},
      // A tab, a NUL or a control character is text unless named a blank.
      {"\tPDF \t", " ", "\tPDF \t", "\tPDF \t"},
      {"\tPDF \t", " \t", "PDF", "\tPDF \t"},
      {" \t ", " \t", "", " \t"},
      {std::string("\0 x \0", 5), " ", std::string("\0 x \0", 5), std::string("\0 x \0", 5)},
      {"\xFF ", " ", "\xFF", "\xFF"},  // code 255 is not a blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimBlanks(c.text, c.blanks), c.both) << "'" << c.text << "'";
    EXPECT_EQ(TrimTrailingBlanks(c.text), c.trailing) << "'" << c.text << "'";
  }
  EXPECT_EQ(TrimBlanks(" x "), "x");
}

// Only a to z change, each by minus 32; every other byte, CP850 letters included, is returned as
// is.
TEST_F(TextTest, AsciiCaseTouchesOnlyTheLettersAToZ) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char expected = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : c;
    EXPECT_EQ(AsciiUpper(c), expected) << "code " << code;
  }
  // Accented letters are left as they are, whatever the folding mode.
  SetUpperFolding(true);
  EXPECT_EQ(AsciiUpperText(Cp850("pdf:año")), Cp850("PDF:AñO"));
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Pantalla", "PANTALLA", true}, {"seleccio", "Seleccio", true}, {"", "", true},
      {"Col0", "Col1", false},        {"ab", "abc", false},          {"@", "`", false},
      {Cp850("ñ"), Cp850("Ñ"), false},  // not ASCII letters
  };
  // Each pair is compared both ways, so the comparison must not depend on argument order.
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiSameText(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(AsciiSameText(c.b, c.a), c.same) << c.b << " " << c.a;
  }
  // The prefix match ignores ASCII case, needs the whole prefix and does not skip leading blanks.
  EXPECT_TRUE(AsciiStartsWith("device PDF", "DEVICE"));
  EXPECT_TRUE(AsciiStartsWith("PAGE", "page"));
  EXPECT_FALSE(AsciiStartsWith("PAG", "PAGE"));
  EXPECT_FALSE(AsciiStartsWith(" PAGE", "PAGE"));
}

}  // namespace
}  // namespace qav
