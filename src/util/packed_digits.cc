/*
 * Converts between digit text and the packed form. PackDigits right-aligns the text by moving its
 * outer blanks to the front as zeros, then stores each pair of digits as 128 plus the pair's
 * value. UnpackDigitsTo reverses this through a table indexed by the low 7 bits, and UnpackDigits
 * and PackedNumber build on it. PackCode splits a typed code at its dots, keeps each group's
 * leading digits, widens or cuts each group to 4 or 6 digits, and packs the joined result.
 */
#include "util/packed_digits.h"

#include <array>

#include "util/text.h"

namespace qav {
namespace {

// Any non-digit counts as 0, so a letter or a stray sign packs as a zero digit.
int DigitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// The leading digits of a group (after blanks and a sign), without leading
// zeros; "0" when there are none.
std::string GroupNumber(std::string_view group) {
  size_t i = 0;
  while (i < group.size() && group[i] == ' ') ++i;
  // Only one sign is skipped, and it is dropped: "-12" gives "12".
  if (i < group.size() && (group[i] == '+' || group[i] == '-')) ++i;
  std::string digits;
  while (i < group.size() && group[i] >= '0' && group[i] <= '9') {
    // Leading zeros are skipped ("007" gives "7"); FitDigits pads the group back to its width
    // later.
    if (!(digits.empty() && group[i] == '0')) digits.push_back(group[i]);
    ++i;
  }
  return digits.empty() ? std::string("0") : digits;
}

std::string FitDigits(const std::string& digits, size_t width) {
  // Keeps the last `width` digits: "1234567" at width 4 gives "4567", and "7" gives "0007".
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

}  // namespace

std::string PackDigits(std::string_view text) {
  const size_t n = text.size();
  const std::string_view trimmed = TrimBlanks(text);
  // Leading and trailing blanks both become zeros at the front: " 12 " (n = 4) trims to "12" and
  // gets two zeros, giving "0012".
  std::string digits = std::string(n - trimmed.size(), '0') + std::string(trimmed);
  for (char& c : digits) {
    if (c == ' ') c = '0';
  }
  // For an odd n, the last byte's low digit is 0, so "123" packs as bytes for 12 and 30, the same
  // as "1230".
  std::string packed((n + 1) / 2, '\0');
  for (size_t k = 0; k < packed.size(); ++k) {
    const int high = DigitValue(digits[2 * k]);
    const int low = 2 * k + 1 < n ? DigitValue(digits[2 * k + 1]) : 0;
    // 10 * high + low is at most 99, so it fits in the low 7 bits below the set high bit.
    packed[k] = static_cast<char>(128 | (10 * high + low));
  }
  return packed;
}

std::string UnpackDigits(std::string_view packed) {
  std::string digits(2 * packed.size(), '0');
  UnpackDigitsTo(packed, digits.data());
  return digits;
}

char* UnpackDigitsTo(std::string_view packed, char* out) {
  // The two digits of each value of the low 7 bits; values 100 to 127 keep
  // their last two digits.
  static constexpr std::array<std::array<char, 2>, 128> kPairs = [] {
    std::array<std::array<char, 2>, 128> pairs{};
    for (int v = 0; v < 128; ++v) {
      pairs[v] = {static_cast<char>('0' + (v / 10) % 10), static_cast<char>('0' + v % 10)};
    }
    return pairs;
  }();
  for (unsigned char b : packed) {
    // The high bit is ignored, so a byte unpacks the same with or without it.
    const std::array<char, 2>& pair = kPairs[b & 127];
    *out++ = pair[0];
    *out++ = pair[1];
  }
  return out;
}

int64_t PackedNumber(std::string_view packed) {
  int64_t value = 0;
  // Only the first 9 bytes count. Eighteen nines stay below the int64_t maximum of about 9.22e18,
  // so the value cannot overflow.
  for (char digit : UnpackDigits(packed.substr(0, 9))) value = value * 10 + (digit - '0');
  return value;
}

std::string PackCode(std::string_view text) {
  size_t dots = 0;
  for (char c : text) dots += c == '.';
  const bool wide_first =
      (text.size() == 6 && dots == 0) || (text.size() == 11 && dots < 2);
  std::string digits;
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t dot = text.find('.', start);
    const bool last = dot == std::string_view::npos;
    const std::string_view group = text.substr(start, last ? std::string_view::npos : dot - start);
    bool blank = true;
    for (char c : group) blank = blank && c == ' ';
    // "12." ends after its group, but a blank group between dots still counts and gives "0000". An
    // empty text packs to no bytes.
    if (last && blank) break;  // a trailing empty group is not a group
    // For "12.5" (4 characters, not wide), the digits are "0012" then "0005", which pack into 4
    // bytes.
    digits += FitDigits(GroupNumber(group), first && wide_first ? 6 : 4);
    first = false;
    if (last) break;
    start = dot + 1;
  }
  return PackDigits(digits);
}

}  // namespace qav
