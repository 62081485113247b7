#include "frame/settings.h"

#include <cmath>
#include <cstdlib>

#include "frame/session.h"
#include "platform/files.h"
#include "platform/system.h"
#include "util/dates.h"
#include "util/packed_digits.h"
#include "util/text.h"
#include "util/user_setting.h"

namespace qav {
namespace {

constexpr char kDefaultScheme[] = "15000700000700070007";

std::string FitTo3(std::string text) {
  text.resize(3, ' ');
  return text;
}

}  // namespace

std::string ReadSetting(std::string_view path, std::string_view section, std::string_view key) {
  std::string result;
  TextFileReader file;
  if (!file.Open(path)) return result;
  const std::string_view wanted_section = TrimBlanks(section);
  const std::string_view wanted_key = TrimBlanks(key);
  bool in_section = false;
  bool first_line = true;
  std::string raw;
  while (file.ReadLine(&raw)) {
    std::string_view line = raw;
    // An editor that saved the file as UTF-8 may have put a byte-order mark
    // before its first line; it is no part of the settings.
    if (first_line && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    first_line = false;
    if (size_t semicolon = line.find(';'); semicolon != std::string_view::npos) {
      line = line.substr(0, semicolon);
    }
    if (TrimBlanks(line).empty()) continue;
    line.remove_prefix(line.find_first_not_of(' '));  // a value keeps its trailing blanks
    if (!in_section) {
      if (line.front() != '[') continue;
      std::string_view name = line.substr(1);
      if (size_t close = name.find(']'); close != std::string_view::npos) {
        name = name.substr(0, close);
      }
      in_section = AsciiSameText(TrimBlanks(name), wanted_section);
      continue;
    }
    if (line.front() == '[') break;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Section and key names are ASCII and compare without regard to case.
    if (AsciiSameText(TrimTrailingBlanks(line.substr(0, equals)), wanted_key)) {
      result.assign(line.substr(equals + 1));
      break;
    }
  }
  file.Close();
  if (result.size() > 1 && result.front() == '"' && result.back() == '"') {
    result = result.substr(1, result.size() - 2);
  }
  return result;
}

std::string NormaliseFolder(std::string folder) {
  // "/" ends a folder on this host just as "\\" does in the suite's paths.
  if (!folder.empty() && folder.back() != ':' && folder.back() != '\\' && folder.back() != '/') {
    folder.push_back('\\');
  }
  return folder;
}

int16_t ReadNumber16(std::string_view text) {
  // Only what forms a decimal number is taken: blanks, a sign, digits, a
  // decimal point and an exponent. Words such as "inf" or "0x10" read as
  // far as they are digits.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  auto digits = [&] {
    size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number.size() < 400) {
      number.push_back(text[i++]);
      ++n;
    }
    return n;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const size_t mark = i;
    std::string exponent = "e";
    ++i;
    if (text[i] == '+' || text[i] == '-') exponent.push_back(text[i++]);
    const size_t before = number.size();
    if (digits() > 0) {
      number.insert(before, exponent);
    } else {
      i = mark;
    }
  }
  long double value = std::strtold(number.c_str(), nullptr);
  value = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(value <= 32767)) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}

WorkDateState CheckWorkDate() {
  const std::string& text = Session().WorkDateText;
  if (text.empty()) return WorkDateState::kMissing;
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) {
    return WorkDateState::kInvalid;
  }
  // Checked as an operator's date is: a real day of a real month.
  const std::string typed = text.substr(6, 2) + "/" + text.substr(4, 2) + "/" + text.substr(0, 4);
  return IsValidDateText(typed) ? WorkDateState::kValid : WorkDateState::kInvalid;
}

void SetCurrencyMode(std::string_view spec) {
  SessionValues& s = MutableSessionForSettings();
  const char first = spec.empty() ? '\0' : AsciiUpper(spec.front());
  const size_t comma = spec.find(',');
  if (comma != std::string_view::npos && comma > 0) {
    const std::string_view after = TrimBlanks(spec.substr(comma + 1));
    if (first == 'A') {
      s.BaseCurrency = after.empty() ? std::string("E") : std::string(1, AsciiUpper(after.front()));
      s.CurrentCurrency = s.BaseCurrency;
    } else {
      s.PrintCurrency = after.empty() ? s.BaseCurrency : std::string(1, AsciiUpper(after.front()));
    }
    return;
  }
  if (first == 'P' && !s.PrintCurrency.empty()) {
    s.CurrentCurrency = s.PrintCurrency;
  } else {
    s.CurrentCurrency = s.BaseCurrency;
  }
}

void ReadSessionSettings() {
  SessionValues& s = MutableSessionForSettings();
  for (auto& slot : s.ColourTable) slot = {0, 0};
  // Paths are formed by appending names to these folders, so each gets its
  // final separator when the environment gives it without one.
  s.RootDir = NormaliseFolder(GetEnvironment("QAVROOT"));
  s.ExeDir = NormaliseFolder(GetEnvironment("QAVEXE"));
  s.WorkDir = NormaliseFolder(GetEnvironment("QAVTMP"));

  const std::string session_file = s.WorkDir + "Sessio.ini";
  s.MenuTitle = " " + ReadSetting(session_file, "Menu", "Titol") + " ";
  s.MenuName = ReadSetting(session_file, "Menu", "NomMenu");
  s.TerminalDir = ReadSetting(session_file, "Terminal", "Dir");
  if (s.TerminalDir.empty()) s.TerminalDir = GetEnvironment("TERM");
  s.TerminalDir = NormaliseFolder(s.TerminalDir);
  if (s.WorkDir.empty()) s.WorkDir = s.TerminalDir;

  SetCurrencyMode("a,E");

  const std::string terminal_file = s.WorkDir + "VarnTerm.ini";
  const int16_t scheme_number = ReadNumber16(ReadSetting(terminal_file, "Pantalla", "Seleccio"));
  std::string scheme =
      ReadSetting(terminal_file, "Pantalla", "Col" + std::to_string(scheme_number));
  if (scheme.empty()) scheme = kDefaultScheme;
  for (size_t slot = 0; slot < 5; ++slot) {
    for (size_t part = 0; part < 2; ++part) {
      const size_t at = 4 * slot + 2 * part;
      s.ColourTable[slot][part] = at < scheme.size() ? ReadNumber16(scheme.substr(at, 2)) : 0;
    }
  }
  s.WorkDateText = ReadSetting(terminal_file, "Sistema", "Data");
  s.WorkDate = PackDigits(s.WorkDateText);
  s.PrintDevice = ReadSetting(terminal_file, "Sistema", "Sortida");
  s.SessionLanguage = FitTo3(ReadSetting(terminal_file, "Sistema", "Idioma"));
  if (IsAllChar(s.SessionLanguage, ' ')) {
    s.SessionLanguage = FitTo3(ReadUserSetting("Idioma"));
  }

  if (!GetEnvironment("HTTP_USER_AGENT").empty() || !GetEnvironment("HTTP_ACCEPT").empty()) {
    s.RunEnvironment = "CGI";
  } else if (!GetEnvironment("WINDIR").empty() || !GetEnvironment("SYSTEMROOT").empty()) {
    s.RunEnvironment = "WIN";
  } else {
    s.RunEnvironment = "DOS";
  }
}

}  // namespace qav
