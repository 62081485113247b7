// Strict reading of a whole number from a text that must be nothing else:
// an option of a command line, a column of a CSV row, an item of a form or
// print file, a line of a work file. The text is decimal digits, with at
// most a sign before them; a blank, a point or any other character makes it
// no number. (Text typed by the operator is read leniently instead, its
// leading number taken and the rest ignored: ReadNumber16 in settings.h.)
#ifndef QAV_UTIL_WHOLE_NUMBER_H_
#define QAV_UTIL_WHOLE_NUMBER_H_

#include <cstdint>
#include <string_view>

namespace qav {

enum class NumberReading { kNumber, kNotANumber, kOutOfRange };

// Reads the text as a number from `min` to `max`. A "-" may stand before
// the digits only when `min` is below 0 (a sign where no negative number is
// allowed makes the text no number), a "+" only when `plus_sign` is true.
// Leading zeros are allowed. kOutOfRange: a number outside the range,
// however many digits it has; *value is then the bound it passed, for a
// reader that saturates. For kNotANumber *value is left as it was.
NumberReading ReadWholeNumber(std::string_view text, int64_t min, int64_t max, int64_t* value,
                              bool plus_sign = false);

}  // namespace qav

#endif  // QAV_UTIL_WHOLE_NUMBER_H_
