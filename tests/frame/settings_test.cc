/*
 * Tests the settings readers. ReadSetting looks up ini keys by section and key, and
 * NormaliseFolder ends folders with a separator. ReadNumber16 parses numbers into int16, and
 * SetCurrencyMode switches between base and print currencies. ReadSessionSettings fills Session()
 * from QAV* environment variables, Sessio.ini, VarnTerm.ini in the work folder and Varn.ini in the
 * root. The fixture unsets every variable it reads and restores them afterwards, so the host
 * environment cannot change the results.
 */
#include "frame/settings.h"

#include <gtest/gtest.h>

#include "frame/session.h"
#include "support/temp_dir.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The file mixes CRLF and LF endings, a comment line, a padded header, a repeated key differing
// only in case, an unclosed header and a second [Pantalla]. Each case probes one of these.
TEST(ReadSettingTest, Lookups) {
  TempDir dir;
  const std::string file = dir.Write(
      "s.ini",
      "Titol=before any section\r\n"
      "; a comment\r\n"
      "   [ pantalla ]  \r\n"
      "seleccio=2\r\n"
      "Seleccio=3\r\n"
      "Sortida=LPT1 ; printer\r\n"
      "Buit=\r\n"
      "Titol = Gestió\r\n"
      "Quote=\"\r\n"
      "Quotes=\"\"\r\n"
      "Quoted=\"a;b\"\r\n"
      "Wrapped=\" x \"\r\n"
      "Tabbed\t=1\r\n"
      "no equals sign\r\n"
      "[Sistema\r\n"
      "Data=20240403\n"
      "[Pantalla]\r\n"
      "Only=second\r\n");
  // Lookups that find nothing return an empty string, the same as an empty value such as Buit=.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Pantalla", "Seleccio", "2"},          // the first of two keys
      {" PANTALLA ", " seleccio ", "2"},      // names trimmed, any case
      {"Pantalla", "Sortida", "LPT1 "},       // the blank before ";" stays
      {"Pantalla", "Buit", ""},
      {"Pantalla", "Titol", " Gestió"},       // the blank after "=" stays
      {"Pantalla", "Quote", "\""},            // one quote is kept
      {"Pantalla", "Quotes", ""},             // a pair becomes empty
      {"Pantalla", "Quoted", "\"a"},           // ";" cuts even inside quotes
      {"Pantalla", "Wrapped", " x "},
      {"Pantalla", "Tabbed\t", "1"},          // tabs are ordinary characters
      {"Pantalla", "Only", ""},               // only the first section of a name
      {"Sistema", "Data", "20240403"},        // header without "]"
      {"Menu", "Titol", ""},                  // keys before any section are never found
      {"Pantalla", "Missing", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSetting(file, c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

// The mark is skipped only before the first line. Otherwise the header would not match and Data
// would be missed.
TEST(ReadSettingTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  TempDir dir;
  dir.Write("bom.ini", "\xEF\xBB\xBF[Sistema]\r\nData=20240403\r\n");
  EXPECT_EQ(ReadSetting(dir.path() + "bom.ini", "Sistema", "Data"), "20240403");
  // Only there: the same bytes on a later line are a line's own.
  dir.Write("later.ini", "[Sistema]\r\n\xEF\xBB\xBF" "Data=1\r\nData=2\r\n");
  // On a later line the three bytes become part of the key, so that line is not Data. The next
  // line, Data=2, is the first match.
  EXPECT_EQ(ReadSetting(dir.path() + "later.ini", "Sistema", "Data"), "2");
}

// A missing file or a folder reads as "". Unreadable bytes before a valid section do not stop the
// lookup.
TEST(ReadSettingTest, UnreadableFilesAreEmpty) {
  TempDir dir;
  EXPECT_EQ(ReadSetting(dir.path() + "missing.ini", "A", "B"), "");
  EXPECT_EQ(ReadSetting(dir.path(), "A", "B"), "");  // a folder
  std::string binary;
  // Multiplying by 7919 and truncating to char gives varied bytes, including control and high
  // bytes.
  for (int i = 0; i < 100000; ++i) binary.push_back(static_cast<char>(i * 7919));
  dir.Write("bin.ini", binary + "\n[A]\nB=found\n");
  EXPECT_EQ(ReadSetting(dir.path() + "bin.ini", "A", "B"), "found");
  dir.Write("huge.ini", "[A]\nB=" + std::string(1 << 20, 'v') + "\n");
  // A 1 MiB value comes back cut to 64 × 1024 − 2 = 65534 characters.
  EXPECT_EQ(ReadSetting(dir.path() + "huge.ini", "A", "B").size(), (64u << 10) - 2);
}

// A backslash is added unless the path already ends in "\" or "/". A bare drive "C:" and the empty
// string stay as they are.
TEST(NormaliseFolderTest, Cases) {
  EXPECT_EQ(NormaliseFolder("C:\\TMP"), "C:\\TMP\\");
  EXPECT_EQ(NormaliseFolder("C:"), "C:");
  EXPECT_EQ(NormaliseFolder("C:\\TMP\\"), "C:\\TMP\\");
  EXPECT_EQ(NormaliseFolder(""), "");
  // On this host "/" ends a folder as well.
  EXPECT_EQ(NormaliseFolder("/tmp/work/"), "/tmp/work/");
  EXPECT_EQ(NormaliseFolder("/tmp/work"), "/tmp/work\\");
}

// Halves round to even (2.5 → 2, 3.5 → 4, −1.5 → −2). Results clamp to the int16 range, even
// through exponents such as 1e999. Parsing stops at the first bad character, and text that does
// not start a decimal number reads as 0.
TEST(ReadNumber16Test, Cases) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"2", 2},     {"  7", 7},  {"", 0},         {"abc", 0},      {"1a", 1},
      {"2.5", 2},   {"3.5", 4},  {"-1.5", -2},    {"99999", 32767}, {"-99999", -32768},
      {"1e2", 100}, {"1e", 1},   {"inf", 0},      {"0x10", 0},      {".", 0},
      {"+4", 4},    {"15", 15},  {"00", 0},       {"1e999", 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber16(c.text), c.value) << c.text;
}

// Calls run in order on one session, so each expectation depends on the calls before it. "i, p "
// trims and upper-cases the print currency to "P". "p" then switches to it, and "" returns to the
// base.
TEST(CurrencyModeTest, Sequence) {
  ResetSession();
  SetCurrencyMode("a,E");
  EXPECT_EQ(Session().BaseCurrency, "E");
  EXPECT_EQ(Session().CurrentCurrency, "E");
  SetCurrencyMode("p");  // no print currency yet
  EXPECT_EQ(Session().CurrentCurrency, "E");
  SetCurrencyMode("i, p ");
  EXPECT_EQ(Session().PrintCurrency, "P");
  EXPECT_EQ(Session().CurrentCurrency, "E");
  SetCurrencyMode("p");
  EXPECT_EQ(Session().CurrentCurrency, "P");
  SetCurrencyMode("");
  EXPECT_EQ(Session().CurrentCurrency, "E");
  SetCurrencyMode("x,");  // blank letter: the base currency
  EXPECT_EQ(Session().PrintCurrency, "E");
  SetCurrencyMode("A, ");
  EXPECT_EQ(Session().BaseCurrency, "E");
  SetCurrencyMode(",P");  // comma first: no comma form
  EXPECT_EQ(Session().CurrentCurrency, "E");
}

// Each ScopedEnv member unsets its variable for the test's lifetime. Writing .keep files creates
// the root/ and work/ folders.
class SessionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    root_ = dir_.path() + "root/";
    work_ = dir_.path() + "work/";
    dir_.Write("root/.keep", "");
    dir_.Write("work/.keep", "");
  }
  TempDir dir_;
  std::string root_, work_;
  ScopedEnv root_env_{"QAVROOT", nullptr};
  ScopedEnv exe_env_{"QAVEXE", nullptr};
  ScopedEnv tmp_env_{"QAVTMP", nullptr};
  ScopedEnv term_env_{"TERM", nullptr};
  ScopedEnv agent_{"HTTP_USER_AGENT", nullptr};
  ScopedEnv accept_{"HTTP_ACCEPT", nullptr};
  ScopedEnv windir_{"WINDIR", nullptr};
  ScopedEnv sysroot_{"SYSTEMROOT", nullptr};
};

