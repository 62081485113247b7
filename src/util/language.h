// The operator's language, named by the session's SessionLanguage: "SPA"
// Spanish, "GLG" Galician, "OCI" Aranese, any other code Catalan, the
// language the program's own texts are written in. The one place where the
// code is read, so that dates, messages, help, the calendar and the
// translations always agree on it.
#ifndef QAV_UTIL_LANGUAGE_H_
#define QAV_UTIL_LANGUAGE_H_

#include <string_view>

namespace qav {

enum class Language { kCatalan, kGalician, kAranese, kSpanish };

// The language a code names. Only its first three characters count, as the
// session keeps three, and they compare exactly: "spa" is not Spanish.
Language LanguageOf(std::string_view code);

// The language of the session in force.
Language OperatorLanguage();

// One value for each language, written in the order of the language file
// (Catalan, Galician, Aranese, Spanish); For picks one.
template <typename T>
struct PerLanguage {
  T catalan, galician, aranese, spanish;

  constexpr const T& For(Language language) const {
    switch (language) {
      case Language::kGalician:
        return galician;
      case Language::kAranese:
        return aranese;
      case Language::kSpanish:
        return spanish;
      case Language::kCatalan:
        break;
    }
    return catalan;
  }
};

}  // namespace qav

#endif  // QAV_UTIL_LANGUAGE_H_
