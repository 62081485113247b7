/*
 * Implements DecimalNumber, a signed integer coefficient times a power of ten, with an error flag
 * for failed operations such as division by zero. Every result passes through Make. Make rounds
 * half to even to at most kDigits significant digits and kMaxDecimals decimals, then moves
 * trailing zeros into the exponent so each value has one form. A value with more than
 * kMaxIntegerDigits integer digits becomes the error value. Arithmetic runs in 128-bit integers,
 * and where digits are cut before Make rounds, KeepInexact leaves a trace so that rounding twice
 * gives the same result as rounding once. An operand in error gives an error result.
 */
#include "tools/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qav {
namespace {

using Wide = __int128;

// 10^38 is the largest power of ten below 2^127.
constexpr int kWideDigits = 38;
// Longest text Parse looks at; far beyond anything the calculator writes.
constexpr size_t kMaxTextLength = 1000;

// Callers pass n of at most 38, so 10^n fits.
Wide PowerOfTen(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

Wide Magnitude(Wide v) { return v < 0 ? -v : v; }
int Sign(Wide v) { return v < 0 ? -1 : 1; }

// Zero has no digits, so DigitCount(0) is 0.
int DigitCount(Wide v) {
  v = Magnitude(v);
  int n = 0;
  while (v > 0) {
    v /= 10;
    ++n;
  }
  return n;
}

// Drops the last k digits, cutting toward zero.
Wide DropDigitsTruncating(Wide c, int64_t k) {
  if (k <= 0) return c;
  if (k > kWideDigits) return 0;
  return c / PowerOfTen(static_cast<int>(k));
}

// Drops the last k digits, rounding to the nearest, halves to even.
Wide DropDigitsHalfEven(Wide c, int64_t k) {
  if (k <= 0) return c;
  if (k > kWideDigits) return 0;  // |c| < 2^127 is below half of 10^39
  const Wide p = PowerOfTen(static_cast<int>(k));
  Wide q = c / p;
  const Wide r = Magnitude(c % p);
  const Wide rest = p - r;  // compared with r instead of doubling r, which could overflow
  // The quotient steps away from zero when the remainder is over half, or exactly half with an odd
  // quotient. With k = 1, 35 gives 4, 25 gives 2 and -35 gives -4; division truncates toward zero,
  // so the step follows the sign.
  if (r > rest || (r == rest && (q % 2) != 0)) q += Sign(c);
  return q;
}

// Moves a coefficient that was cut short one unit away from zero when its
// last digit is 0 or 5, so that a later rounding never takes it for an
// exact value or an exact half.
Wide KeepInexact(Wide c, bool cut, int sign) {
  if (!cut) return c;
  const Wide last = Magnitude(c % 10);
  // A cut quotient 1235 becomes 1236, so a later one-digit rounding goes up rather than to even.
  // Likewise 1230 becomes 1231 and is no longer taken for exact.
  if (last == 0 || last == 5) c += sign;
  return c;
}

std::string WideDigits(Wide v) {
  v = Magnitude(v);
  if (v == 0) return "0";
  std::string digits;
  while (v > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return digits;
}

}  // namespace

DecimalNumber DecimalNumber::Make(Wide coefficient, int64_t exponent) {
  // Zero is always the default value, whatever exponent it came with.
  if (coefficient == 0) return {};
  // This is the number of digits to drop: enough to come down to kDigits significant digits, or
  // more when the exponent is below -kMaxDecimals.
  const int64_t drop = std::max<int64_t>(DigitCount(coefficient) - kDigits,
                                         -static_cast<int64_t>(kMaxDecimals) - exponent);
  if (drop > 0) {
    coefficient = DropDigitsHalfEven(coefficient, drop);
    exponent += drop;
  }
  if (coefficient == 0) return {};
  if (DigitCount(coefficient) > kDigits) {  // rounding carried into a new digit: 10^kDigits
    coefficient /= 10;
    ++exponent;
  }
  // Trailing zeros move into the exponent, so equal values get equal coefficient and exponent.
  while (coefficient % 10 == 0) {
    coefficient /= 10;
    ++exponent;
  }
  // The integer digits are the coefficient's digits plus the exponent; beyond kMaxIntegerDigits
  // the result is the error value.
  if (DigitCount(coefficient) + exponent > kMaxIntegerDigits) return Error();
  DecimalNumber n;
  n.coefficient_ = static_cast<int64_t>(coefficient);
  n.exponent_ = static_cast<int32_t>(exponent);
  return n;
}

DecimalNumber DecimalNumber::FromInteger(int64_t value) { return Make(value, 0); }

DecimalNumber DecimalNumber::Error() {
  DecimalNumber n;
  n.error_ = true;
  return n;
}

bool DecimalNumber::Parse(std::string_view text, DecimalNumber* out) {
  // "E" is the text ToText writes for the error value.
  if (text == "E") {
    *out = Error();
    return true;
  }
  if (text.empty() || text.size() > kMaxTextLength) return false;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  // A point needs a digit after it, so ".5" is read but "5." and "-" are not.
  if (point != std::string_view::npos && fraction.empty()) return false;
  std::string digits;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      // Leading zeros are skipped, so an all-zero text leaves the digits empty and gives the value
      // zero.
      if (digits.empty() && c == '0') continue;  // leading zeros carry nothing
      digits += c;
    }
  }
  // Trailing zeros go into the exponent rather than the coefficient.
  int64_t exponent = -static_cast<int64_t>(fraction.size());
  // For example, "12.50" has digits 1250 and exponent -2, which become 125 and -1.
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // More than 38 significant digits could overflow the 128-bit coefficient.
  if (digits.size() > static_cast<size_t>(kWideDigits)) return false;
  Wide coefficient = 0;
  for (char c : digits) coefficient = coefficient * 10 + (c - '0');
  if (negative) coefficient = -coefficient;
  const DecimalNumber n = Make(coefficient, exponent);
  // A text with too many integer digits is refused rather than read as the error value. Extra
  // decimals are rounded by Make without refusal.
  if (n.IsError()) return false;
  *out = n;
  return true;
}