// Seleccio=2 picks Col2. Its digits split into two-digit pairs, 14 01 07 01 15 04 00 02 00 03,
// giving the table rows {14,1}, {7,1}, {15,4}, {0,2}, {0,3}. Idioma SPANISH is cut to "SPA". With
// every HTTP and Windows variable unset, the environment is DOS.
TEST_F(SessionSettingsTest, FullSuite) {
  ScopedEnv root("QAVROOT", root_.c_str());
  ScopedEnv exe("QAVEXE", "/opt/qav/bin/");
  ScopedEnv tmp("QAVTMP", work_.c_str());
  dir_.Write("work/Sessio.ini",
             "[Menu]\r\nTitol=Gesti\xA2\r\nNomMenu=REBUTS\r\n[Terminal]\r\nDir=T01\r\n");
  dir_.Write("work/VarnTerm.ini",
             "[Pantalla]\r\nSeleccio=2\r\nCol0=00000000000000000000\r\n"
             "Col2=14010701150400020003\r\n[Sistema]\r\nData=20240403\r\n"
             "Sortida=PDF\r\nIdioma=SPANISH\r\n");
  ReadSessionSettings();
  const SessionValues& s = Session();
  EXPECT_EQ(s.RootDir, root_);
  EXPECT_EQ(s.ExeDir, "/opt/qav/bin/");
  EXPECT_EQ(s.WorkDir, work_);
  EXPECT_EQ(s.MenuTitle, " Gesti\xA2 ");
  EXPECT_EQ(s.MenuName, "REBUTS");
  EXPECT_EQ(s.TerminalDir, "T01\\");
  EXPECT_EQ(s.ColourTable[0][0], 14);
  EXPECT_EQ(s.ColourTable[0][1], 1);
  EXPECT_EQ(s.ColourTable[1][0], 7);
  EXPECT_EQ(s.ColourTable[1][1], 1);
  EXPECT_EQ(s.ColourTable[2][0], 15);
  EXPECT_EQ(s.ColourTable[2][1], 4);
  EXPECT_EQ(s.ColourTable[4][0], 0);
  EXPECT_EQ(s.ColourTable[4][1], 3);
  EXPECT_EQ(s.WorkDate, PackDigits("20240403"));
  EXPECT_EQ(s.PrintDevice, "PDF");
  EXPECT_EQ(s.SessionLanguage, "SPA");
  EXPECT_EQ(s.RunEnvironment, "DOS");
  EXPECT_EQ(s.CurrentCurrency, "E");
  EXPECT_EQ(s.PrintCurrency, "");
}

