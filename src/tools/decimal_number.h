// Exact decimal numbers for the calculator. What the operator types is kept
// digit for digit, so amounts add up to the cent and rounding to hundredths
// acts on the number as shown, never on a binary approximation of it.
//
// A number holds up to 18 significant digits (three more than the
// calculator shows); a result that needs more is rounded to 18, halves to
// even. Magnitudes are kept below 10^100 and resolved to 100 decimals;
// a result beyond that, and a division by zero, give the error value, which
// every further operation keeps.
#ifndef QAV_TOOLS_DECIMAL_NUMBER_H_
#define QAV_TOOLS_DECIMAL_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qav {

class DecimalNumber {
 public:
  static constexpr int kDigits = 18;
  static constexpr int kMaxIntegerDigits = 100;
  static constexpr int kMaxDecimals = 100;

  DecimalNumber() = default;  // 0
  static DecimalNumber FromInteger(int64_t value);
  static DecimalNumber Error();

  // Reads "[-]digits[.digits]" (at least one digit) or "E" for the error
  // value; nothing else, no blanks. False for any other text.
  static bool Parse(std::string_view text, DecimalNumber* out);
  // The number written out in full without exponent or trailing zero
  // decimals ("-12.5", "0.001", "0"), "E" for the error value; Parse reads
  // it back to the same number.
  std::string ToText() const;
  // The nearest double; infinity for the error value.
  double ToDouble() const;

  bool IsError() const { return error_; }
  bool IsZero() const { return !error_ && coefficient_ == 0; }
  bool IsNegative() const { return !error_ && coefficient_ < 0; }

  DecimalNumber Negated() const;
  friend DecimalNumber operator+(const DecimalNumber& a, const DecimalNumber& b);
  friend DecimalNumber operator-(const DecimalNumber& a, const DecimalNumber& b);
  friend DecimalNumber operator*(const DecimalNumber& a, const DecimalNumber& b);
  // The error value when b is 0.
  friend DecimalNumber operator/(const DecimalNumber& a, const DecimalNumber& b);

  // × 10^power, exactly (within the range above).
  DecimalNumber ScaledByPowerOfTen(int power) const;
  // Cut toward zero after `decimals` decimals (a negative count cuts tens,
  // hundreds, ...).
  DecimalNumber TruncatedToDecimals(int decimals) const;
  // Rounded to `decimals` decimals, halves to even (a negative count rounds
  // to tens, hundreds, ...).
  DecimalNumber RoundedToDecimals(int decimals) const;

  // Digits of the integer part of the magnitude; 0 below 1.
  int IntegerDigits() const;
  // Decimals needed to write the number exactly.
  int Decimals() const;
  // The decimal digits of the integer part of the magnitude, "0" below 1.
  std::string IntegerPartDigits() const;

  bool operator==(const DecimalNumber&) const = default;

 private:
  // value = coefficient × 10^exponent; |coefficient| < 10^kDigits without
  // trailing zeros, so that every number has one form (0 is 0 × 10^0).
  int64_t coefficient_ = 0;
  int32_t exponent_ = 0;
  bool error_ = false;

  // The number coefficient × 10^exponent rounded to the digits and the
  // range above.
  static DecimalNumber Make(__int128 coefficient, int64_t exponent);
};

}  // namespace qav

#endif  // QAV_TOOLS_DECIMAL_NUMBER_H_