std::string DecimalNumber::ToText() const {
  if (error_) return "E";
  std::string digits = WideDigits(coefficient_);
  if (exponent_ >= 0) {
    // Zero gets no appended zeros, so it stays "0".
    if (coefficient_ != 0) digits.append(static_cast<size_t>(exponent_), '0');
  } else {
    const size_t decimals = static_cast<size_t>(-exponent_);
    // Zeros are put in front so at least one digit comes before the point: coefficient 5 with
    // exponent -3 gives "0005", then "0.005".
    if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
    digits.insert(digits.size() - decimals, 1, '.');
  }
  return coefficient_ < 0 ? "-" + digits : digits;
}

double DecimalNumber::ToDouble() const {
  if (error_) return std::numeric_limits<double>::infinity();
  const std::string text = ToText();
  double value = 0;
  // The conversion goes through the exact decimal text, which from_chars turns into the nearest
  // double.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

DecimalNumber DecimalNumber::Negated() const {
  if (error_) return *this;
  DecimalNumber n = *this;
  // Only the sign changes, and zero stays zero because its coefficient is 0.
  n.coefficient_ = -coefficient_;
  return n;
}


DecimalNumber operator+(const DecimalNumber& a, const DecimalNumber& b) {
  if (a.error_ || b.error_) return DecimalNumber::Error();
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  const DecimalNumber& high = a.exponent_ >= b.exponent_ ? a : b;
  const DecimalNumber& low = a.exponent_ >= b.exponent_ ? b : a;
  // The larger-exponent operand is scaled to the other's exponent, so the sum is exact when their
  // exponents differ by at most kKept.
  const int64_t shift = int64_t{high.exponent_} - low.exponent_;
  // Twenty digits below the larger number's last digit are kept exactly; a
  // smaller number reaching further is cut there, its cut remembered.
  constexpr int64_t kKept = 20;
  if (shift <= kKept) {
    return DecimalNumber::Make(Wide{high.coefficient_} * PowerOfTen(static_cast<int>(shift)) +
                                   low.coefficient_,
                               low.exponent_);
  }
  // For example, 1 plus 3×10^-25 gives target -20 and cut 5. The 3 truncates to 0, is marked
  // inexact and becomes 1, so 10^20 + 1 at exponent -20 goes to Make to round.
  const int64_t target = high.exponent_ - kKept;
  const int64_t cut = target - low.exponent_;
  Wide small = DropDigitsTruncating(low.coefficient_, cut);
  // A cut of more than 38 digits always loses something, since the smaller value is non-zero here.
  // The short-circuit also keeps PowerOfTen at 38 or below.
  const bool inexact = cut > kWideDigits ||
                       Wide{low.coefficient_} % PowerOfTen(static_cast<int>(cut)) != 0;
  small = KeepInexact(small, inexact, low.coefficient_ < 0 ? -1 : 1);
  return DecimalNumber::Make(Wide{high.coefficient_} * PowerOfTen(kKept) + small, target);
}

DecimalNumber operator-(const DecimalNumber& a, const DecimalNumber& b) { return a + b.Negated(); }

DecimalNumber operator*(const DecimalNumber& a, const DecimalNumber& b) {
  if (a.error_ || b.error_) return DecimalNumber::Error();
  // The product of two 64-bit coefficients fits in 128 bits, and Make then rounds it.
  return DecimalNumber::Make(Wide{a.coefficient_} * b.coefficient_,
                             int64_t{a.exponent_} + b.exponent_);
}

DecimalNumber operator/(const DecimalNumber& a, const DecimalNumber& b) {
  if (a.error_ || b.error_ || b.IsZero()) return DecimalNumber::Error();
  if (a.IsZero()) return {};
  // The dividend widened to 37 digits gives a quotient of at least 19.
  const int widen = 37 - DigitCount(a.coefficient_);
  const Wide dividend = Wide{a.coefficient_} * PowerOfTen(widen);
  Wide quotient = dividend / b.coefficient_;
  // The remainder shows whether the quotient was cut.
  const bool inexact = dividend % b.coefficient_ != 0;
  quotient = KeepInexact(quotient, inexact, quotient < 0 ? -1 : 1);
  return DecimalNumber::Make(quotient, int64_t{a.exponent_} - widen - b.exponent_);
}

DecimalNumber DecimalNumber::ScaledByPowerOfTen(int power) const {
  if (error_) return *this;
  // Only the exponent moves, but Make still applies the decimal and integer limits, so the result
  // may round or become the error value.
  return Make(coefficient_, int64_t{exponent_} + power);
}

DecimalNumber DecimalNumber::TruncatedToDecimals(int decimals) const {
  if (error_) return *this;
  // This is the number of digits to cut. For example, 1.239 (1239, exponent -3) at 2 decimals cuts
  // 1 digit, giving 1.23.
  const int64_t cut = -int64_t{decimals} - exponent_;
  if (cut <= 0) return *this;
  return Make(DropDigitsTruncating(coefficient_, cut), int64_t{exponent_} + cut);
}

DecimalNumber DecimalNumber::RoundedToDecimals(int decimals) const {
  if (error_) return *this;
  const int64_t cut = -int64_t{decimals} - exponent_;
  if (cut <= 0) return *this;
  // Rounding is half to even, so 1.235 gives 1.24 and 1.225 gives 1.22.
  return Make(DropDigitsHalfEven(coefficient_, cut), int64_t{exponent_} + cut);
}

int DecimalNumber::IntegerDigits() const {
  if (error_ || coefficient_ == 0) return 0;
  // For example, 0.05 gives 1 - 2 = -1, which is held at 0.
  return std::max(DigitCount(coefficient_) + exponent_, 0);
}

int DecimalNumber::Decimals() const { return error_ ? 0 : std::max(-exponent_, 0); }

std::string DecimalNumber::IntegerPartDigits() const {
  const int n = IntegerDigits();
  if (n == 0) return "0";
  std::string digits = WideDigits(coefficient_);
  if (exponent_ >= 0) return digits + std::string(static_cast<size_t>(exponent_), '0');
  // The result is the digits without sign: 123.45 (12345, exponent -2) gives the first 3 digits,
  // "123", while 1.2e3 gives "12" plus "00".
  return digits.substr(0, static_cast<size_t>(n));
}

}  // namespace qav