// With no folders or files set, only TERM feeds the terminal folder. The work folder falls back to
// it, and the colours take the built-in scheme.
TEST_F(SessionSettingsTest, DefaultsWhenNothingIsThere) {
  ScopedEnv term("TERM", "xterm");
  ReadSessionSettings();
  const SessionValues& s = Session();
  EXPECT_EQ(s.RootDir, "");
  EXPECT_EQ(s.MenuTitle, "  ");
  EXPECT_EQ(s.TerminalDir, "xterm\\");
  EXPECT_EQ(s.WorkDir, "xterm\\");  // falls back to the terminal folder
  const int16_t expected[5][2] = {{15, 0}, {7, 0}, {0, 7}, {0, 7}, {0, 7}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.ColourTable[i][0], expected[i][0]);
    EXPECT_EQ(s.ColourTable[i][1], expected[i][1]);
  }
  EXPECT_EQ(s.WorkDate, "");
  EXPECT_EQ(s.SessionLanguage, "   ");
}

// A blank Idioma in VarnTerm.ini falls back to Varn.ini in the root. Col0=1500 fills only row 0
// with {15,0}.
TEST_F(SessionSettingsTest, SchemeAndLanguageFallBacks) {
  ScopedEnv root("QAVROOT", root_.c_str());
  ScopedEnv tmp("QAVTMP", work_.c_str());
  dir_.Write("root/Varn.ini", "[Usuari]\r\nIdioma=glg\r\n");
  // Seleccio missing: Col0; a short scheme leaves the rest at 0 on 0.
  dir_.Write("work/VarnTerm.ini", "[Pantalla]\r\nCol0=1500\r\n[Sistema]\r\nIdioma=   \r\n");
  ReadSessionSettings();
  const SessionValues& s = Session();
  EXPECT_EQ(s.ColourTable[0][0], 15);
  EXPECT_EQ(s.ColourTable[0][1], 0);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(s.ColourTable[i][0], 0);
    EXPECT_EQ(s.ColourTable[i][1], 0);
  }
  EXPECT_EQ(s.SessionLanguage, "glg");  // stored as read, so it means Catalan
}

