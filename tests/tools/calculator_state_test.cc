/*
 * Checks how a calculator state is written as text, read back and kept in the QAVCALC.TMP file of
 * the session's terminal folder. The text is CRLF lines: a header of column, tape top, display and
 * accumulator; a line whose first field is a flag and whose last is the decimal count; a line of
 * quoted last key and pending operator; then one line per tape slot. Every test points TerminalDir
 * at a fresh temporary folder and resets the session afterwards, so files and settings do not
 * carry over between tests. Worked() builds a state with every item filled, which the round-trip
 * and refusal tests compare against.
 */
#include "tools/calculator_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/session.h"
#include "support/temp_dir.h"
#include "tools/calculator_keys.h"

namespace qav {
namespace {

class CalculatorStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    // Everything saved or loaded in these tests goes to this temporary folder.
    MutableSessionForSettings().TerminalDir = dir_.path();
  }
  void TearDown() override { ResetSession(); }

  // A state with something in every item.
  static CalculatorState Worked() {
    CalculatorState s;
    // Six tape entries come from these keys (12.5 +, 3 =, 15.5, 1 /, 8 *, 2.38 R), which leaves
    // tape_top at 23 - 6 = 17, the accumulator at 1/8 = 0.125, * pending and 2.38 on the display.
    for (char c : std::string("12.5+3=1/8*2.375R")) ApplyCalculatorKey(&s, c);
    // Left from column 1 wraps to the last column, 55, which the first assertion of the round-trip
    // test relies on.
    ApplyCalculatorKey(&s, key::kLeft);
    // F closes with the amount, but its key is still kept as last_key "F".
    ApplyCalculatorKey(&s, 'F');
    return s;
  }
  testing::TempDir dir_;
};

TEST_F(CalculatorStateTest, InitialStateText) {
  const std::string text = CalculatorStateText(CalculatorState{});
  // A fresh state is column 1, tape top 23 (no entry shown), zero display and accumulator, a true
  // flag written as -1, empty quotes for last key and pending, and every tape slot zero with a
  // blank operator.
  std::string expected = "1,23,0,0\r\n-1,0,0,0\r\n\"\",\"\"\r\n";
  for (int i = 0; i < kTapeSlots; ++i) expected += "0,0,0,\" \"\r\n";
  EXPECT_EQ(text, expected);
}

TEST_F(CalculatorStateTest, TextReadsBackWhole) {
  const CalculatorState s = Worked();
  ASSERT_EQ(s.column, kLastCalculatorColumn);
  ASSERT_EQ(s.pending, "*");
  const std::string text = CalculatorStateText(s);
  // These spot-check the header, the key line and the newest tape slot before the whole state is
  // compared after parsing.
  EXPECT_NE(text.find("55,17,2.38,0.125\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"F\",\"*\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2.38,-1,2,\"R\"\r\n"), std::string::npos) << text;
  CalculatorState read;
  ASSERT_TRUE(ParseCalculatorState(text, &read));
  EXPECT_EQ(read, s);

  // The error value of a division by zero is kept too.
  CalculatorState error;
  for (char c : std::string("1/0=")) ApplyCalculatorKey(&error, c);
  ASSERT_TRUE(ParseCalculatorState(CalculatorStateText(error), &read));
  EXPECT_TRUE(read.display.IsError());
  EXPECT_EQ(read, error);
}

