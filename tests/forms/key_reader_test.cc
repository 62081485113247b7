/*
 * Checks how ReadKey and KeyWait turn queued headless console events into key codes, clicks and
 * typed text. Each test pushes events onto the headless backend and then reads them back in the
 * same order. Alt-keypad entry, type-ahead and pop-up tools can each replace, add or delay what
 * comes back. Key reader, exit key and colour state is global, so the fixture resets all of it
 * before and after each test.
 */
#include "forms/key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/pop_up_tools.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"

namespace qav {
namespace {

class KeyReaderTest : public ::testing::Test {
 protected:
  // Resetting in both SetUp and TearDown means a test that fails partway cannot leave keys, exit
  // maps or colours behind for the next test.
  void SetUp() override {
    console_ = &StartHeadlessConsole();
    ResetKeyReader();
    ResetExitKeys();
    ResetColours();
  }
  void TearDown() override {
    ResetKeyReader();
    ResetExitKeys();
    ResetColours();
  }
  HeadlessBackend* console_ = nullptr;
};

// Each modifier moves an extended key to its own variant code. Alt is checked before Ctrl, and
// Ctrl before Shift. A modified key with no variant, such as Shift+Right, keeps its plain scan
// code in the high byte.
TEST_F(KeyReaderTest, ModifiedKeysBecomeTheirVariants) {
  struct Case {
    ConsoleEvent event;
    KeyCode expected;
  } cases[] = {
      {ConsoleEvent::Char('a'), 'a'},
      {ConsoleEvent::Char(13), 13},
      {ConsoleEvent::Extended(scan::kF1), 0x3B00},
      {ConsoleEvent::Extended(scan::kF1, kLeftShift), 0x5400},
      {ConsoleEvent::Extended(scan::kF10, kRightShift), 0x5D00},
      {ConsoleEvent::Extended(scan::kF1, kLeftCtrl), 0x5E00},
      {ConsoleEvent::Extended(scan::kF1, kLeftAlt), 0x6800},
      {ConsoleEvent::Extended(scan::kF4, kRightAlt), 0x6B00},
      {ConsoleEvent::Extended(scan::kF11), static_cast<KeyCode>(0x8500)},
      {ConsoleEvent::Extended(scan::kF12, kLeftShift), static_cast<KeyCode>(0x8800)},
      {ConsoleEvent::Extended(scan::kF11, kRightCtrl), static_cast<KeyCode>(0x8900)},
      {ConsoleEvent::Extended(scan::kF12, kLeftAlt), static_cast<KeyCode>(0x8C00)},
      // Alt wins over Ctrl, Ctrl over Shift.
      {ConsoleEvent::Extended(scan::kF2, kLeftAlt | kLeftCtrl), 0x6900},
      {ConsoleEvent::Extended(scan::kF2, kLeftCtrl | kLeftShift), 0x5F00},
      {ConsoleEvent::Extended(scan::kHome, kLeftCtrl), 0x7700},
      {ConsoleEvent::Extended(scan::kRight, kLeftCtrl), 0x7400},
      {ConsoleEvent::Extended(scan::kLeft, kRightCtrl), 0x7300},
      {ConsoleEvent::Extended(scan::kRight, kLeftShift), 0x4D00},
      {ConsoleEvent::Extended(0x12, kLeftAlt), 213},  // Alt+E
      {ConsoleEvent::Extended(0x2D, kLeftAlt), 0x2D00},  // Alt+X, no tool installed
      {ConsoleEvent::Extended(scan::kShiftTab, kLeftShift), 0x0F00},
  };
  // All events are queued before any read, so every ReadKey takes the next event in push order and
  // the cases line up one for one.
  for (const auto& c : cases) console_->Push(c.event);
  for (const auto& c : cases) {
    // The streamed scan and character identify which case failed, because the loop itself gives no
    // index.
    EXPECT_EQ(ReadKey().key, c.expected) << "event scan " << int(c.event.scan) << " char "
                                         << int(c.event.character);
  }
}

TEST_F(KeyReaderTest, AltKeypadEntryReplacesTheNextEvent) {
  // Alt held, keypad 1 3 0 (End, PgDn, Ins with Num Lock off), then a key.
  console_->Push(ConsoleEvent::Extended(scan::kEnd, kLeftAlt));
  // A resize between keypad digits does not break the entry, so 1, 3, 0 still builds 130.
  console_->Push(ConsoleEvent::Resize(80, 25));  // carries no key: skipped
  console_->Push(ConsoleEvent::Extended(scan::kPgDn, kLeftAlt));
  console_->Push(ConsoleEvent::Extended(scan::kIns, kLeftAlt));
  // The finished entry takes the place of this 'x': the read returns 130 and 'x' is never seen.
  console_->Push(ConsoleEvent::Char('x'));
  console_->Push(ConsoleEvent::Char('y'));
  EXPECT_EQ(ReadKey().key, 130);  // é
  EXPECT_EQ(ReadKey().key, 'y');
}

TEST_F(KeyReaderTest, AltKeypadEntryEndsAtAPauseAndWrapsAt256) {
  // 3 0 0 is 300, delivered as 44; nothing follows in time.
  console_->Push(ConsoleEvent::Extended(scan::kPgDn, kLeftAlt));
  console_->Push(ConsoleEvent::Extended(scan::kIns, kLeftAlt));
  console_->Push(ConsoleEvent::Extended(scan::kIns, kLeftAlt));
  // 300 wraps modulo 256 to 44. Because no later key arrives, the entry ends on the pause rather
  // than by replacing an event.
  EXPECT_EQ(ReadKey().key, 44);
  // No read ran the backend dry, so the pause alone ended the entry.
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  // Keypad 5 and 9 are digits too; Alt alone with the cursor block is not
  // an entry when no digit key comes first.
  console_->Push(ConsoleEvent::Extended(scan::kCenter, kLeftAlt));
  console_->Push(ConsoleEvent::Extended(scan::kPgUp, kLeftAlt));
  console_->Push(ConsoleEvent::Char(13));
  // Keypad 5 then 9 builds 59, which replaces the queued Enter.
  EXPECT_EQ(ReadKey().key, 59);
}

TEST_F(KeyReaderTest, TypeAheadComesFirstOneCharacterPerRead) {
  console_->Push(ConsoleEvent::Char('z'));
  // Type-ahead is served before the 'z' already waiting in the console queue.
  SetTypeAhead("1\x82");
  EXPECT_EQ(ReadKey().key, '1');
  // The byte is read as unsigned, so 0x82 comes back as 130 rather than as a negative number.
  EXPECT_EQ(ReadKey().key, 0x82);  // a code page 850 letter, not a negative code
  EXPECT_TRUE(TypeAhead().empty());
  EXPECT_EQ(ReadKey().key, 'z');
}

TEST_F(KeyReaderTest, ClicksAreReportedOnlyWithAMouse) {
  // A click with a mouse present returns key 0 and carries the buttons, row and column.
  console_->Push(ConsoleEvent::Click(5, 10, 1));
  const KeyInput click = ReadKey();
  EXPECT_EQ(click.key, 0);
  EXPECT_EQ(click.buttons, 1);
  EXPECT_EQ(click.row, 5);
  EXPECT_EQ(click.column, 10);
  EXPECT_FALSE(console_->MouseReporting()) << "reporting stays off between waits";

  console_->Push(ConsoleEvent::Wheel(1));  // neither key nor click
  console_->Push(ConsoleEvent::Click(5, 10, 1));
  // The wheel event is skipped. KeyWait packs the click as column × 256 + buttons × 64 + row.
  EXPECT_EQ(KeyWait(), 2629);  // 10 × 256 + 1 × 64 + 5
  console_->Push(ConsoleEvent::Click(25, 80, 2));
  // 80 × 256 + 2 × 64 + 25 = 20633.
  EXPECT_EQ(KeyWait(), 80 * 256 + 2 * 64 + 25);

  // Without a mouse the click is dropped and the wait goes on to the next key.
  ResetKeyReader();
  console_->SetMousePresent(false);
  console_->Push(ConsoleEvent::Click(5, 10, 1));
  console_->Push(ConsoleEvent::Char('k'));
  EXPECT_EQ(KeyWait(), 'k');
  EXPECT_FALSE(console_->MouseReporting());
}

TEST_F(KeyReaderTest, MouseReportingIsOnOnlyWhileAKeyIsAwaited) {
  std::vector<bool> reporting_in_tool;
  // The calculator records whether reporting was on while it ran. It should be off, because the
  // tool runs outside the key wait.
  InstallPopUpTools({.calculator = [&] {
                       reporting_in_tool.push_back(console_->MouseReporting());
                       return std::string();
                     },
                     .calendar = {}});
  console_->Push(ConsoleEvent::Extended(0x2D, kLeftAlt));
  ReadKey();
  EXPECT_EQ(reporting_in_tool, std::vector<bool>{false});
  EXPECT_FALSE(console_->MouseReporting());
}

// The calculator runs inside the outer ReadKey. Its own exit keys and colour are undone when it
// returns, and its result "15" is typed before the queued 'x'. The second Alt+X is read inside the
// tool as a plain 0x2D00, so calls stays at 1.
TEST_F(KeyReaderTest, PopUpResultIsTypedAndTheWaitsStateComesBack) {
  // The interrupted wait: a field edit with its keys saved once already.
  SetExitKeys("+ea", "d,1b");
  SetExitKeys("h", "");
  SetColour("+u");
  const int16_t colour = CurrentColour();
  int calls = 0;
  InstallPopUpTools({.calculator =
                         [&] {
                           ++calls;
                           EXPECT_TRUE(CalculatorOpen());
                           // A tool sets its own keys and colour and restores
                           // into the one save slot: the edit's caller's map.
                           SetExitKeys("+ea", "4800");
                           SetExitKeys("-v", "");
                           SetColour("+rh");
                           EXPECT_EQ(ReadKey().key, 0x2D00);  // Alt+X inside: no second calculator
                           return std::string("15");
                         },
                     .calendar = {}});
  console_->Push(ConsoleEvent::Extended(0x2D, kLeftAlt));
  console_->Push(ConsoleEvent::Extended(0x2D, kLeftAlt));
  console_->Push(ConsoleEvent::Char('x'));

  EXPECT_EQ(ReadKey().key, 0x2D00);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(CalculatorOpen());
  KeyCode reported = 0;
  EXPECT_TRUE(FindExitKey(13, &reported));
  // The key the tool added is gone, while the edit's key 13 is still found.
  EXPECT_FALSE(FindExitKey(0x4800, &reported));
  EXPECT_EQ(EchoChar(), 'X');
  EXPECT_EQ(CurrentColour(), colour);
  EXPECT_EQ(ColourStackDepth(), 1u);
  SetExitKeys("-", "");
  EXPECT_TRUE(ExitKeyMap().empty()) << "the save slot still holds the map before the edit";

  EXPECT_EQ(ReadKey().key, '1');
  EXPECT_EQ(ReadKey().key, '5');
  EXPECT_EQ(ReadKey().key, 'x');
}

// Alt+C runs the calendar and its text goes into the type-ahead. Alt+Shift+X still opens the
// calculator, because Alt wins over Shift. The calculator's empty result adds nothing.
TEST_F(KeyReaderTest, CalendarAndCalculatorOpenOnTheirKeys) {
  std::string opened;
  InstallPopUpTools({.calculator = [&] { opened += "X"; return std::string(); },
                     .calendar = [&] { opened += "C"; return std::string("3/4/2024  "); }});
  console_->Push(ConsoleEvent::Extended(0x2E, kLeftAlt));
  EXPECT_EQ(ReadKey().key, 0x2E00);
  EXPECT_EQ(TypeAhead(), "3/4/2024  ");
  SetTypeAhead("");
  console_->Push(ConsoleEvent::Extended(0x2D, kLeftAlt | kLeftShift));
  ReadKey();
  EXPECT_EQ(opened, "CX");
  EXPECT_TRUE(TypeAhead().empty());
}

}  // namespace
}  // namespace qav
