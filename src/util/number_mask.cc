#include "util/number_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <charconv>
#include <cstdio>

#include "frame/session.h"
#include "util/user_setting.h"

namespace qav {
namespace {

struct NumberMaskSettings {
  KeptUserSetting<1> decimal;    // DecCaracter
  KeptUserSetting<1> thousands;  // MilCaracter
};

NumberMaskSettings& Settings() {
  static NumberMaskSettings settings;
  return settings;
}

constexpr float kPesetaRate = 166.386f;

bool IsDigitPosition(char c) { return c == '9' || c == 'Z' || c == 'z' || c == '*'; }
bool IsDecimalPosition(char c) { return IsDigitPosition(c) || c == '-' || c == '+'; }

double PowerOfTen(int64_t exponent) {
  // Exact up to 10^22, so that scaling never adds an error of its own there.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exponent < 23) return kExact[exponent];
  return std::pow(10.0, static_cast<double>(std::min<int64_t>(exponent, 400)));
}

// The decimal digits of a whole number, without leading zeros; empty for 0.
// Whole numbers below 2^64 are exact as integers, so std::to_chars gives the
// same digits as "%.0f" without going through the C library's formatter.
std::string WholeDigits(double whole) {
  if (whole < 1) return {};
  char buffer[400];  // a double has at most 309 integer digits
  if (whole < 18446744073709551616.0) {
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(whole));
    return std::string(buffer, end);
  }
  int n = std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

// The mask abandoned: the number as it stands, or "!" when even its integer
// digits and sign do not fit.
std::string PlainNumber(const std::string& digits, int64_t decimals, bool negative, char point,
                        size_t width) {
  const int64_t digit_count = static_cast<int64_t>(digits.size());
  const int64_t integer_digits = std::max<int64_t>(digit_count - decimals, 0);
  if (static_cast<int64_t>(width) < integer_digits + (negative ? 1 : 0)) {
    return std::string(width, '!');
  }
  std::string plain = negative ? "-" : "";
  plain += digits.substr(0, static_cast<size_t>(integer_digits));
  if (decimals > 0) {
    plain += point;
    if (digit_count < decimals) {
      plain += std::string(static_cast<size_t>(decimals - digit_count), '0');
    }
    plain += digits.substr(static_cast<size_t>(integer_digits));
  }
  if (plain.size() >= width) return plain.substr(0, width);
  return std::string(width - plain.size(), ' ') + plain;
}

std::string LastChars(const std::string& text, size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

MaskLayout LayoutOf(std::string_view mask) {
  NumberMaskSettings& settings = Settings();
  MaskLayout layout;
  layout.mask = mask;
  layout.point = settings.decimal.Value("DecCaracter", "'").front();
  layout.thousands = settings.thousands.Value("MilCaracter", ".").front();
  size_t point_at = mask.find('.');
  if (point_at != std::string_view::npos) {
    layout.fraction_positions =
        std::count_if(mask.begin() + point_at + 1, mask.end(), IsDecimalPosition);
    if (layout.fraction_positions > 0) {
      for (size_t j = point_at + 1; j < mask.size() && IsDigitPosition(mask[j]); ++j) {
        ++layout.fraction_digits;
      }
    }
  }
  layout.has_sign = mask.find_first_of("+-") != std::string_view::npos;
  return layout;
}

// Puts into *out the text of a value through the mask, given the value's
// digits once scaled to the mask's decimals and rounded (without leading
// zeros; empty for 0), its sign and whether it is zero itself. Every
// picture text is made here, whichever way its digits were found.
void LayDigits(const MaskLayout& layout, std::string_view digits, bool negative, bool zero,
               std::string* out) {
  const std::string_view mask = layout.mask;
  const char point = layout.point;
  const char thousands = layout.thousands;
  const bool has_sign = layout.has_sign;
  const int64_t fraction_digits = layout.fraction_digits;
  // Set to 0 once the first pass has passed the point, so that everything
  // left of it counts as the integer part (`i < length - fraction_positions`).
  int64_t fraction_positions = layout.fraction_positions;

  // Positions count from 1, as in the mask's own terms.
  const int64_t length = static_cast<int64_t>(mask.size());
  const int64_t digit_count = static_cast<int64_t>(digits.size());
  // Some digit at x (1-based) or to its right is not "0" when x is at most
  // last_nonzero.
  int64_t last_nonzero = digit_count;
  while (last_nonzero >= 1 && digits[last_nonzero - 1] == '0') --last_nonzero;

  out->assign(mask);
  // The digit of `digits` (1-based) that the next digit position shows;
  // past digit_count the position has no digit.
  int64_t next_digit = fraction_positions + digit_count - fraction_digits;
  int64_t i = length;
  // What the last digit position passed showed where it had no digit: its
  // fill (a blank for "Z", "*" for "*", none for "9"), and whether it showed
  // that fill rather than a digit. A point or a comma next to it takes the
  // fill, so that blanks and stars run on unbroken.
  char fill = '\0';
  bool showed_fill = false;
  // First pass, right to left, while digits are left to place.
  for (; i >= 1 && next_digit >= 1; --i) {
    char& pos = (*out)[i - 1];
    const bool integer_part = i < length - fraction_positions;
    const char digit = next_digit <= digit_count ? digits[next_digit - 1] : '\0';
    switch (mask[i - 1]) {
      case '9':
        pos = digit ? digit : '0';
        fill = '\0';
        showed_fill = false;
        --next_digit;
        break;
      case 'Z':
      case 'z':
        if (integer_part || fraction_positions == 0 ||
            (next_digit <= digit_count && next_digit <= last_nonzero)) {
          pos = digit ? digit : (integer_part ? ' ' : '0');
          showed_fill = !digit;
        } else {
          pos = ' ';  // a trailing zero decimal
          showed_fill = true;
        }
        fill = ' ';
        --next_digit;
        break;
      case '*':
        pos = digit ? digit : '*';
        fill = '*';
        showed_fill = !digit;
        --next_digit;
        break;
      case '.':
        pos = showed_fill ? fill : point;
        fraction_positions = 0;
        break;
      case ',':
        pos = thousands;
        break;
      case '-':
        pos = negative ? '-' : ' ';
        if (fraction_positions > 0) --next_digit;
        break;
      case '+':
        pos = negative ? '-' : '+';
        if (fraction_positions > 0) --next_digit;
        break;
      default:
        break;
    }
  }
  if (next_digit >= 1) {
    *out = PlainNumber(std::string(digits), fraction_digits, negative, point, mask.size());
    return;
  }

  // Second pass over the positions left of the digits: fills, and the minus
  // in the first free position when the mask has no sign position of its own.
  bool minus_pending = negative;
  for (; i >= 1; --i) {
    char& pos = (*out)[i - 1];
    const bool integer_part = i < length - fraction_positions;
    const bool place_minus = minus_pending && !has_sign;
    switch (mask[i - 1]) {
      case '9':
        if (place_minus && integer_part) {
          pos = '-';
          minus_pending = false;
        } else {
          pos = '0';
        }
        fill = '\0';
        showed_fill = false;
        break;
      case 'Z':
      case 'z':
        if (place_minus) {
          pos = '-';
          minus_pending = false;
        } else if (integer_part || zero) {
          pos = ' ';
          fill = ' ';
          showed_fill = true;
        } else {
          pos = '0';
          fill = ' ';
          showed_fill = false;
        }
        break;
      case '*':
        if (place_minus) {
          pos = '-';
          minus_pending = false;
        } else {
          pos = integer_part ? '*' : '0';
        }
        fill = '*';
        showed_fill = false;
        break;
      case ',':
        if (place_minus) {
          pos = '-';
          minus_pending = false;
        } else {
          pos = fill != '\0' ? fill : thousands;
        }
        break;
      case '.':
        pos = showed_fill ? fill : point;
        break;
      case '-':
        pos = minus_pending ? '-' : ' ';
        break;
      case '+':
        pos = minus_pending ? '-' : '+';
        break;
      default:
        break;
    }
  }
  // A minus with no position to take it would make the value read as
  // positive: show the plain number instead.
  if (minus_pending && !has_sign && digit_count > 0) {
    *out = PlainNumber(std::string(digits), fraction_digits, negative, point, mask.size());
  }
}

// FormatPicture through a layout worked out beforehand.
void FormatWithLayout(const MaskLayout& layout, double value, std::string* out) {
  if (!std::isfinite(value)) {
    out->assign(layout.mask.size(), '!');
    return;
  }
  double scaled = value == 0 ? 0.0 : std::fabs(value) * PowerOfTen(layout.fraction_digits);
  if (!std::isfinite(scaled)) {
    out->assign(layout.mask.size(), '!');
    return;
  }
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) == 1.0)) whole += 1;
  LayDigits(layout, WholeDigits(whole), value < 0, value == 0, out);
}

