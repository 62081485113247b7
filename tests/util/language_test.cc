/*
 * Checks how a session language code maps to a Language, and that the code stored in the session
 * decides both OperatorLanguage and the value a PerLanguage table gives for it.
 */
#include "util/language.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frame/session.h"

namespace qav {
namespace {

// Only SPA, GLG and OCI, matched exactly in the first three characters, pick another language;
// every other code, including CAT, blank, short, unknown or lower-case ones, gives kCatalan.
TEST(LanguageTest, CodesAndTheirLanguages) {
  struct Case {
    std::string code;
    Language language;
  } cases[] = {
      {"SPA", Language::kSpanish},  {"GLG", Language::kGalician}, {"OCI", Language::kAranese},
      {"CAT", Language::kCatalan},  {"", Language::kCatalan},     {"   ", Language::kCatalan},
      {"ENG", Language::kCatalan},  {"SP", Language::kCatalan},
      // Compared exactly: another case is another code.
      {"spa", Language::kCatalan},  {"Glg", Language::kCatalan},
      // Only the first three characters count, as the session keeps three.
      {"SPANISH", Language::kSpanish}, {"OCI ", Language::kAranese},
      {" SPA", Language::kCatalan},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOf(c.code), c.language) << "'" << c.code << "'";
}

// Each pass writes the code into the shared session before reading OperatorLanguage, so the
// session is reset at the end to keep the last code, XYZ, from reaching later tests.
TEST(LanguageTest, TheSessionsLanguagePicksItsValue) {
  constexpr PerLanguage<std::string_view> kWords = {
      .catalan = "gener", .galician = "janeiro", .aranese = "g\x8Ar", .spanish = "enero"};
  struct Case {
    std::string code;
    std::string_view word;
  } cases[] = {
      {"CAT", "gener"}, {"GLG", "janeiro"}, {"OCI", "g\x8Ar"}, {"SPA", "enero"}, {"XYZ", "gener"},
  };
  for (const Case& c : cases) {
    MutableSessionForSettings().SessionLanguage = c.code;
    EXPECT_EQ(OperatorLanguage(), LanguageOf(c.code)) << c.code;
    // XYZ gets the Catalan word, the same fallback LanguageOf gives.
    EXPECT_EQ(kWords.For(OperatorLanguage()), c.word) << c.code;
  }
  ResetSession();
}

}  // namespace
}  // namespace qav
