// The user's settings: Varn.ini [Usuari] in the root folder, the suite's
// conventions for dates and numbers and the organisation's name. Read
// through ReadSetting; the date and number conventions are read once and
// kept for the rest of the run, in one way for all of them.
#ifndef QAV_UTIL_USER_SETTING_H_
#define QAV_UTIL_USER_SETTING_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qav {

// The value of `key` in Varn.ini [Usuari], read afresh; empty when missing.
std::string ReadUserSetting(std::string_view key);

// Fills a slot of fixed width from Varn.ini [Usuari] when it holds only NUL
// bytes (as it starts, and as a reset leaves it): the value padded with
// blanks to the slot's width, or cut to it; a value of only blanks takes
// the fallback instead, padded the same way. A slot already filled is kept.
void LoadUserSetting(std::span<char> slot, std::string_view key, std::string_view fallback);

// A user setting of `N` characters, read by its first Value and kept.
template <size_t N>
class KeptUserSetting {
 public:
  std::string_view Value(std::string_view key, std::string_view fallback) {
    LoadUserSetting(slot_, key, fallback);
    return std::string_view(slot_.data(), N);
  }

 private:
  std::array<char, N> slot_{};
};

}  // namespace qav

#endif  // QAV_UTIL_USER_SETTING_H_
