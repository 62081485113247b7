/*
 * Gives the operator's-language text for a Catalan text from a per-program language file under
 * LOCALE, named after the program. The file holds records of four text items: the Catalan key,
 * then Galician, Aranese and Spanish. It is read again only when its path, size or modification
 * time changes. A text with no record, or a session in CAT, comes back unchanged.
 */
#include "forms/translate.h"

#include <sys/stat.h>

#include <array>
#include <unordered_map>

#include "forms/item_reader.h"
#include "frame/session.h"
#include "platform/files.h"
#include "platform/suite_path.h"
#include "util/language.h"

namespace qav {
namespace {

struct TranslationState {
  std::string file_name;  // the language file's base name: the program's
  std::string loaded_path;
  int64_t loaded_size = -1;
  int64_t loaded_mtime_ns = -1;
  // Catalan key → Galician, Aranese, Spanish; the first record of a key wins.
  std::unordered_map<std::string, std::array<std::string, 3>> records;
};

TranslationState& State() {
  static TranslationState state;
  return state;
}

void LoadIfChanged(const std::string& path) {
  TranslationState& s = State();
  struct stat st;
  // When the file cannot be examined, no record is kept and the stored path is cleared, so the
  // next successful check loads it anew.
  if (stat(HostPath(path).c_str(), &st) != 0) {
    s.records.clear();
    s.loaded_path.clear();
    return;
  }
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A file of the same path, size and nanosecond modification time is taken as unchanged and not
  // read again.
  if (s.loaded_path == path && s.loaded_size == st.st_size && s.loaded_mtime_ns == mtime) return;
  s.records.clear();
  s.loaded_path = path;
  s.loaded_size = st.st_size;
  s.loaded_mtime_ns = mtime;
  std::string content;
  // On a failed read the file's size and time are still kept, so it is not tried again until it
  // changes.
  if (!ReadWholeFile(path, &content)) return;
  ItemReader reader(std::move(content));
  std::string key;
  while (reader.ReadText(&key)) {
    std::array<std::string, 3> texts;
    bool complete = true;
    for (std::string& t : texts) complete = complete && reader.ReadText(&t);
    if (!complete) break;  // a last record of only a key ends the file
    s.records.emplace(key, std::move(texts));
  }
}

}  // namespace

std::string Translate(std::string_view text) {
  const SessionValues& session = Session();
  if (session.SessionLanguage == "CAT") return std::string(text);
  TranslationState& s = State();
  // The base name is fixed by the first call; a later change of the program name has no effect
  // until ResetTranslations.
  if (s.file_name.empty()) s.file_name = session.ProgramName;
  const std::string path = session.RootDir + "LOCALE\\" + s.file_name + ".LNG";
  if (!FileExists(path)) {
    TextFileWriter create;
    // Append mode creates an empty file when none exists and leaves any content in place.
    if (create.Open(path, /*append=*/true)) create.Close();
  }
  LoadIfChanged(path);
  const auto found = s.records.find(std::string(text));
  if (found == s.records.end()) return std::string(text);
  const auto& [galician, aranese, spanish] = found->second;
  const PerLanguage<std::string_view> texts = {text, galician, aranese, spanish};
  return std::string(texts.For(OperatorLanguage()));
}

void ResetTranslations() { State() = TranslationState{}; }

}  // namespace qav
