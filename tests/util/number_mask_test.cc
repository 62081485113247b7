/*
 * Tests number formatting by picture masks (FormatPicture), amounts in cents under the session's
 * currency (FormatAmount and AmountFormatter), and the check of typed number text against a mask.
 * Separators come from the [Usuari] section of Varn.ini under the session's RootDir and are kept
 * after the first read. Each test therefore resets both the session and the kept separators before
 * and after it runs. With no settings the expected texts show '.' between thousands and an
 * apostrophe before decimals.
 */
#include "util/number_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/session.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

class NumberMaskTest : public ::testing::Test {
 protected:
  // Resetting the separators here matters because they are kept once read; otherwise a Varn.ini
  // written by an earlier test would still decide them.
  void SetUp() override {
    ResetSession();
    ResetNumberMaskSettings();
    MutableSessionForSettings().RootDir = root_.path();
    MutableSessionForSettings().CurrentCurrency = "E";
  }
  void TearDown() override {
    ResetNumberMaskSettings();
    ResetSession();
  }
  // Rewrites the whole Varn.ini with the [Usuari] header and CRLF line ends; body holds key=value
  // lines.
  void WriteUserSettings(const std::string& body) {
    root_.Write("Varn.ini", "[Usuari]\r\n" + body);
  }

  // Temporary directory used as RootDir for the life of each test.
  testing::TempDir root_;
};

struct PictureCase {
  const char* mask;
  double value;
  const char* text;
};

// 9 always shows a digit, Z blanks a leading zero, * fills it with stars, and ',' shows the
// thousands separator only between shown digits. A value too wide for the grouped layout may still
// be shown ungrouped: 1234567.891 does not fit ZZZ,ZZ9.99 but fits as 1234567'89 in its ten
// positions, while 1234 under ZZ9 has no room and every position becomes '!'. Decimal Z positions
// blank trailing zeros, and the decimal sign goes blank too when all of them are.
TEST_F(NumberMaskTest, FormatPictureExamples) {
  const PictureCase cases[] = {
      {"ZZ,ZZZ,ZZ9", 1234567, " 1.234.567"},
      {"ZZ,ZZZ,ZZ9", -1234, "    -1.234"},
      {"ZZ,ZZZ,ZZ9", 0, "         0"},
      {"ZZZ,ZZ9.99", 1234.5, "  1.234'50"},
      {"ZZZ,ZZ9.99", -5, "     -5'00"},
      {"ZZZ,ZZ9.99", 1234567.891, "1234567'89"},
      {"ZZZ,ZZ9.99-", -12.5, "     12'50-"},
      {"+ZZ9", -5, "-  5"},
      {"ZZ9.ZZ", 1.5, "  1'5 "},
      {"ZZ9.ZZ", 2, "  2   "},
      {"***9.99", 12.3, "**12'30"},
      {"999", 5, "005"},
      {"999", -5, "0-5"},
      {"ZZ9", 1234, "!!!"},
      {"Z,ZZ9", 999.5, "1.000"},
      {"9", 2.5, "2"},
      {"9", 3.5, "4"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatPicture(c.mask, c.value), c.text) << c.mask << " " << c.value;
  }
}

// Rounding looks at the value the double holds at the last shown digit: 0.25 and 0.75 are exact
// binary halves and go to even, 0'2 and 0'8, while 2.5000001 lies above the half and goes up. A
// trailing '+' shows either sign; a trailing '-' shows a blank for a positive value. With no sign
// position, the minus takes the first free position.
TEST_F(NumberMaskTest, FormatPictureEdges) {
  const PictureCase cases[] = {
      // Halves to even at the last shown digit.
      {"9.9", 0.25, "0'2"},
      {"9.9", 0.75, "0'8"},
      {"ZZ9", 0.5, "  0"},
      {"ZZ9", 1.5, "  2"},
      {"ZZ9", 2.5000001, "  3"},
      // No room.
      {"ZZ9", -123, "!!!"},
      {"99", 123, "!!"},
      {"9", -5, "!"},
      {"ZZ9.99", 12345.678, "12345'"},  // the plain number cut to the width
      // Signs.
      {"ZZ9+", 5, "  5+"},
      {"ZZ9-", 5, "  5 "},
      {"-ZZ9", -42, "- 42"},
      {"ZZ9.99+", -1.25, "  1'25-"},
      {"ZZ9.99+", 1.25, "  1'25+"},
      // Fill and suppressed decimals.
      {"ZZZ", 10, " 10"},
      {"ZZZ", 0, "   "},
      {"**,**9", 5, "*****5"},
      {"**,**9", 12345, "12.345"},
      {"Z,ZZ9.ZZ", 1000.1, "1.000'1 "},
      {"zz9.zz", 7.05, "  7'05"},
      {"9,999", 123, "0.123"},
      {"$ZZ9", 42, "$ 42"},  // other characters are copied
      // Negative values under masks without sign positions.
      {"9.99", -0.05, "-'05"},
      {"Z9", -0.4, "-0"},
      // A minus with no place to go: the plain number, never a positive look.
      {"(ZZ9)", -123, " -123"},
      {".999", -0.05, "-'05"},
      {"(ZZ9)", 123, "(123)"},
      // Values that cannot be shown at all.
      {"ZZ9", std::numeric_limits<double>::infinity(), "!!!"},
      {"ZZ9", std::nan(""), "!!!"},
      {"ZZ9.99", 1e308, "!!!!!!"},
      {"", 5, ""},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatPicture(c.mask, c.value), c.text) << c.mask << " " << c.value;
  }
}

