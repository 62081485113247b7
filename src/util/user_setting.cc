/*
 * Reads [Usuari] values from Varn.ini in the session's root folder, and fills a fixed-width slot
 * from them only while the slot still holds nothing but NUL bytes.
 */
#include "util/user_setting.h"

#include <algorithm>

#include "frame/session.h"
#include "frame/settings.h"
#include "util/text.h"

namespace qav {

std::string ReadUserSetting(std::string_view key) {
  return ReadSetting(Session().RootDir + "Varn.ini", "Usuari", key);
}

void LoadUserSetting(std::span<char> slot, std::string_view key, std::string_view fallback) {
  if (std::any_of(slot.begin(), slot.end(), [](char c) { return c != '\0'; })) return;
  std::string value = ReadUserSetting(key);
  value.resize(slot.size(), ' ');
  // Tested after the cut, so a longer value whose first slot-width characters are blanks also
  // takes the fallback.
  if (IsAllChar(value, ' ')) {
    value = fallback;
    value.resize(slot.size(), ' ');
  }
  std::copy(value.begin(), value.end(), slot.begin());
}

}  // namespace qav
