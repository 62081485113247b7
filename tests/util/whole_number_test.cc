/*
 * Checks ReadWholeNumber against a table of cases. Each case gives the text, inclusive bounds,
 * whether a leading plus is allowed, the expected reading and the expected output value. The loop
 * runs every case with a fresh output and checks both the returned reading and what was written.
 */
#include "util/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace qav {
namespace {

// Sentinel stored in the output before each call, so a case expecting kUnset asserts that
// ReadWholeNumber left the output unwritten.
constexpr int64_t kUnset = 777;

TEST(WholeNumberTest, Readings) {
  // The full int64 range lets the last two cases read the 64-bit extremes exactly, with no bound
  // to clamp against.
  constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  struct Case {
    std::string text;
    // Inclusive bounds: "9999" with max 9999 reads as kNumber, while "10000" is out of range.
    int64_t min, max;
    // Without this flag "+5" is no number; with it "+5" reads as 5, but "+-5" and "-+5" still
    // fail.
    bool plus_sign;
    NumberReading reading;
    // On kOutOfRange this is the bound on the overflowing side, e.g. "-11" with min -10 yields
    // -10.
    int64_t value;
  } cases[] = {
      {"0", 0, 9999, false, NumberReading::kNumber, 0},
      {"9999", 0, 9999, false, NumberReading::kNumber, 9999},
      {"10000", 0, 9999, false, NumberReading::kOutOfRange, 9999},
      {"00000000007", 0, 9999, false, NumberReading::kNumber, 7},  // leading zeros
      {"", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {" 7", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"7 ", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"7.0", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"1e3", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"0x10", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      // A sign where no negative number is allowed makes it no number:
      // the CSV columns refused "-0" and "-5" so, and still do.
      {"-0", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"-5", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"+5", 0, 9999, false, NumberReading::kNotANumber, kUnset},
      {"+5", 0, 9999, true, NumberReading::kNumber, 5},
      {"-5", -10, 10, false, NumberReading::kNumber, -5},
      {"-11", -10, 10, false, NumberReading::kOutOfRange, -10},
      {"11", -10, 10, false, NumberReading::kOutOfRange, 10},
      {"+-5", -10, 10, true, NumberReading::kNotANumber, kUnset},
      {"-+5", -10, 10, true, NumberReading::kNotANumber, kUnset},
      {"--5", -10, 10, false, NumberReading::kNotANumber, kUnset},
      {"-", -10, 10, false, NumberReading::kNotANumber, kUnset},
      {"+", -10, 10, true, NumberReading::kNotANumber, kUnset},
      {"-2147483648", INT32_MIN, INT32_MAX, false, NumberReading::kNumber, INT32_MIN},
      {"2147483648", INT32_MIN, INT32_MAX, false, NumberReading::kOutOfRange, INT32_MAX},
      // Past 64 bits: out of range toward the side of its sign.
      {"99999999999999999999", -5, 5, false, NumberReading::kOutOfRange, 5},
      {"-99999999999999999999", -5, 5, false, NumberReading::kOutOfRange, -5},
      {"99999999999999999999x", -5, 5, false, NumberReading::kNotANumber, kUnset},
      {"9223372036854775807", kMin64, kMax64, false, NumberReading::kNumber, kMax64},
      {"-9223372036854775808", kMin64, kMax64, false, NumberReading::kNumber, kMin64},
  };
  for (const Case& c : cases) {
    // Reset per case, so a value left by an earlier case cannot satisfy this one's check.
    int64_t value = kUnset;
    // The quoted text labels a failure with the input that caused it.
    EXPECT_EQ(ReadWholeNumber(c.text, c.min, c.max, &value, c.plus_sign), c.reading)
        << "'" << c.text << "'";
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace qav