TEST_F(CalculatorStateTest, DamagedTextIsRefused) {
  const std::string good = CalculatorStateText(Worked());
  std::vector<std::string> lines;
  // The text is split on CRLF; because it ends with CRLF, the last find lands on the final pair
  // and the loop ends without adding an empty line.
  for (size_t start = 0; start < good.size();) {
    const size_t end = good.find("\r\n", start);
    lines.push_back(good.substr(start, end - start));
    start = end + 2;
  }
  // Rebuilds the text with one line replaced; indexes 0 to 2 are the three header lines and 24 is
  // the newest of the 22 tape slots.
  auto with_line = [&](size_t index, const std::string& line) {
    std::vector<std::string> changed = lines;
    changed[index] = line;
    std::string text;
    for (const auto& l : changed) text += l + "\r\n";
    return text;
  };
  auto joined = [](const std::vector<std::string>& some) {
    std::string text;
    for (const auto& l : some) text += l + "\r\n";
    return text;
  };
  // Together the cases bound the accepted text: column 1 to 55 with no blanks, tape top 2 to 23,
  // plain decimal numbers, flags only -1 or 0, decimals below 16 and not negative, pending "="
  // refused, quoted text closed, and exactly 25 lines.
  struct Case {
    std::string what, text;
  } cases[] = {
      {"empty", ""},
      {"binary", std::string("\0\1\2\3", 4)},
      {"one line short", joined({lines.begin(), lines.end() - 1})},
      {"one line too many", good + "0,0,0,\" \"\r\n"},
      {"column 0", with_line(0, "0,17,2.38,0.125")},
      {"column off the right edge", with_line(0, "56,17,2.38,0.125")},
      {"column far off", with_line(0, "30000,17,2.38,0.125")},
      {"negative column", with_line(0, "-5,17,2.38,0.125")},
      {"column not a number", with_line(0, "x,17,2.38,0.125")},
      {"column with blanks", with_line(0, " 5,17,2.38,0.125")},
      {"tape top 1", with_line(0, "55,1,2.38,0.125")},
      {"tape top 24", with_line(0, "55,24,2.38,0.125")},
      {"display not a number", with_line(0, "55,17,2,38,0.125")},
      {"display in exponent form", with_line(0, "55,17,2.38e0,0.125")},
      {"accumulator missing", with_line(0, "55,17,2.38")},
      {"flag 1", with_line(1, "1,0,-1,2")},
      {"decimals 16", with_line(1, "0,0,-1,16")},
      {"decimals negative", with_line(1, "0,0,-1,-1")},
      {"pending not an operator", with_line(2, "\"F\",\"=\"")},
      {"pending unquoted", with_line(2, "\"F\",*")},
      {"text not closed", with_line(2, "\"F,\"*\"")},
      {"tape operator unknown", with_line(24, "2.38,-1,2,\"Q\"")},
      {"tape operator too long", with_line(24, "2.38,-1,2,\"RR\"")},
      {"tape decimals 99", with_line(24, "2.38,-1,99,\"R\"")},
      {"tape value absurd", with_line(24, "1" + std::string(120, '0') + ",0,0,\" \"")},
  };
  // Each refusal must leave the target state exactly as it was, so a failed parse never half-fills
  // it.
  for (const auto& c : cases) {
    CalculatorState s = Worked();
    EXPECT_FALSE(ParseCalculatorState(c.text, &s)) << c.what;
    EXPECT_EQ(s, Worked()) << "left alone: " << c.what;
  }
  // Lines ended by LF alone, and a last line without its end, still read.
  std::string lf = good;
  // Drops each CR, so every line ends in LF alone.
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  CalculatorState s;
  EXPECT_TRUE(ParseCalculatorState(lf, &s));
  // The good text cut just before its last CRLF.
  EXPECT_TRUE(ParseCalculatorState(good.substr(0, good.size() - 2), &s));
}

TEST_F(CalculatorStateTest, MissingOrDamagedFileGivesTheInitialState) {
  // No file exists yet in the fresh folder.
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
  dir_.Write("QAVCALC.TMP", "");
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
  std::string cut = CalculatorStateText(Worked());
  // Only the first half of a valid text, so too few lines.
  dir_.Write("QAVCALC.TMP", cut.substr(0, cut.size() / 2));
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
  dir_.Write("QAVCALC.TMP", std::string(100000, '7'));
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
}

TEST_F(CalculatorStateTest, SavedStateIsReadBack) {
  ASSERT_TRUE(SaveCalculatorState(Worked()));
  // The file holds exactly what CalculatorStateText produces.
  EXPECT_EQ(dir_.Read("QAVCALC.TMP"), CalculatorStateText(Worked()));
  EXPECT_EQ(LoadCalculatorState(), Worked());
  // Saved again over it: replaced whole.
  ASSERT_TRUE(SaveCalculatorState(CalculatorState{}));
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
}

TEST_F(CalculatorStateTest, MissingTerminalFolderIsCreated) {
  // TERM taken as the folder's name, relative or absolute, one or more
  // levels missing.
  MutableSessionForSettings().TerminalDir = dir_.path() + "xterm-256color\\";
  // The save creates the missing folder, reading the backslashes in TerminalDir as folder
  // separators.
  ASSERT_TRUE(SaveCalculatorState(Worked()));
  EXPECT_EQ(dir_.Read("xterm-256color/QAVCALC.TMP"), CalculatorStateText(Worked()));
  EXPECT_EQ(LoadCalculatorState(), Worked());

  MutableSessionForSettings().TerminalDir = dir_.path() + "a\\b\\c\\";
  ASSERT_TRUE(SaveCalculatorState(Worked()));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "a/b/c/QAVCALC.TMP"));
}

TEST_F(CalculatorStateTest, LinkInPlaceOfTheFileIsNeitherReadNorWrittenThrough) {
  const std::string target = dir_.Write("elsewhere.txt", CalculatorStateText(Worked()));
  // QAVCALC.TMP becomes a symbolic link to a file holding a valid worked state.
  std::filesystem::create_symlink(target, dir_.path() + "QAVCALC.TMP");
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
  // Saving replaces the link with an ordinary file rather than writing into the target.
  ASSERT_TRUE(SaveCalculatorState(CalculatorState{}));
  EXPECT_EQ(dir_.Read("elsewhere.txt"), CalculatorStateText(Worked())) << "target untouched";
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.path() + "QAVCALC.TMP"));
  EXPECT_EQ(LoadCalculatorState(), CalculatorState{});
}

}  // namespace
}  // namespace qav
