/*
 * Drives the whole calculator pop-up through queued keys and checks the screen it draws, the
 * amount it returns and the state it leaves in TERM/QAVCALC.TMP. Keys() and Key() queue input
 * before RunCalculator() runs. Each Shot() queues a key that reaches the calendar hook installed
 * in SetUp, and that hook records the screen, so shots_ holds one picture per Shot() in key order.
 * The window is 26 columns wide and grows upward from row 25: the frame bottom, the display row,
 * the tee, and above it one row per shown tape slot. Each test also checks that the patterned
 * screen from before opening comes back unchanged.
 */
#include "tools/calculator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/key_reader.h"
#include "forms/pop_up_tools.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "tools/calculator_state.h"
#include "tools/screen_probe.h"
#include "tools/tools_fixture.h"
#include "util/number_mask.h"

namespace qav {
namespace {

using testing::ScreenShot;

// These are the frame rows of the window: 24 repeated fill cells between two end cells, 26 in all,
// the same width that Strip() reads.
const std::string kHorizontal24(24, '\xC4');
const std::string kTop = "\xDA" + kHorizontal24 + "\xBF";
const std::string kTee = "\xC3" + kHorizontal24 + "\xB4";
const std::string kBottom = "\xC0" + kHorizontal24 + "\xD9";

// Pads on the left up to width cells; text must not be longer than width.
std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width - text.size(), ' ') + text;
}
// A tape line and the display line, with the number as the default
// settings show it ("1.234'5").
std::string TapeLine(const std::string& number, char op) {
  // The result is 1 + 22 + 1 + 1 + 1 = 26 cells, the window's width.
  return "\xB3" + RightAligned(number, 22) + " " + op + "\xB3";
}
std::string DisplayLine(const std::string& number) {
  // The display row has two blanks where a tape line has a space and an operator.
  return "\xB3" + RightAligned(number, 22) + "  \xB3";
}

class CalculatorTest : public testing::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    SessionValues& s = MutableSessionForSettings();
    // The state file goes to a TERM subfolder that does not exist yet, so the first save must
    // create it.
    s.TerminalDir = dir_.path() + "TERM\\";
    // Five colour pairs (foreground, background); pair 1, 7 on 0, is the one the window is drawn
    // in.
    s.ColourTable = {{{15, 0}, {7, 0}, {0, 7}, {0, 7}, {14, 1}}};
    // Only the calendar hook is set: it records the screen and returns no text, and the calculator
    // then reads the keys queued after it.
    InstallPopUpTools({.calculator = {}, .calendar = [this] {
                         shots_.push_back(testing::TakeScreenShot());
                         return std::string();
                       }});
    testing::FillScreenWithPattern();
    // This baseline is what every test compares against, to show that the calculator puts back
    // what it covered.
    before_ = testing::TakeScreenShot();
  }
  // The screen as it is when the calculator reads its next key.
  void Shot() { console_->Push(ConsoleEvent::Extended(0x2E, kLeftAlt)); }

  // The calculator's 26 columns of a row.
  static std::string Strip(const ScreenShot& shot, int row, int column = 1) {
    // Reads columns column to column + 25 inclusive, the 26 cells of the window.
    return shot.Text(row, column, column + 25);
  }
  // Every cell of the rows outside [first_row, 25] x [column, column + 25]
  // as it was before the calculator opened.
  void ExpectUntouchedOutside(const ScreenShot& shot, int first_row, int column) {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        // Skips the window's rectangle; every other cell must match the baseline.
        if (r >= first_row && c >= column && c <= column + 25) continue;
        ASSERT_EQ(shot.At(r, c), before_.At(r, c)) << "row " << r << " column " << c;
      }
    }
  }

  std::vector<ScreenShot> shots_;
  ScreenShot before_;
};

