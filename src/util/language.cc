/*
 * Maps language codes to Language values, Catalan by default, including the session's own code.
 */
#include "util/language.h"

#include "frame/session.h"

namespace qav {

Language LanguageOf(std::string_view code) {
  // Shorter codes stay whole, match none of the three and so end as Catalan.
  code = code.substr(0, 3);
  if (code == "SPA") return Language::kSpanish;
  if (code == "GLG") return Language::kGalician;
  if (code == "OCI") return Language::kAranese;
  return Language::kCatalan;
}

Language OperatorLanguage() { return LanguageOf(Session().SessionLanguage); }

}  // namespace qav