// ResetNumberMaskSettings in the loop drops the separators kept from the previous case; without it
// the first case would decide them all. In the second case only the decimal changes, since the
// blank MilCaracter keeps '.'.
TEST_F(NumberMaskTest, SeparatorsComeFromTheUserSettings) {
  struct Case {
    const char* settings;
    const char* text;
  } cases[] = {
      {"", "  1.234'50"},
      {"DecCaracter=,\r\nMilCaracter= \r\n", "  1.234,50"},  // blank: default
      {"DecCaracter=.\r\nMilCaracter=,\r\n", "  1,234.50"},
      {"DecCaracter=\"\"\r\n", "  1.234'50"},                // empty after quotes
  };
  for (const Case& c : cases) {
    ResetNumberMaskSettings();
    WriteUserSettings(c.settings);
    EXPECT_EQ(FormatPicture("ZZZ,ZZ9.99", 1234.5), c.text) << c.settings;
  }
}

// A change to Varn.ini after the first format is not seen until ResetNumberMaskSettings makes the
// next call read the file again.
TEST_F(NumberMaskTest, SeparatorsAreReadOnce) {
  WriteUserSettings("DecCaracter=,\r\nMilCaracter=.\r\n");
  EXPECT_EQ(FormatPicture("Z,ZZ9.9", 1234.5), "1.234,5");
  WriteUserSettings("DecCaracter=.\r\nMilCaracter=,\r\n");
  EXPECT_EQ(FormatPicture("Z,ZZ9.9", 1234.5), "1.234,5");
  ResetNumberMaskSettings();
  EXPECT_EQ(FormatPicture("Z,ZZ9.9", 1234.5), "1,234.5");
}

// Under E, the template's digit positions include two for cents, so 123456 under ZZ,ZZZ,ZZ9 shows
// 1.234'56 and zero shows 0'00, while an all-Z template leaves zero blank. Under P, the cents are
// converted by a rate into whole units shown without decimals.
TEST_F(NumberMaskTest, FormatAmount) {
  struct Case {
    const char* currency;
    const char* template_text;
    double cents;
    const char* text;
  } cases[] = {
      {"E", "ZZ,ZZZ,ZZ9", 123456, "  1.234'56"},
      {"P", "ZZ,ZZZ,ZZ9", 123456, "   205.414"},
      // 41596.5004 with the single-precision rate: rounds up.
      {"P", "ZZ,ZZZ,ZZ9", 25000, "    41.597"},
      {"E", "ZZ,ZZZ,ZZ9", 0, "      0'00"},
      {"E", "ZZ,ZZZ,ZZ9", -123456, " -1.234'56"},
      {"E", "ZZZZZZZZZZ", 0, "          "},  // no "9": zero is blank
      {"E", "ZZZZZZZZZZ", 5, "      0'05"},
      {"E", "ZZZZZZZ,ZZ", 123456789, "1234567'89"},  // overflow: the plain number
      {"E", "ZZZZZZZZZ-", -1234, "    12'34-"},
      {"E", "-ZZZZZZZZZ", -1234, "-    12'34"},
      {"E", "+ZZZZZZZZZ", 1234, "+    12'34"},
      {"E", "*********9", 1234, "*****12'34"},
      {"E", "ZZZZZZZ9.9", 1234, "    12'340"},  // the template's decimal adds to the euros'
      {"P", "ZZZZZZZ9.9", 1000, "    1663'9"},
      {"P", "ZZZZZZZZZZ", 0, "          "},
      {"E", "", 1234, ""},
  };
  for (const Case& c : cases) {
    // CurrentCurrency is left changed after the loop; TearDown resets the session.
    MutableSessionForSettings().CurrentCurrency = c.currency;
    EXPECT_EQ(FormatAmount(c.template_text, c.cents), c.text)
        << c.currency << " " << c.template_text << " " << c.cents;
  }
}

