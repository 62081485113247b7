/*
 * Checks that the pop-up tools installed for the program open on their hotkeys during a key read,
 * type their result into the type-ahead buffer and close. ReadKey still returns the hotkey itself,
 * and the typed text comes out on the reads that follow. The tools do not open inside themselves,
 * and Esc closes a tool without typing anything.
 */
#include "tools/pop_up_install.h"

#include <gtest/gtest.h>

#include "forms/key_reader.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "tools/tools_fixture.h"
#include "util/dates.h"
#include "util/number_mask.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

// The terminal folder and the work date must be set before the tools are installed; the Alt+C
// result is built from this work date.
class PopUpInstallTest : public testing::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    SessionValues& s = MutableSessionForSettings();
    s.TerminalDir = dir_.path();
    s.WorkDate = PackDigits("20240403");
    InstallPopUpToolsOfProgram();
  }
};

// "12+3=" computes, "F" finishes and types the result. The buffer is cleared so the Alt+C text is
// checked on its own.
TEST_F(PopUpInstallTest, AltXAndAltCTypeTheToolsResults) {
  console_->PushKey(key::kAltX);
  console_->PushText("12+3=F");
  EXPECT_EQ(ReadKey().key, key::kAltX);
  EXPECT_EQ(TypeAhead(), "1500");
  EXPECT_FALSE(CalculatorOpen());
  SetTypeAhead("");

  console_->PushKey(key::kAltC);
  // Right moves the work date 3/4/2024 on by one day, which gives "4/4/2024  ".
  console_->PushKey(key::kRight);
  console_->PushText("F");
  EXPECT_EQ(ReadKey().key, key::kAltC);
  EXPECT_EQ(TypeAhead(), "4/4/2024  ");
  // The type-ahead text feeds the next reads, so the first character of the typed date comes back
  // from ReadKey.
  EXPECT_EQ(ReadKey().key, '4');
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(PopUpInstallTest, EscTypesNothingAndNoToolOpensInsideItself) {
  // Alt+X inside the calculator is an ignored key there.
  console_->PushKey(key::kAltX);
  console_->PushText("7");
  console_->PushKey(key::kAltX);
  console_->PushText("F");
  EXPECT_EQ(ReadKey().key, key::kAltX);
  EXPECT_EQ(TypeAhead(), "700");
  SetTypeAhead("");

  // A second Alt+C must not open a second window, otherwise the single Esc would leave one window
  // open and 'z' would not be read next.
  console_->PushKey(key::kAltC);
  console_->PushKey(key::kAltC);
  console_->PushKey(key::kEsc);
  console_->PushText("z");
  EXPECT_EQ(ReadKey().key, key::kAltC);
  EXPECT_EQ(TypeAhead(), "");
  EXPECT_EQ(ReadKey().key, 'z');
  // No read ran past the keys pushed, so every key was consumed where the test expects.
  EXPECT_EQ(console_->ExhaustedReads(), 0);
}

}  // namespace
}  // namespace qav
