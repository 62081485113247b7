#include "util/number_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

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
std::string WholeDigits(double whole) {
  if (whole < 1) return {};
  char buffer[400];  // a double has at most 309 integer digits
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

}  // namespace

std::string FormatPicture(std::string_view mask, double value) {
  NumberMaskSettings& settings = Settings();
  const char point = settings.decimal.Value("DecCaracter", "'").front();
  const char thousands = settings.thousands.Value("MilCaracter", ".").front();

  // Positions count from 1, as in the mask's own terms.
  const int64_t length = static_cast<int64_t>(mask.size());
  // The digit and sign positions after the point; set to 0 once the first
  // pass has passed the point, so that everything left of it counts as the
  // integer part (`i < length - fraction_positions`).
  int64_t fraction_positions = 0;
  // The digit positions directly after the point: the value's scale.
  int64_t fraction_digits = 0;
  size_t point_at = mask.find('.');
  if (point_at != std::string_view::npos) {
    fraction_positions = std::count_if(mask.begin() + point_at + 1, mask.end(), IsDecimalPosition);
    if (fraction_positions > 0) {
      for (size_t j = point_at + 1; j < mask.size() && IsDigitPosition(mask[j]); ++j) {
        ++fraction_digits;
      }
    }
  }
  const bool has_sign = mask.find_first_of("+-") != std::string_view::npos;
  const bool negative = value < 0;

  if (!std::isfinite(value)) return std::string(mask.size(), '!');
  double scaled = value == 0 ? 0.0 : std::fabs(value) * PowerOfTen(fraction_digits);
  if (!std::isfinite(scaled)) return std::string(mask.size(), '!');
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) == 1.0)) whole += 1;

  const std::string digits = WholeDigits(whole);
  const int64_t digit_count = static_cast<int64_t>(digits.size());
  // nonzero_from[x]: some digit at x (1-based) or to its right is not "0".
  std::vector<bool> nonzero_from(static_cast<size_t>(digit_count) + 2, false);
  for (int64_t x = digit_count; x >= 1; --x) {
    nonzero_from[x] = nonzero_from[x + 1] || digits[x - 1] != '0';
  }

  std::string out(mask);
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
    char& pos = out[i - 1];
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
            (next_digit <= digit_count && nonzero_from[next_digit])) {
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
    return PlainNumber(digits, fraction_digits, negative, point, mask.size());
  }

  // Second pass over the positions left of the digits: fills, and the minus
  // in the first free position when the mask has no sign position of its own.
  bool minus_pending = negative;
  for (; i >= 1; --i) {
    char& pos = out[i - 1];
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
        } else if (integer_part || value == 0) {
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
    return PlainNumber(digits, fraction_digits, negative, point, mask.size());
  }
  return out;
}

std::string FormatAmount(std::string_view template_text, double amount_cents) {
  const size_t n = template_text.size();
  int64_t k = 0;
  bool show_zero = amount_cents != 0;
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

  double value;
  if (Session().CurrentCurrency == "P") {
    long double pesetas = static_cast<long double>(amount_cents) / 100.0L *
                          static_cast<long double>(kPesetaRate);
    value = static_cast<double>(pesetas);
  } else {
    value = amount_cents / 100.0;
    k += k == 0 ? 3 : 2;
  }
  if (k > 0) {
    picture = LastChars(picture + "." + std::string(static_cast<size_t>(k - 1), show_zero ? '9' : 'Z'), n);
  }
  if (sign_mode == -1 || sign_mode == 1) {
    picture = LastChars(picture + (sign_mode < 0 ? "-" : "+"), n);
  } else if ((sign_mode == -2 || sign_mode == 2) && !picture.empty()) {
    picture[0] = sign_mode < 0 ? '-' : '+';
  }
  return FormatPicture(picture, value);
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
