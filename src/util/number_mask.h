// Numbers on screen and paper go through picture masks: "ZZZ,ZZ9.99" gives
// the width of the text and, position by position, what each character
// shows. "9" is a digit shown as "0" when absent, "Z"/"z" a digit shown as a
// blank when absent (after the point: trailing zeros suppressed), "*" a
// digit shown as "*" when absent, "." and "," the user's decimal and
// thousands characters (DecCaracter, MilCaracter of Varn.ini, "'" and "."
// by default), "-" and "+" sign positions; any other character is copied.
// Amounts, kept as euro cents, are shown in euros or pesetas by the current
// currency. Typed number text is checked against a mask.
#ifndef QAV_UTIL_NUMBER_MASK_H_
#define QAV_UTIL_NUMBER_MASK_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qav {

// The value through the mask; always exactly as wide as the mask. The value
// is rounded to the mask's decimals, halves to even. A negative value under
// a mask without sign positions takes its "-" just left of its leading
// digit. A value that does not fit is shown as the plain number (right-
// aligned, cut to the width) when its integer digits and sign fit the width,
// else as a row of "!"; so is a nonzero negative value whose "-" finds no
// place in the mask, rather than printing as if it were positive. A value
// that is not finite, or too large to scale to the mask's decimals, is a row
// of "!".
std::string FormatPicture(std::string_view mask, double value);

// An amount in cents through a mask built from a report template: the
// template's width, fill ("Z" or "*"), grouping, sign and shown zero are
// kept, and two decimals are added in euros; in pesetas (current currency
// "P") the amount is converted at 166.386 and shown with the template's own
// decimals. The rate is held in single precision (166.38600158...) and the
// product taken in extended precision, so a result near half a peseta
// rounds by that product: 250 euros print as 41.597 pesetas.
std::string FormatAmount(std::string_view template_text, double amount_cents);

// What laying a value into a mask needs to know of the mask, worked out
// once for any number of values: the mask itself (not owned), the decimal
// and thousands characters in force, the digit and sign positions after the
// point (0 when there is none), the digit positions directly after it (the
// value's scale) and whether the mask has a sign position.
struct MaskLayout {
  std::string_view mask;
  char point = '\'';
  char thousands = '.';
  int64_t fraction_positions = 0;
  int64_t fraction_digits = 0;
  bool has_sign = false;
};

// FormatAmount for a report that prints many amounts through one template:
// the picture is built once, and in euros whole cents are laid into it as
// they are, without going through a double. The currency and the decimal and
// thousands characters are those in force when it is made. Format gives the
// same text as FormatAmount for every amount.
class AmountFormatter {
 public:
  explicit AmountFormatter(std::string_view template_text);
  AmountFormatter(const AmountFormatter&) = delete;
  AmountFormatter& operator=(const AmountFormatter&) = delete;

  // The text, valid until the next call.
  std::string_view Format(int32_t amount_cents);

 private:
  const bool pesetas_;
  const std::string picture_;  // for a nonzero amount
  const MaskLayout layout_;    // of picture_
  const std::string zero_text_;
  std::string text_;  // of last_cents_ when has_last_
  bool has_last_ = false;
  int32_t last_cents_ = 0;
};

// True when the text is an acceptable number for the mask: only digits and
// blanks, a point when the mask has one (once, before any sign is
// excluded), and a sign before any digit or point when the mask has "-" or
// "+". An empty mask thus accepts only digits and blanks.
bool IsValidNumberText(std::string_view text, std::string_view mask);

// Forgets the cached decimal and thousands characters so that the next
// FormatPicture reads them again; for tests.
void ResetNumberMaskSettings();

}  // namespace qav

#endif  // QAV_UTIL_NUMBER_MASK_H_
