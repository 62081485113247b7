/*
 * Tests of EditField that run on a headless console. Each test queues keys, clicks or Alt+X probes
 * on the console, sets exit keys and options, then calls Edit(). It checks the FieldEdit that
 * comes back (text, position, end key) and the screen cells that are left. SetUp and TearDown
 * clear the global state of the key reader, exit keys, colours, field editor, text helpers,
 * windows and session, because that state outlives a single edit. The probe is a pop-up tool. It
 * lets a test see the cursor, colour, text and screen in the middle of an edit without ending it.
 */
#include "forms/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/key_reader.h"
#include "forms/pop_up_tools.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/system.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "util/text.h"

namespace qav {
namespace {

// The attributes are background times 16 plus foreground, using the colour table set in SetUp.
// Entry 0 {15, 0} gives 15, and entry 4 {14, 1} gives 14 + 16 = 30.
constexpr uint8_t kValueAttr = 15;       // pair 0 ("h"): 15 on 0
constexpr uint8_t kInputAttr = 14 + 16;  // pair 4 ("u"): 14 on 1
// These bytes sit in the cells on each side of an option's description. For "No" at column 10,
// they are at columns 9 and 12.
constexpr uint8_t kLeftMarker = 0x11;    // drawn as ◄
constexpr uint8_t kRightMarker = 0x10;   // drawn as ►

// What the operator sees while the editor waits for a key.
struct Probe {
  // The cursor's place as CursorRow and CursorColumn report it at the moment of the probe.
  int row, column;
  CursorShape shape;
  // An index into the session's colour table. It is 4 while a field is being edited.
  int16_t colour;
  std::string text;    // the edit's text at that moment
  // Taken as ScreenRowText(5).substr(9). Columns are 1-based, so this string starts at column 10,
  // where Edit() puts its field by default.
  std::string screen;  // the field's row from its column on
};

class FieldEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // StartHeadlessConsole gives a fresh screen and an empty event script. Tests that loop call it
    // again, so each case starts blank.
    console_ = &StartHeadlessConsole();
    ResetAll();
    ResetSession();
    MutableSessionForSettings().WorkDir = dir_.path();
    // Five pairs, indices 0 to 4. Pair 4 is the input colour that the probes expect while editing.
    MutableSessionForSettings().ColourTable = {{{15, 0}, {7, 0}, {0, 7}, {1, 7}, {14, 1}}};
    UseProcessClipboardOnly(true);
    // Starts every test with an empty clipboard, so the paste and copy cases see only what they
    // write.
    WriteClipboard("");
    // The toggle lives outside any single edit (see InsertTogglesTheSystemModeAndTheCursorShape),
    // so each test starts in overwrite mode.
    SetInsertToggle(false);
  }
  void TearDown() override {
    ResetAll();
    ResetSession();
    UseProcessClipboardOnly(false);
  }
  static void ResetAll() {
    ResetKeyReader();
    ResetExitKeys();
    ResetColours();
    ResetFieldEditor();
    ResetTextHelpers();
    ResetWindows();
  }