// Each folder read from the environment gets a trailing "\" when it lacks one. Varn.ini is then
// found by joining the root with that separator.
TEST_F(SessionSettingsTest, FoldersWithoutTheirSeparatorGetIt) {
  // Written as users write them: the folders without their final "/".
  const std::string root = root_.substr(0, root_.size() - 1);
  ScopedEnv root_env("QAVROOT", root.c_str());
  ScopedEnv exe("QAVEXE", "/opt/qav/bin");
  ScopedEnv tmp("QAVTMP", work_.substr(0, work_.size() - 1).c_str());
  dir_.Write("root/Varn.ini", "[Usuari]\r\nIdioma=OCI\r\n");
  ReadSessionSettings();
  const SessionValues& s = Session();
  EXPECT_EQ(s.RootDir, root + "\\");
  EXPECT_EQ(s.ExeDir, "/opt/qav/bin\\");
  EXPECT_EQ(s.WorkDir, work_.substr(0, work_.size() - 1) + "\\");
  EXPECT_EQ(s.SessionLanguage, "OCI");  // Varn.ini found inside the root, not beside it
}

// A date is valid only as exactly eight digits forming a real day. 20240229 passes in a leap year
// and 20230229 fails. Blanks, separators and wrong lengths are invalid, and an absent or empty key
// is missing.
TEST_F(SessionSettingsTest, TheWorkingDateIsChecked) {
  ScopedEnv tmp("QAVTMP", work_.c_str());
  struct Case {
    const char* data;  // null: no Data key
    WorkDateState state;
  } cases[] = {
      {"20240403", WorkDateState::kValid},   {"20240229", WorkDateState::kValid},
      {nullptr, WorkDateState::kMissing},    {"", WorkDateState::kMissing},
      {"20241301", WorkDateState::kInvalid}, {"20230229", WorkDateState::kInvalid},
      {"20240400", WorkDateState::kInvalid}, {"20240431", WorkDateState::kInvalid},
      {"2024040", WorkDateState::kInvalid},  {"202404031", WorkDateState::kInvalid},
      {"3/4/2024", WorkDateState::kInvalid}, {"2024-4-3", WorkDateState::kInvalid},
      {" 20240403", WorkDateState::kInvalid},
  };
  for (const Case& c : cases) {
    dir_.Write("work/VarnTerm.ini",
               std::string("[Sistema]\r\n") + (c.data ? std::string("Data=") + c.data : "") +
                   "\r\n");
    // The session is reset before each read so the previous case's date cannot carry over.
    ResetSession();
    ReadSessionSettings();
    EXPECT_EQ(CheckWorkDate(), c.state) << (c.data ? c.data : "(none)");
  }
}

// Either HTTP variable gives CGI, even when WINDIR is set. SYSTEMROOT alone gives WIN. Empty
// values count as unset, so the last case is DOS.
TEST_F(SessionSettingsTest, RunEnvironmentOrder) {
  struct Case {
    const char* agent;
    const char* accept;
    const char* windir;
    const char* sysroot;
    const char* expected;
  } cases[] = {
      {nullptr, "text/html", "C:\\WINDOWS", nullptr, "CGI"},
      {"Mozilla", nullptr, nullptr, nullptr, "CGI"},
      {nullptr, nullptr, nullptr, "C:\\WINDOWS", "WIN"},
      {nullptr, nullptr, nullptr, nullptr, "DOS"},
      {"", "", "", "", "DOS"},
  };
  for (const Case& c : cases) {
    ScopedEnv a("HTTP_USER_AGENT", c.agent), b("HTTP_ACCEPT", c.accept), w("WINDIR", c.windir),
        r("SYSTEMROOT", c.sysroot);
    ReadSessionSettings();
    EXPECT_EQ(Session().RunEnvironment, c.expected);
  }
}

}  // namespace
}  // namespace qav