TEST_F(CalculatorTest, FirstOpeningShowsTheEmptyCalculatorAtColumnOne) {
  Shot();
  Key(key::kEsc);
  // Esc returns no amount.
  EXPECT_EQ(RunCalculator(), "");
  ASSERT_EQ(shots_.size(), 1u);
  const ScreenShot& shot = shots_[0];
  EXPECT_EQ(Strip(shot, 23), kTop);
  EXPECT_EQ(Strip(shot, 24), DisplayLine("0"));
  EXPECT_EQ(Strip(shot, 25), kBottom);
  // With an empty tape the window is three rows, 23 to 25, with its top frame directly above the
  // display.
  ExpectUntouchedOutside(shot, 23, 1);
  // Drawn in the normal colour (pair 1: 7 on 0).
  for (int r = 23; r <= 25; ++r) {
    for (int c = 1; c <= 26; ++c) EXPECT_EQ(shot.At(r, c).attribute, 7) << r << "," << c;
  }
  // After closing, the whole screen matches the baseline again.
  EXPECT_EQ(testing::TakeScreenShot(), before_) << "the screen comes back, cursor included";
}

TEST_F(CalculatorTest, TotalShowsOnTheTapeAndFReturnsHundredths) {
  Keys("12+3=");
  Shot();
  Keys("F");
  // F hands back the result in hundredths, so 15 becomes 1500.
  EXPECT_EQ(RunCalculator(), "1500");
  ASSERT_EQ(shots_.size(), 1u);
  const ScreenShot& shot = shots_[0];
  const std::vector<std::string> expected = {
      kTop,                 // row 19
      TapeLine("12", '+'),  // slot 20
      TapeLine("3", '='),   // slot 21
      TapeLine("15", ' '),  // slot 22
      kTee,                 // row 23
      DisplayLine("15"),    // row 24
      kBottom,              // row 25
  };
  // Three tape entries leave tape_top at 23 - 3 = 20; slot i is drawn on row i, and the top frame
  // sits one row above the first shown slot, here row 19.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Strip(shot, 19 + i), expected[i]) << "row " << 19 + i;
  ExpectUntouchedOutside(shot, 19, 1);
  EXPECT_EQ(testing::TakeScreenShot(), before_);
}

TEST_F(CalculatorTest, DisplayFollowsEntryAndBackspace) {
  Keys("12.5");
  Shot();
  for (int i = 0; i < 3; ++i) {
    Key(key::kBackspace);
    Shot();
  }
  Keys("234567.89");
  Shot();
  Key(key::kEsc);
  RunCalculator();
  ASSERT_EQ(shots_.size(), 5u);
  EXPECT_EQ(Strip(shots_[0], 24), DisplayLine("12'5"));
  EXPECT_EQ(Strip(shots_[1], 24), DisplayLine("12'")) << "the point stays";
  EXPECT_EQ(Strip(shots_[2], 24), DisplayLine("12"));
  EXPECT_EQ(Strip(shots_[3], 24), DisplayLine("1"));
  // 12'5 backspaced down to 1, then 234567.89 typed, gives 1234567.89, grouped in thousands.
  EXPECT_EQ(Strip(shots_[4], 24), DisplayLine("1.234.567'89"));
}

TEST_F(CalculatorTest, PercentageAndRoundingOnTheDisplay) {
  struct Case {
    std::string keys, shown;
  } cases[] = {
      {"200+10%", "20"},   {"200+10%=", "220"}, {"50*10%", "0'1"},   {"50*10%=", "5"},
      {"2.125R", "2'12"},  {"2.375R", "2'38"},  {"2.126R", "2'13"},  {"2.126TR", "-2'12"},
      {"5T", "-5"},        {"1/0=", std::string(22, '!')},
  };
  for (const auto& c : cases) {
    // Each case starts from the initial state; otherwise the state saved at the previous Esc would
    // carry on.
    std::filesystem::remove(dir_.path() + "TERM/QAVCALC.TMP");
    shots_.clear();
    Keys(c.keys);
    Shot();
    Key(key::kEsc);
    RunCalculator();
    ASSERT_EQ(shots_.size(), 1u) << c.keys;
    // A negative number takes the sign position at the left of the picture.
    std::string shown = RightAligned(c.shown, 22);
    // For example, -2'12 becomes '-', then 17 blanks, then 2'12, which is 22 cells in all.
    if (c.shown[0] == '-') shown = "-" + RightAligned(c.shown.substr(1), 21);
    EXPECT_EQ(Strip(shots_[0], 24), "\xB3" + shown + "  \xB3") << c.keys;
  }
}