  // Keys are read in the order they are pushed. Mixing Keys and ProbeKey calls decides when each
  // probe fires.
  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) console_->PushKey(k);
  }
  // Row and column are screen coordinates. Inside a window the editor translates them (see
  // ClicksCountInWindowCoordinates).
  void Click(int row, int column) { console_->Push(ConsoleEvent::Click(row, column)); }

  // Edits `text` at (5, 10) of the screen; the script then runs out, which
  // reads as Esc.
  FieldEdit Edit(std::string text, int position, int line_width = 0, int row = 5,
                 int column = 10) {
    FieldEdit e;
    e.row = static_cast<int16_t>(row);
    e.column = static_cast<int16_t>(column);
    // 0 makes a single-line field. A width of 20 splits a 60-character text into three screen
    // lines. A row and column of 0 place the field at the cursor.
    e.line_width = static_cast<int16_t>(line_width);
    e.text = std::move(text);
    e.position = static_cast<int16_t>(position);
    // The probe reads the text through edit_ while EditField runs. It is cleared afterwards
    // because e is a local that is returned by value.
    edit_ = &e;
    EditField(&e);
    edit_ = nullptr;
    return e;
  }

  // Alt+X opens a "calculator" that records the screen; the edit goes on
  // (the exit map in force must not hold Alt+X).
  void InstallProbe() {
    // The second entry is left empty. The first returns an empty string, so nothing is typed into
    // the field; compare the "15" in CalculatorResultIsTypedAndTheFieldKeepsItsExitKeys.
    InstallPopUpTools({[this] {
                         probes_.push_back({CursorRow(), CursorColumn(), GetCursorShape(),
                                            CurrentColour(), edit_ ? edit_->text : "",
                                            ScreenRowText(5).substr(9)});
                         return std::string();
                       },
                       {}});
  }
  // Pushed with the left Alt modifier so that it reaches the pop-up tool and not the field.
  void ProbeKey() { console_->PushKey(key::kAltX, kLeftAlt); }

  static std::string ScreenText(int row, int column, int count) {
    // Columns are 1-based. For example, ScreenText(5, 10, 3) returns substr(9, 3) of row 5.
    return ScreenRowText(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
  }

  // Reassigned inside loops when a case needs a fresh console.
  HeadlessBackend* console_ = nullptr;
  testing::TempDir dir_;
  FieldEdit* edit_ = nullptr;
  // One entry for each Alt+X, in the order the probes fired.
  std::vector<Probe> probes_;
};

