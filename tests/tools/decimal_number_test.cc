/*
 * Checks that DecimalNumber reads plain decimal text, writes it back in a shortest form, and does
 * exact arithmetic to 18 significant digits with halves rounded to even. It also checks that
 * division by zero and overflow give an error value that stays through later operations, that
 * rounding and cutting act on the magnitude, and that the digit counts and the double conversion
 * are right. Every test builds its numbers from text, either through N or through Parse directly,
 * and compares the ToText result, so no state is shared between tests.
 */
#include "tools/decimal_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qav {
namespace {

// Parses text that a case expects to be valid. A failure is recorded as a non-fatal expectation
// naming the text, and the test goes on with whatever n holds.
DecimalNumber N(const std::string& text) {
  DecimalNumber n;
  EXPECT_TRUE(DecimalNumber::Parse(text, &n)) << text;
  return n;
}

// Only 18 significant digits are kept. For "1234567890123456795" the kept digits end in 9, the
// rest is exactly 5 and 9 is odd, so the number rounds up to ...800. For "...785" the kept 8 is
// even, so the number stays at ...780.
TEST(DecimalNumberTest, TextReadsBackToTheSameNumber) {
  struct Case {
    std::string text, written;
  } cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"000.000", "0"},
      {"-12.50", "-12.5"},
      {".5", "0.5"},
      {"0.001", "0.001"},
      {"123456789012345678", "123456789012345678"},
      {"1234567890123456789", "1234567890123456790"},  // 18 digits kept, halves to even
      {"1234567890123456785", "1234567890123456780"},
      {"1234567890123456795", "1234567890123456800"},
      {"1000000000000000000000", "1000000000000000000000"},
      {"E", "E"},
  };
  // The written text must parse again to an equal number, so ToText's output is always valid Parse
  // input.
  for (const auto& c : cases) {
    DecimalNumber n;
    ASSERT_TRUE(DecimalNumber::Parse(c.text, &n)) << c.text;
    EXPECT_EQ(n.ToText(), c.written) << c.text;
    DecimalNumber again;
    ASSERT_TRUE(DecimalNumber::Parse(n.ToText(), &again));
    EXPECT_EQ(again, n) << c.text;
  }
}

// ".5" and "E" are accepted elsewhere, yet "5." and "e" are not. A 40-digit or 101-digit integer
// is rejected while a 22-digit one parses, so Parse also has a size limit.
TEST(DecimalNumberTest, OnlyPlainDecimalTextIsANumber) {
  for (const std::string& text : std::vector<std::string>{
           "", "-", ".", "5.", "-.", "1e5", " 1", "1 ", "+1", "1,5", "--1", "1.2.3", "e", "0x10",
        std::string(40, '7'), "1" + std::string(100, '0')}) {
    // Preset to 7 so the check below proves that a failed Parse leaves the output untouched.
    DecimalNumber n = DecimalNumber::FromInteger(7);
    EXPECT_FALSE(DecimalNumber::Parse(text, &n)) << text;
    EXPECT_EQ(n, DecimalNumber::FromInteger(7)) << "left alone: " << text;
  }
}

// 1/3 keeps 18 threes after the point, and 2/3 rounds its 18th digit up to 7. In
// 100000000000000000 + 0.5 the half falls on an even last digit 0, so it is dropped; any rest
// beyond the half tips it up.
TEST(DecimalNumberTest, ArithmeticIsExactWithinEighteenDigits) {
  struct Case {
    std::string a;
    char op;
    std::string b, expected;
  } cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"0.29", '*', "100", "29"},
      {"1.005", '*', "1000", "1005"},
      {"100", '-', "0.01", "99.99"},
      {"-5", '+', "5", "0"},
      {"123456789", '*', "987654321", "121932631112635269"},
      {"1", '/', "3", "0.333333333333333333"},
      {"2", '/', "3", "0.666666666666666667"},
      {"-2", '/', "3", "-0.666666666666666667"},
      {"10", '/', "4", "2.5"},
      {"1", '/', "8", "0.125"},
      // Halves of the 18th digit go to even; a smaller rest decides.
      {"100000000000000000", '+', "0.5", "100000000000000000"},
      {"100000000000000001", '+', "0.5", "100000000000000002"},
      {"100000000000000000", '+', "0.500000000000000001", "100000000000000001"},
      {"100000000000000000", '-', "0.500000000000000001", "99999999999999999.5"},
      // Numbers far apart: the small one counts only where it reaches.
      {"1", '+', "0.00000000000000000000000000001", "1"},
      {"1", '-', "0.00000000000000000000000000001", "1"},
      {"0.00000000000000000000000000001", '+', "0.00000000000000000000000000002",
       "0.00000000000000000000000000003"},
  };
  for (const auto& c : cases) {
    const DecimalNumber a = N(c.a), b = N(c.b);
    DecimalNumber r;
    // Every case that is not '+', '-' or '*' is taken as division.
    switch (c.op) {
      case '+': r = a + b; break;
      case '-': r = a - b; break;
      case '*': r = a * b; break;
      default: r = a / b; break;
    }
    EXPECT_EQ(r.ToText(), c.expected) << c.a << " " << c.op << " " << c.b;
  }
}