TEST_F(CalculatorTest, AmountsComeBackAsTyped) {
  struct Case {
    std::string keys, result;
  } cases[] = {
      {"5TF", "500"}, {"0.29F", "29"}, {"1.005F", "100.5"}, {"1234.56f", "123456"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_.path() + "TERM/QAVCALC.TMP");
    Keys(c.keys);
    // Amounts are hundredths without a sign, so 5T gives 500 and 1.005 gives 100.5.
    EXPECT_EQ(RunCalculator(), c.result) << c.keys;
  }
  // The entry left open goes on at the next opening.
  Keys("7");
  // No file is removed here, so the 1234.56 entry left by the last case goes on: 7 makes it
  // 1234.567, which Alt+F returns as 123456.7 hundredths.
  Key(key::kAltF);
  EXPECT_EQ(RunCalculator(), "123456.7") << "1234.567";
}

TEST_F(CalculatorTest, ClearingThreeTimesEmptiesTheTapeArea) {
  Keys("12+3");
  // The first C clears only the entry, showing the running 12 with + still pending.
  Keys("C");
  Shot();
  Keys("C");
  Shot();
  // The third C empties the tape, and the calculator is redrawn three rows high, so the rows it
  // covered come back.
  Keys("C");
  Shot();
  Key(key::kEsc);
  RunCalculator();
  ASSERT_EQ(shots_.size(), 3u);
  EXPECT_EQ(Strip(shots_[0], 24), DisplayLine("12")) << "the entry is cleared";
  EXPECT_EQ(Strip(shots_[0], 22), TapeLine("12", '+'));
  EXPECT_EQ(Strip(shots_[1], 24), DisplayLine("0")) << "everything is cleared";
  EXPECT_EQ(Strip(shots_[1], 22), TapeLine("12", '+')) << "the tape stays";
  // The tape area shows what was under the calculator again.
  EXPECT_EQ(Strip(shots_[2], 23), kTop);
  EXPECT_EQ(Strip(shots_[2], 24), DisplayLine("0"));
  ExpectUntouchedOutside(shots_[2], 23, 1);
  EXPECT_EQ(testing::TakeScreenShot(), before_);
}

TEST_F(CalculatorTest, MovesWrapAroundTheScreen) {
  Keys("7+");
  // One tape entry makes tape_top 22, so the window spans rows 21 to 25.
  Key(key::kLeft);
  Shot();
  Key(key::kRight);
  Shot();
  Key(key::kCtrlRight);
  Shot();
  Key(key::kEsc);
  RunCalculator();
  ASSERT_EQ(shots_.size(), 3u);
  // Left at column 1: columns 55 to 80; the strip at column 1 is put back.
  EXPECT_EQ(Strip(shots_[0], 21, 55), kTop);
  EXPECT_EQ(Strip(shots_[0], 22, 55), TapeLine("7", '+'));
  EXPECT_EQ(Strip(shots_[0], 24, 55), DisplayLine("7"));
  EXPECT_EQ(Strip(shots_[0], 25, 55), kBottom);
  // The strip at column 1 must show the baseline again.
  ExpectUntouchedOutside(shots_[0], 21, 55);
  // Right with the right edge on column 80: back to column 1.
  EXPECT_EQ(Strip(shots_[1], 22, 1), TapeLine("7", '+'));
  ExpectUntouchedOutside(shots_[1], 21, 1);
  // Ctrl+Right moves one column, to column 2.
  EXPECT_EQ(Strip(shots_[2], 22, 2), TapeLine("7", '+'));
  ExpectUntouchedOutside(shots_[2], 21, 2);
  EXPECT_EQ(testing::TakeScreenShot(), before_);
}

