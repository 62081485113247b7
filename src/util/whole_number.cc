/*
 * Reads a whole number with std::from_chars, which does not accept a "+" itself, so a leading "+"
 * is handled here before the range check.
 */
#include "util/whole_number.h"

#include <charconv>
#include <system_error>

namespace qav {

NumberReading ReadWholeNumber(std::string_view text, int64_t min, int64_t max, int64_t* value,
                              bool plus_sign) {
  // "+-5" loses its "+" and is then refused because a "-" follows it.
  const bool plus = plus_sign && !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  // "-0" is no number when min is 0 or more, even though its value is in range.
  if (text.empty() || (negative && (plus || min >= 0))) return NumberReading::kNotANumber;
  // std::from_chars reads the "-" and the digits, and stops at anything else.
  int64_t number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // A lone "-" is invalid_argument. An out-of-range number still consumes all its digits, so stop
  // reaches end.
  if (stop != end || error == std::errc::invalid_argument) return NumberReading::kNotANumber;
  const bool too_big = error == std::errc::result_out_of_range;
  if (too_big || number < min || number > max) {
    *value = (too_big ? negative : number < min) ? min : max;
    return NumberReading::kOutOfRange;
  }
  *value = number;
  return NumberReading::kNumber;
}

}  // namespace qav