// The error value is sticky: every operation on it, including rounding and negation, gives the
// error again.
TEST(DecimalNumberTest, DivisionByZeroAndOverflowGiveTheErrorThatStays) {
  const DecimalNumber error = N("1") / N("0");
  EXPECT_TRUE(error.IsError());
  EXPECT_TRUE((N("0") / N("0")).IsError());
  EXPECT_TRUE((error + N("1")).IsError());
  EXPECT_TRUE((N("1") * error).IsError());
  EXPECT_TRUE(error.Negated().IsError());
  EXPECT_TRUE(error.RoundedToDecimals(2).IsError());
  const DecimalNumber big = N("1" + std::string(60, '0'));
  // 10^60 squared is 10^120, which overflows to the error, while 10^60 itself is still a number.
  EXPECT_TRUE((big * big).IsError());
  EXPECT_FALSE(big.IsError());
  EXPECT_EQ(error.ToDouble(), std::numeric_limits<double>::infinity());
  // Far below the smallest decimal kept: 0.
  const DecimalNumber tiny = N("0." + std::string(70, '0') + "1");
  // 10^-71 squared is 10^-142, which underflows to zero rather than to the error.
  EXPECT_TRUE((tiny * tiny).IsZero());
}

TEST(DecimalNumberTest, RoundingAndCuttingActOnTheMagnitude) {
  struct Case {
    std::string value;
    int decimals;
    std::string rounded, cut;
  } cases[] = {
      {"2.125", 2, "2.12", "2.12"},   {"2.375", 2, "2.38", "2.37"},
      {"2.126", 2, "2.13", "2.12"},   {"-2.126", 2, "-2.13", "-2.12"},
      {"-2.125", 2, "-2.12", "-2.12"}, {"-2.135", 2, "-2.14", "-2.13"},
      {"2.5", 0, "2", "2"},           {"3.5", 0, "4", "3"},
      {"0.004", 2, "0", "0"},         {"15", -1, "20", "10"},
      {"25", -1, "20", "20"},         {"7", 3, "7", "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(N(c.value).RoundedToDecimals(c.decimals).ToText(), c.rounded) << c.value;
    EXPECT_EQ(N(c.value).TruncatedToDecimals(c.decimals).ToText(), c.cut) << c.value;
  }
}

TEST(DecimalNumberTest, DigitsOfTheParts) {
  struct Case {
    std::string value;
    int integer_digits, decimals;
    std::string integer_part;
  } cases[] = {
      {"0", 0, 0, "0"},
      {"0.5", 0, 1, "0"},
      {"-0.05", 0, 2, "0"},
      {"12.5", 2, 1, "12"},
      {"-1234.95", 4, 2, "1234"},
      {"100000000000000000000", 21, 0, "100000000000000000000"},
  };
  // IntegerDigits is 0 when the integer part is zero, and IntegerPartDigits has no sign, so
  // -1234.95 gives "1234".
  for (const auto& c : cases) {
    const DecimalNumber n = N(c.value);
    EXPECT_EQ(n.IntegerDigits(), c.integer_digits) << c.value;
    EXPECT_EQ(n.Decimals(), c.decimals) << c.value;
    EXPECT_EQ(n.IntegerPartDigits(), c.integer_part) << c.value;
  }
  EXPECT_EQ(N("12.5").ScaledByPowerOfTen(2).ToText(), "1250");
  EXPECT_EQ(N("12.5").ScaledByPowerOfTen(-3).ToText(), "0.0125");
}

// Each decimal must convert to exactly the double that the same literal compiles to.
TEST(DecimalNumberTest, DoubleIsTheNearestToTheDecimal) {
  EXPECT_EQ(N("0.29").ToDouble(), 0.29);
  EXPECT_EQ(N("-1234.56").ToDouble(), -1234.56);
  EXPECT_EQ(N("0.1").ToDouble(), 0.1);
  EXPECT_EQ(N("123456789012345").ToDouble(), 123456789012345.0);
}

}  // namespace
}  // namespace qav