TEST_F(CalculatorTest, NextOpeningShowsWhatEscLeft) {
  Keys("12+3=4");
  Key(key::kLeft);
  // Esc saves the state: column 55, three tape entries and the open entry 4.
  Key(key::kEsc);
  EXPECT_EQ(RunCalculator(), "");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "TERM/QAVCALC.TMP"))
      << "the terminal's folder is created";

  Shot();
  Keys("+");
  Shot();
  Key(key::kEsc);
  RunCalculator();
  ASSERT_EQ(shots_.size(), 2u);
  // The calculator reopens where Esc left it, with the tape from row 19 down.
  EXPECT_EQ(Strip(shots_[0], 19, 55), kTop);
  EXPECT_EQ(Strip(shots_[0], 20, 55), TapeLine("12", '+'));
  EXPECT_EQ(Strip(shots_[0], 21, 55), TapeLine("3", '='));
  EXPECT_EQ(Strip(shots_[0], 22, 55), TapeLine("15", ' '));
  EXPECT_EQ(Strip(shots_[0], 24, 55), DisplayLine("4")) << "the entry goes on";
  ExpectUntouchedOutside(shots_[0], 19, 55);
  EXPECT_EQ(Strip(shots_[1], 24, 55), DisplayLine("4"));
  EXPECT_EQ(Strip(shots_[1], 22, 55), TapeLine("4", '+'));
  // The + recorded 4 + as a fourth entry, so the top frame moved up to row 18.
  EXPECT_EQ(Strip(shots_[1], 18, 55), kTop);
}

TEST_F(CalculatorTest, DamagedStateFileOpensTheInitialCalculator) {
  for (const std::string& damaged :
       std::vector<std::string>{"99,2,1,1\r\n", "garbage", std::string(30, '\n')}) {
    dir_.Write("TERM/QAVCALC.TMP", damaged);
    shots_.clear();
    Shot();
    Key(key::kEsc);
    EXPECT_EQ(RunCalculator(), "");
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_EQ(Strip(shots_[0], 23), kTop);
    EXPECT_EQ(Strip(shots_[0], 24), DisplayLine("0"));
    ExpectUntouchedOutside(shots_[0], 23, 1);
    CalculatorState rewritten;
    rewritten.last_key = "1b";  // Esc
    // On exit the calculator saves the initial state with Esc as last key, replacing the damaged
    // file whole.
    EXPECT_EQ(LoadCalculatorState(), rewritten) << "rewritten whole";
  }
}

TEST_F(CalculatorTest, FullTapeReachesTheTopRow) {
  // 25 entries of i +; the tape keeps the newest 22 (4 to 25) in slots 1 to 22, and tape_top stops
  // at 2.
  for (int i = 1; i <= 25; ++i) Keys(std::to_string(i) + "+");
  Shot();
  Key(key::kEsc);
  RunCalculator();
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_EQ(Strip(shots_[0], 1), kTop);
  EXPECT_EQ(Strip(shots_[0], 2), TapeLine("5", '+')) << "slot 2; slot 1 is never shown";
  EXPECT_EQ(Strip(shots_[0], 22), TapeLine("25", '+'));
  // The running total is 1 + 2 + ... + 25 = 25 × 26 / 2 = 325.
  EXPECT_EQ(Strip(shots_[0], 24), DisplayLine("325"));
}

TEST_F(CalculatorTest, KeysColourAndCursorOfTheCallerComeBack) {
  // The caller's exit keys, colour and cursor shape are set before the run, and all must come back
  // afterwards.
  SetExitKeys("ea", "d,1b");
  SetColour("+u");
  SetCursorShape(CursorShape::kFull);
  const std::vector<ExitKey> keys = ExitKeyMap();
  Keys("1+");
  Key(key::kEsc);
  RunCalculator();
  EXPECT_EQ(ExitKeyMap().size(), keys.size());
  KeyCode reported = 0;
  // A key from the caller's map is still found, the colour stack is back to one level, and no
  // window is left open.
  EXPECT_TRUE(FindExitKey(13, &reported));
  EXPECT_EQ(CurrentColour(), 4);
  EXPECT_EQ(ColourStackDepth(), 1u);
  EXPECT_EQ(GetCursorShape(), CursorShape::kFull);
  EXPECT_EQ(WindowDepth(), 0);
}

}  // namespace
}  // namespace qav