// Keys that change the text or the cursor and let the edit go on; the
// script then runs out (Esc), which ends it through the empty exit map.
TEST_F(FieldEditorTest, EditingKeysOfAPlainField) {
  // Positions are 1-based. Text length + 1 is the cell just after the text, as with 4 for "abc".
  struct Case {
    const char* name;
    std::string text;
    int position;
    bool insert;
    std::vector<KeyCode> keys;
    std::string want_text;
    int want_position;
  } cases[] = {
      {"typing at the end changes nothing", "abc", 4, false, {'x'}, "abc", 4},
      {"typing at the end, insert mode", "abc  ", 6, true, {'x'}, "abc  ", 6},
      {"insert into a full text", "abcde", 2, true, {'x'}, "abcde", 2},
      {"insert shifts right, last blank drops", "abc  ", 2, true, {'x', 'y'}, "axybc", 4},
      {"overwrite", "abc", 2, false, {'x'}, "axc", 3},
      {"overwrite of the last character", "abc", 3, false, {'x', 'y'}, "abx", 4},
      {"characters above 127 are typed", "abc", 1, false, {164, 254}, "\xA4\xFE" "c", 3},
      {"backspace deletes before the cursor", "abcde", 3, false, {8}, "acde ", 2},
      {"backspace at position 1", "abcde", 1, false, {8}, "abcde", 1},
      {"del deletes at the cursor", "abcde", 2, false, {key::kDel}, "acde ", 2},
      {"del at the end", "abcde", 6, false, {key::kDel}, "abcde", 6},
      {"end goes after the last non-blank", "abc  ", 1, false, {key::kEnd}, "abc  ", 4},
      {"end in a blank text", "     ", 4, false, {key::kEnd}, "     ", 1},
      {"home", "abc", 3, false, {key::kHome}, "abc", 1},
      {"left stops at 1", "abc", 2, false, {key::kLeft, key::kLeft}, "abc", 1},
      {"right stops at the end", "abc", 3, false, {key::kRight, key::kRight}, "abc", 4},
      {"ctrl+y clears", "abc", 3, false, {key::kCtrlY}, "   ", 1},
      {"ctrl+home clears", "abc", 3, false, {key::kCtrlHome}, "   ", 1},
      {"ctrl+left from the end to the word", " abc", 5, false, {key::kCtrlLeft}, " abc", 2},
      {"ctrl+left skips separators first", "ab, cd", 5, false, {key::kCtrlLeft}, "ab, cd", 1},
      {"ctrl+left inside a word", "abc def", 6, false, {key::kCtrlLeft}, "abc def", 5},
      {"ctrl+left over separators only", "  ab", 3, false, {key::kCtrlLeft}, "  ab", 1},
      {"ctrl+right to the next word", "ab, cd", 1, false, {key::kCtrlRight}, "ab, cd", 5},
      {"ctrl+right without a next word", "ab  ", 1, false, {key::kCtrlRight}, "ab  ", 5},
      {"position below 1 is clamped", "abc", -3, false, {}, "abc", 1},
      {"position past the end is clamped", "abc", 99, false, {}, "abc", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console_ = &StartHeadlessConsole();
    ResetKeyReader();
    // With an empty map, the editing keys below are handled by the editor and never reach the exit
    // test.
    SetExitKeys("e", "");
    SetInsertToggle(c.insert);
    for (KeyCode k : c.keys) console_->PushKey(k);
    const FieldEdit e = Edit(c.text, c.position);
    EXPECT_EQ(e.text, c.want_text);
    EXPECT_EQ(e.position, c.want_position);
    EXPECT_EQ(e.key, key::kEsc);
    // Every scripted key was read, so none of them ended the edit early.
    EXPECT_EQ(console_->Pending(), 0u);
  }
}

TEST_F(FieldEditorTest, MultiLineFieldMovesByLines) {
  // Sixty characters at width 20 make three lines: positions 1–20, 21–40 and 41–60. Position 61 is
  // the cell after the text.
  const std::string text(60, 'a');
  struct Case {
    int position;
    KeyCode key;
    int want_position;
    KeyCode want_key;  // Esc: the edit went on until the script ran out
  } cases[] = {
      {5, key::kDown, 25, key::kEsc},
      {41, key::kDown, 61, key::kEsc},
      {45, key::kDown, 45, key::kDown},
      {25, key::kUp, 5, key::kEsc},
      {5, key::kUp, 5, key::kUp},
      {25, key::kShiftTab, 5, key::kEsc},  // Shift+Tab moves up inside the field
      {5, key::kShiftTab, 5, key::kUp},    // and leaves it as Up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ResetKeyReader();
    // The map in force lets Up and Down end the edit when they cannot move.
    SetExitKeys("ea", "1b,4800,5000");
    console_->PushKey(c.key);
    const FieldEdit e = Edit(text, c.position, 20);
    EXPECT_EQ(e.position, c.want_position);
    EXPECT_EQ(e.key, c.want_key);
  }
}

TEST_F(FieldEditorTest, EndTestTranslatesAndLooksUpTheExitMap) {
  // "1b=1": should the key not end the edit, the script's end does, as 1.
  struct Case {
    const char* map;
    std::vector<KeyCode> keys;
    KeyCode want;
  } cases[] = {
      {"", {key::kF2}, key::kF2},             // empty map: any key ends
      {"", {127}, 127},                       // not printable
      {"d,1b=1", {key::kTab}, key::kEnter},   // Tab is Enter
      {"d,4f00,1b=1", {key::kEnter}, key::kEnd},  // Enter is End when End ends
      {"d,4f00,1b=1", {key::kTab}, key::kEnd},
      {"4800,1b=1", {key::kShiftTab}, key::kUp},  // at position 1
      {"1b", {key::kCtrlF4}, key::kEsc},
      {"1b", {key::kAltF4}, key::kEsc},
      {"1b=4f00", {key::kEsc}, key::kEnd},    // reported as the map says
      {"d", {key::kF2, key::kEsc, key::kEnter}, key::kEnter},  // others ignored
      {"4b00,d,1b=1", {key::kLeft, key::kEnter}, key::kEnter},  // handled keys go on
      // F11 is negative as a 16-bit code, and still no click.
      {"d,1b=1", {key::kF11, key::kEnter}, key::kEnter},
      {"8500,1b=1", {key::kF11}, key::kF11},
      {"7300,1b=1", {key::kCtrlLeft}, key::kCtrlLeft},  // at position 1
      {"7400,1b=1", {key::kEnd, key::kCtrlRight}, key::kCtrlRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    ResetKeyReader();
    SetExitKeys("ea", c.map);
    for (KeyCode k : c.keys) console_->PushKey(k);
    const FieldEdit e = Edit("abc", 1);
    EXPECT_EQ(e.key, c.want);
    EXPECT_EQ(console_->Pending(), 0u);
    // Checks that the end key came from the script and not from the script running out.
    EXPECT_EQ(console_->ExhaustedReads(), 0);
  }
}

TEST_F(FieldEditorTest, DrawsInTheInputColourAndEndsInTheValueColour) {
  SetExitKeys("ea", "1b");
  InstallProbe();
  ProbeKey();
  const FieldEdit e = Edit("abc", 2);
  ASSERT_EQ(probes_.size(), 1u);
  // During the edit the current colour is table entry 4. After it, colour 0 and attribute 15 are
  // restored.
  EXPECT_EQ(probes_[0].colour, 4);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(ReadCell(5, 10 + c).character, "abc"[c]);
    EXPECT_EQ(ReadCell(5, 10 + c).attribute, kInputAttr);
  }
  EXPECT_EQ(ReadCell(5, 13).character, ' ');  // nothing past the text
  EXPECT_EQ(CurrentColour(), 0);
  EXPECT_EQ(TextAttribute(), kValueAttr);
  EXPECT_EQ(GetCursorShape(), CursorShape::kHidden);
  EXPECT_EQ(CursorRow(), 5);  // left at the field's start
  EXPECT_EQ(CursorColumn(), 10);
}

TEST_F(FieldEditorTest, MultiLineFieldIsDrawnLineByLine) {
  std::string text;
  for (int i = 0; i < 50; ++i) text.push_back(static_cast<char>('A' + i % 26));
  // Fifty letters at width 20 make lines of 20, 20 and 10. Row 7 has a blank at column 20, and
  // column 30 of row 5 is outside the 20-cell line.
  Edit(text, 1, 20);
  EXPECT_EQ(ScreenText(5, 10, 20), text.substr(0, 20));
  EXPECT_EQ(ScreenText(6, 10, 20), text.substr(20, 20));
  EXPECT_EQ(ScreenText(7, 10, 11), text.substr(40, 10) + " ");
  EXPECT_EQ(ScreenText(5, 30, 1), " ");
}

TEST_F(FieldEditorTest, CursorPlaceAndShape) {
  // The row is row + (p - 1) / W and the column is column + (p - 1) % W. For example, position 21
  // at width 20 gives row 6, column 10. Position 61 of a 60-character text would give row 8, but
  // it stays at the end of row 7 (column 30).
  struct Case {
    const char* name;
    std::string text;
    int line_width;
    int position;
    bool insert;
    int want_row, want_column;
    CursorShape want_shape;
  } cases[] = {
      {"single line, at the end", "abc", 0, 4, false, 5, 13, CursorShape::kFull},
      {"insert mode is the half cursor", "abc", 0, 2, true, 5, 11, CursorShape::kHalf},
      {"second line", std::string(60, 'a'), 20, 21, false, 6, 10, CursorShape::kFull},
      {"after the end of the third line", std::string(60, 'a'), 20, 61, false, 7, 30,
       CursorShape::kFull},
      {"end inside the last line", std::string(50, 'a'), 20, 51, false, 7, 20,
       CursorShape::kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probes_.clear();
    ResetKeyReader();
    InstallProbe();
    SetExitKeys("ea", "1b");
    SetInsertToggle(c.insert);
    ProbeKey();
    Edit(c.text, c.position, c.line_width);
    ASSERT_EQ(probes_.size(), 1u);
    EXPECT_EQ(probes_[0].row, c.want_row);
    EXPECT_EQ(probes_[0].column, c.want_column);
    EXPECT_EQ(probes_[0].shape, c.want_shape);
  }
}

TEST_F(FieldEditorTest, InsertTogglesTheSystemModeAndTheCursorShape) {
  // The probes come at three points: at start in overwrite mode, after Ins, and after 'x' then
  // Ins. The shapes are therefore full, half, full. The 'x' is inserted, which drops the last
  // blank of "abc  ".
  SetExitKeys("ea", "1b");
  InstallProbe();
  SetInsertToggle(false);
  ProbeKey();
  Keys({key::kIns});
  ProbeKey();
  Keys({'x', key::kIns});
  ProbeKey();
  const FieldEdit e = Edit("abc  ", 1);
  ASSERT_EQ(probes_.size(), 3u);
  EXPECT_EQ(probes_[0].shape, CursorShape::kFull);
  EXPECT_EQ(probes_[1].shape, CursorShape::kHalf);
  EXPECT_EQ(probes_[2].shape, CursorShape::kFull);
  EXPECT_EQ(e.text, "xabc ");  // typed in insert mode
  EXPECT_FALSE(InsertToggle());

  // The toggle outlives the edit.
  ResetKeyReader();
  Keys({key::kIns});
  Edit("abc", 1);
  EXPECT_TRUE(InsertToggle());
}

TEST_F(FieldEditorTest, TypingIsShownAsItHappens) {
  // Overwrite at 2 turns "abc  " into "axc  ". After Ins, 'y' at 3 gives "axyc ". The probes show
  // that each step is on screen before the next key.
  SetExitKeys("ea", "1b");
  InstallProbe();
  SetInsertToggle(false);
  Keys({'x'});
  ProbeKey();
  Keys({key::kIns, 'y'});
  ProbeKey();
  Edit("abc  ", 2);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[0].screen.substr(0, 6), "axc   ");  // overwrite prints the character
  EXPECT_EQ(probes_[1].screen.substr(0, 6), "axyc  ");  // insert redraws the text
  EXPECT_EQ(ReadCell(5, 11).attribute, kInputAttr);
}

TEST_F(FieldEditorTest, EchoCharMasksEveryLine) {
  // In this test's setup, SetExitKeys("h", "") makes the field show X in place of its characters.
  // The typed 'a' and 'b' overwrite the first two of "secret". The check that follows scans every
  // screen row for any letter of the text.
  SetExitKeys("h", "");
  Keys({'a', 'b'});
  const FieldEdit e = Edit("secret", 1);
  EXPECT_EQ(e.text, "abcret");
  EXPECT_EQ(ScreenText(5, 9, 8), " XXXXXX ");
  for (int r = 1; r <= ConsoleHeight(); ++r) {
    const std::string row = ScreenRowText(r);
    EXPECT_EQ(row.find_first_of("abcrets"), std::string::npos) << "row " << r;
  }

  // Multi-line: W - 1 marks per line.
  console_ = &StartHeadlessConsole();
  ResetKeyReader();
  Keys({key::kIns, 'z'});
  // Forty characters at width 20 make two lines. Ins then 'z' inserts at 1 and pushes out the
  // trailing blank.
  Edit(std::string(39, 'q') + " ", 1, 20);
  EXPECT_EQ(ScreenText(5, 10, 20), std::string(19, 'X') + " ");
  EXPECT_EQ(ScreenText(6, 10, 20), std::string(19, 'X') + " ");
  EXPECT_EQ(ScreenRowText(5).find_first_of("qz"), std::string::npos);
  EXPECT_EQ(ScreenRowText(6).find_first_of("qz"), std::string::npos);
}

TEST_F(FieldEditorTest, PasteDropsControlsAndIsCutToTheField) {
  // The clipboard overwrites from the cursor and is cut to the room left. For example, "123456" at
  // 4 of five cells keeps only "12".
  struct Case {
    const char* name;
    std::string clipboard;
    std::string text;
    int position;
    std::string want;
  } cases[] = {
      {"tab and line breaks dropped", "\tab c\r\n", "xxxxxxx", 2, "xab cxx"},
      {"cut to the field", "123456", ".....", 4, "...12"},
      {"outer blanks trimmed", "  hi  ", ".....", 1, "hi..."},
      {"127 and 255 dropped", "a\x7F" "b\xFF" "c", ".....", 1, "abc.."},
      {"accented letters kept", "\xA4\x82", "....", 1, "\xA4\x82.."},
      {"at the end nothing", "abc", "...", 4, "..."},
      {"empty clipboard", "", "...", 1, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKeyReader();
    WriteClipboard(c.clipboard);
    Keys({key::kCtrlV});
    const FieldEdit e = Edit(c.text, c.position);
    EXPECT_EQ(e.text, c.want);
    EXPECT_EQ(e.position, c.position);  // the cursor stays
    EXPECT_EQ(ScreenText(5, 10, static_cast<int>(c.want.size())), c.want);
  }
}

TEST_F(FieldEditorTest, CopyPutsTheTrimmedText) {
  Keys({key::kCtrlC});
  Edit("  ab c  ", 1);
  EXPECT_EQ(ReadClipboard(), "ab c");
}

// The clipboard keeps its earlier content when the field is masked.
TEST_F(FieldEditorTest, AMaskedFieldIsNeverCopied) {
  WriteClipboard("before");
  SetExitKeys("h", "");
  Keys({key::kCtrlC});
  Edit("secret", 1);
  EXPECT_EQ(ReadClipboard(), "before");
}

TEST_F(FieldEditorTest, ClicksOnAPlainField) {
  // A click outside the field ends the edit with the key -(column * 100 + row), for example -1605
  // for column 16, row 5. Inside, the position is (row - 5) * W + (column - 10) + 1. So row 6,
  // column 15 at width 20 gives 26, and row 7, column 25 gives 56, limited to 51 for a
  // 50-character text.
  struct Case {
    const char* name;
    int line_width;
    int text_length;
    int click_row, click_column;
    int want_position;
    KeyCode want_key;
  } cases[] = {
      {"inside moves the cursor", 0, 5, 5, 12, 3, key::kEsc},
      {"on the cell after the text", 0, 5, 5, 15, 6, key::kEsc},
      {"next to the field ends it", 0, 5, 5, 16, 1, -(16 * 100 + 5)},
      {"left of the field ends it", 0, 5, 5, 9, 1, -(9 * 100 + 5)},
      {"another row ends it", 0, 5, 6, 12, 1, -(12 * 100 + 6)},
      {"second line of a multi-line field", 20, 60, 6, 15, 26, key::kEsc},
      {"below a multi-line field", 20, 60, 8, 15, 1, -(15 * 100 + 8)},
      {"last column of a line", 20, 60, 7, 29, 60, key::kEsc},
      {"past the text on its last line", 20, 50, 7, 25, 51, key::kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKeyReader();
    SetExitKeys("ea", "1b,d");
    Click(c.click_row, c.click_column);
    const FieldEdit e = Edit(std::string(static_cast<size_t>(c.text_length), 'a'), 1,
                             c.line_width);
    EXPECT_EQ(e.position, c.want_position);
    EXPECT_EQ(e.key, c.want_key);
  }
}

TEST_F(FieldEditorTest, ClicksCountInWindowCoordinates) {
  // Here the window moves field coordinates by 3 rows and 5 columns. Window row 2, column 3 is
  // drawn at screen row 5, column 8, so the screen click at column 9 is position 2.
  OpenWindow(3, 5, 20, 70);
  SetExitKeys("ea", "1b");
  Click(5, 9);  // window row 2, column 4
  FieldEdit e = Edit("abcde", 1, 0, 2, 3);
  EXPECT_EQ(e.position, 2);
  EXPECT_EQ(e.key, key::kEsc);
  EXPECT_EQ(ScreenText(5, 8, 5), "abcde");

  ResetKeyReader();
  Click(2, 9);  // above the window's field
  e = Edit("abcde", 1, 0, 2, 3);
  // The end key carries the click's row and column as they were pushed.
  EXPECT_EQ(e.key, -(9 * 100 + 2));
  CloseWindow();
}

TEST_F(FieldEditorTest, RowAndColumnZeroMeanTheCursor) {
  PutCursor(7, 12);
  FieldEdit e = Edit("abc", 1, 0, 0, 0);
  EXPECT_EQ(e.row, 7);
  EXPECT_EQ(e.column, 12);
  EXPECT_EQ(ScreenText(7, 12, 3), "abc");

  // Inside a window the cursor's place becomes window-relative.
  OpenWindow(3, 5, 20, 70);
  PutCursor(9, 20);
  ResetKeyReader();
  e = Edit("xyz", 1, 0, 0, 0);
  // The cursor at screen 9, 20 becomes window row 6, column 15, using the same 3 and 5 offsets.
  EXPECT_EQ(e.row, 6);
  EXPECT_EQ(e.column, 15);
  EXPECT_EQ(ScreenText(9, 20, 3), "xyz");
  CloseWindow();
}

TEST_F(FieldEditorTest, CalculatorResultIsTypedAndTheFieldKeepsItsExitKeys) {
  // Inside the tool, the exit keys and mask are changed. After it returns, the field has its own
  // map back: Esc is ignored, and only Enter, listed in the field's "d" map, ends the edit.
  InstallPopUpTools({[] {
                       SetExitKeys("+ea", "1b,d");  // the tool's own keys
                       SetExitKeys("h", "");
                       return std::string("15");
                     },
                     {}});
  SetExitKeys("ea", "d");
  console_->PushKey(key::kAltX, kLeftAlt);
  Keys({key::kEsc, '0', key::kEnter});
  const FieldEdit e = Edit("      ", 1);
  // "15" is typed at 1 in overwrite mode, which leaves the cursor at 3, where '0' follows.
  EXPECT_EQ(e.text, "150   ");
  EXPECT_EQ(e.key, key::kEnter);
  EXPECT_EQ(EchoChar(), 0);
  EXPECT_EQ(ScreenText(5, 10, 6), "150   ");
}

// Option list with the entries S (Sí) and N (No).
const char kYesNo[] = "|S,S\xA1|N,No";

TEST_F(FieldEditorTest, OptionFieldShowsTheDescriptionBetweenMarkers) {
  SetEditOptions(kYesNo);
  SetExitKeys("ea", "1b");
  InstallProbe();
  ProbeKey();
  Keys({' '});
  ProbeKey();
  Keys({'n'});
  ProbeKey();
  const FieldEdit e = Edit("N", 1);
  ASSERT_EQ(probes_.size(), 3u);
  // The probes show the code: "N" at start, "S" after space, and "N" again after 'n'. The screen
  // shows the description, not the code.
  EXPECT_EQ(probes_[0].text, "N");
  EXPECT_EQ(probes_[1].text, "S");
  EXPECT_EQ(probes_[2].text, "N");
  EXPECT_EQ(probes_[0].shape, CursorShape::kHidden);
  EXPECT_EQ(e.text, "N");
  EXPECT_EQ(ScreenText(5, 10, 2), "No");
  EXPECT_EQ(ReadCell(5, 10).attribute, kInputAttr);
  // The markers are blanked at the end.
  EXPECT_EQ(ScreenText(5, 9, 4), " No ");
}

TEST_F(FieldEditorTest, OptionFieldMarkersWhileEditing) {
  SetEditOptions(kYesNo);
  SetExitKeys("ea", "1b");
  std::string seen;
  // The tool fires before the space, so it sees "No" between the two markers.
  InstallPopUpTools({[&seen] {
                       seen = ScreenText(5, 9, 4);
                       return std::string();
                     },
                     {}});
  ProbeKey();
  Keys({' '});
  Edit("N", 1);
  EXPECT_EQ(seen, std::string(1, kLeftMarker) + "No" + std::string(1, kRightMarker));
}

TEST_F(FieldEditorTest, OptionFieldKeys) {
  struct Case {
    const char* name;
    std::string options;
    std::string text;
    std::vector<KeyCode> keys;
    std::string want_text;
    // The description is padded to the longest description in the list. With "Barcelona" that is 9
    // characters, so the 5-letter entry gets 4 blanks.
    std::string want_shown;
  } cases[] = {
      {"space cycles", kYesNo, "N", {' '}, "S", "S\xA1"},
      {"space wraps", kYesNo, "N", {' ', ' '}, "N", "No"},
      {"right is space", kYesNo, "S", {key::kRight}, "N", "No"},
      {"left wraps to the last", kYesNo, "S", {key::kLeft}, "N", "No"},
      {"a letter selects", kYesNo, "S", {'n'}, "N", "No"},
      {"capital letter too", kYesNo, "S", {'N'}, "N", "No"},
      {"no match, nothing", kYesNo, "S", {'z'}, "S", "S\xA1"},
      {"no code matches: first entry", kYesNo, "X", {}, "S", "S\xA1"},
      {"a padded value is its code", kYesNo, "N  ", {}, "N  ", "No"},
      {"letter search folds accents", "|1,Barcelona|2,\xB5vila", "1", {'a'}, "2",
       "\xB5vila    "},
      {"an accented key folds too", "|1,Barcelona|2,\xB5vila", "1", {0xA0}, "2",
       "\xB5vila    "},
      {"search starts after the selected entry", "|1,Alfa|2,Beta|3,Alba", "1", {'a'}, "3",
       "Alba"},
      {"search wraps once", "|1,Alfa|2,Beta|3,Alba", "3", {'a'}, "1", "Alfa"},
      {"editing keys do nothing", kYesNo, "N",
       {8, key::kDel, key::kCtrlY, key::kCtrlHome, key::kCtrlV}, "N", "No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console_ = &StartHeadlessConsole();
    ResetKeyReader();
    // A valid code is put in the clipboard, so the "editing keys do nothing" case shows that
    // Ctrl+V still leaves "N".
    WriteClipboard("S");
    SetEditOptions(c.options);
    for (KeyCode k : c.keys) console_->PushKey(k);
    const FieldEdit e = Edit(c.text, 1);
    EXPECT_EQ(e.text, c.want_text);
    EXPECT_EQ(e.key, key::kEsc);
    EXPECT_EQ(ScreenText(5, 10, static_cast<int>(c.want_shown.size())), c.want_shown);
    // No case may leave the upper folding turned on after an option edit.
    EXPECT_FALSE(UpperFolding());
  }
}

TEST_F(FieldEditorTest, OptionFieldNavigationKeysGoToTheEndTest) {
  SetEditOptions(kYesNo);
  for (KeyCode k : {key::kUp, key::kDown, key::kShiftTab, key::kCtrlLeft, key::kCtrlRight,
                    key::kTab}) {
    SCOPED_TRACE(k);
    ResetKeyReader();
    SetExitKeys("ea", "");
    console_->PushKey(k);
    const FieldEdit e = Edit("N", 1);
    // These keys are not handled by the option field. With the empty map they end the edit, with
    // Shift+Tab reported as Up and Tab as Enter.
    EXPECT_EQ(e.key, k == key::kShiftTab ? key::kUp : k == key::kTab ? key::kEnter : k);
  }
}

TEST_F(FieldEditorTest, OptionFieldClicks) {
  // For "N", the description "No" fills columns 10–11 and the markers sit at 9 and 12. Both
  // markers move the choice: previous or next, each wrapping in a two-entry list, so both give
  // "S". Column 13 ends the edit as -1305.
  struct Case {
    const char* name;
    int column;
    int row;
    std::string want_text;
    KeyCode want_key;
  } cases[] = {
      {"on the left marker: previous", 9, 5, "S", key::kEsc},
      {"on the right marker: next", 12, 5, "S", key::kEsc},
      {"on the description: nothing", 11, 5, "N", key::kEsc},
      {"beyond the right marker: ends", 13, 5, "N", -(13 * 100 + 5)},
      {"another row: ends", 10, 6, "N", -(10 * 100 + 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKeyReader();
    SetEditOptions(kYesNo);
    SetExitKeys("ea", "1b");
    Click(c.row, c.column);
    const FieldEdit e = Edit("N", 1);
    EXPECT_EQ(e.text, c.want_text);
    EXPECT_EQ(e.key, c.want_key);
  }
}

TEST_F(FieldEditorTest, OptionFieldCopiesTheDescription) {
  // Ctrl+C copies the description of the selected option, not its code.
  SetEditOptions(kYesNo);
  Keys({key::kCtrlC});
  Edit("S", 1);
  EXPECT_EQ(ReadClipboard(), "S\xA1");
}

}  // namespace
}  // namespace qav