// The picture FormatAmount lays an amount into: it depends on the template,
// on whether the amount is zero and on the currency, never on the amount
// otherwise.
std::string AmountPicture(std::string_view template_text, bool zero_amount, bool pesetas) {
  const size_t n = template_text.size();
  int64_t k = 0;
  bool show_zero = !zero_amount;
  int sign_mode = 0;
  bool grouping = false;
  char fill = 'Z';
  for (size_t pos = 0; pos < n; ++pos) {
    switch (template_text[pos]) {
      case '.':
        ++k;
        break;
      case '9':
        if (k == 0) {
          show_zero = true;
        } else {
          ++k;
        }
        break;
      case '-':
        sign_mode = pos == 0 ? -2 : -1;
        break;
      case '+':
        sign_mode = pos == 0 ? 2 : 1;
        break;
      case ',':
        grouping = true;
        break;
      case '*':
        fill = '*';
        break;
      case 'Z':
        fill = 'Z';
        break;
      default:
        break;
    }
  }

  std::string picture(n, fill);
  if (show_zero) picture = LastChars(picture + "9", n);
  if (grouping) {
    for (int64_t at = static_cast<int64_t>(n) - 3; at >= 1; at -= 4) {
      size_t cut = static_cast<size_t>(at);
      picture = LastChars(picture.substr(0, cut) + "," + picture.substr(cut), n);
    }
  }
  if (!pesetas) k += k == 0 ? 3 : 2;
  if (k > 0) {
    picture = LastChars(picture + "." + std::string(static_cast<size_t>(k - 1), show_zero ? '9' : 'Z'), n);
  }
  if (sign_mode == -1 || sign_mode == 1) {
    picture = LastChars(picture + (sign_mode < 0 ? "-" : "+"), n);
  } else if ((sign_mode == -2 || sign_mode == 2) && !picture.empty()) {
    picture[0] = sign_mode < 0 ? '-' : '+';
  }
  return picture;
}