// The formatter's own way with whole cents must give FormatAmount's text for
// every amount: a sweep of amounts through templates of every kind, in both
// currencies and with both pairs of separators.
TEST_F(NumberMaskTest, AmountFormatterGivesFormatAmountsText) {
  // Templates with a sign at either end, star fill, an inner decimal, narrow widths that overflow,
  // a wide grouping and the empty template.
  const char* const templates[] = {
      "ZZ,ZZZ,ZZ9", "ZZZZZZZZZZ", "ZZZZZZZ,ZZ", "ZZZZZZZZZ-", "-ZZZZZZZZZ", "+ZZZZZZZZZ",
      "*********9", "ZZZZZZZ9.9", "Z9.99",      "9",          "ZZ9",        "**,***,**9",
      "ZZ,ZZZ,ZZZ,ZZZ,ZZ9",       "",
  };
  // Amounts: both int32 ends, every value within 2000 of zero, values near each power of ten on
  // both signs, where carries and rounding cross a digit, and 3000 seeded random values.
  std::vector<int32_t> amounts = {std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::min() + 1,
                                  std::numeric_limits<int32_t>::max()};
  for (int32_t a = -2000; a <= 2000; ++a) amounts.push_back(a);
  // p is int64 so that p *= 10 after 10^9 does not overflow before the test fails; p + 51 at most
  // is still within int32.
  for (int64_t p = 10; p <= 1000000000; p *= 10) {
    for (int64_t d : {-1, 0, 1, 49, 50, 51}) {
      amounts.push_back(static_cast<int32_t>(p + d));
      amounts.push_back(static_cast<int32_t>(-p - d));
    }
  }
  std::mt19937 random(18);
  for (int i = 0; i < 3000; ++i) amounts.push_back(static_cast<int32_t>(random()));
  for (const char* settings : {"", "DecCaracter=.\r\nMilCaracter=,\r\n"}) {
    ResetNumberMaskSettings();
    WriteUserSettings(settings);
    for (const char* currency : {"E", "P"}) {
      MutableSessionForSettings().CurrentCurrency = currency;
      for (const char* template_text : templates) {
        // One formatter per template is built after the separators and currency are set, then
        // reused for every amount.
        AmountFormatter formatter(template_text);
        for (int32_t cents : amounts) {
          // ASSERT stops at the first mismatch instead of reporting the thousands of failures that
          // would follow.
          ASSERT_EQ(formatter.Format(cents), FormatAmount(template_text, cents))
              << currency << " " << template_text << " " << cents << " " << settings;
        }
      }
    }
  }
}

// Masks wider than int64 must still print the double's exact integer: 2^63, the largest double
// below 2^64, 2^64 and 10^22 come out digit for digit.
TEST_F(NumberMaskTest, WideMasksShowAllTheDigits) {
  const PictureCase cases[] = {
      {"ZZZZZZZZZZZZZZZZZZZZZZZZ9", 9223372036854775808.0, "      9223372036854775808"},
      {"ZZZZZZZZZZZZZZZZZZZZZZZZ9", 18446744073709549568.0, "     18446744073709549568"},
      {"ZZZZZZZZZZZZZZZZZZZZZZZZ9", 18446744073709551616.0, "     18446744073709551616"},
      {"ZZZZZZZZZZZZZZZZZZZZZZZZ9", 1e22, "  10000000000000000000000"},
      // The nearest double to the value times 100 is ...568.
      {"ZZZZZZZZZZZZZZZZZZZZZ9.99", -123456789012345.67, "      -123456789012345'68"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatPicture(c.mask, c.value), c.text) << c.mask << " " << c.value;
  }
}

// An empty mask takes only digits and blanks. Under -ZZ9.99, one sign may come before the digits
// with blanks between, and at most one '.' is allowed; a minus after digits, a second minus or a
// comma is refused. ZZ9.99 refuses any minus, and ZZ9+ takes '+' but not '.' because it has no
// decimal position.
TEST_F(NumberMaskTest, IsValidNumberText) {
  struct Case {
    const char* mask;
    const char* text;
    bool invalid;
  } cases[] = {
      {"", "12 3", false},     {"", "", false},         {"", "   ", false},
      {"", "-5", true},        {"", "1.5", true},       {"", "12a", true},
      {"-ZZ9.99", "-5.5", false}, {"-ZZ9.99", " - 5", false}, {"-ZZ9.99", "+5", false},
      {"-ZZ9.99", ".5", false},   {"-ZZ9.99", "5.", false},
      {"-ZZ9.99", "5-", true},    {"-ZZ9.99", "--5", true},   {"-ZZ9.99", "1.2.3", true},
      {"-ZZ9.99", "x-5", true},   {"-ZZ9.99", ".-5", true},   {"-ZZ9.99", "5,5", true},
      {"ZZ9.99", "-5", true},     {"ZZ9.99", "5.5", false},
      {"ZZ9+", "+5", false},      {"ZZ9+", "5.5", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidNumberText(c.text, c.mask), !c.invalid) << "'" << c.mask << "' '" << c.text << "'";
  }
}

}  // namespace
}  // namespace qav