// The value an amount in cents shows in the currency.
double AmountValue(double amount_cents, bool pesetas) {
  if (!pesetas) return amount_cents / 100.0;
  long double value = static_cast<long double>(amount_cents) / 100.0L *
                      static_cast<long double>(kPesetaRate);
  return static_cast<double>(value);
}

bool PesetasCurrent() { return Session().CurrentCurrency == "P"; }

}  // namespace

std::string FormatPicture(std::string_view mask, double value) {
  std::string text;
  FormatWithLayout(LayoutOf(mask), value, &text);
  return text;
}

std::string FormatAmount(std::string_view template_text, double amount_cents) {
  const bool pesetas = PesetasCurrent();
  return FormatPicture(AmountPicture(template_text, amount_cents == 0, pesetas),
                       AmountValue(amount_cents, pesetas));
}

AmountFormatter::AmountFormatter(std::string_view template_text)
    : pesetas_(PesetasCurrent()),
      picture_(AmountPicture(template_text, false, pesetas_)),
      layout_(LayoutOf(picture_)),
      zero_text_(FormatAmount(template_text, 0)) {}

std::string_view AmountFormatter::Format(int32_t amount_cents) {
  if (amount_cents == 0) return zero_text_;
  // A co-owner's receipts mostly carry the same fee, one after another.
  if (has_last_ && amount_cents == last_cents_) return text_;
  const MaskLayout& layout = layout_;
  if (!pesetas_ && layout.fraction_digits == 2) {
    // In euros a mask with two decimals shows the cents themselves. The
    // general path scales amount_cents / 100.0 back by 100; for any 32-bit
    // amount that product lies within far less than half a cent of the
    // amount, so its rounding gives back exactly these digits.
    const uint32_t magnitude = amount_cents < 0 ? 0u - static_cast<uint32_t>(amount_cents)
                                                : static_cast<uint32_t>(amount_cents);
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
    LayDigits(layout, std::string_view(digits, static_cast<size_t>(end - digits)),
              amount_cents < 0, false, &text_);
  } else {
    FormatWithLayout(layout, AmountValue(amount_cents, pesetas_), &text_);
  }
  has_last_ = true;
  last_cents_ = amount_cents;
  return text_;
}

bool IsValidNumberText(std::string_view text, std::string_view mask) {
  bool point_allowed = mask.find('.') != std::string_view::npos;
  bool sign_allowed = mask.find_first_of("+-") != std::string_view::npos;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      sign_allowed = false;
    } else if (c == ' ') {
      // accepted anywhere
    } else if ((c == '+' || c == '-') && sign_allowed) {
      sign_allowed = false;
    } else if (c == '.' && point_allowed) {
      point_allowed = false;
      sign_allowed = false;
    } else {
      return false;
    }
  }
  return true;
}

void ResetNumberMaskSettings() { Settings() = NumberMaskSettings{}; }

}  // namespace qav
