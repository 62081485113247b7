/*
 * Tests HelpViewer and ShowHelp on a headless console. A topic is the file AJUDA/<topic>.HLP under
 * the root directory, made of fixed 80-byte records. The viewer opens a framed window from row 4
 * to three rows above the bottom and shows a page of height − 8 lines. HandleKey moves the page,
 * and destroying the viewer restores the screen, the cursor and the window and colour stacks. F1
 * nests the general topic ZORVANIK, which reads its own keys from the console. With the
 * environment WIN, ShowHelp draws nothing and runs a command that receives the topic's .HTM page
 * as one argument.
 */
#include "forms/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/key_reader.h"
#include "forms/pop_up_tools.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "screen/colours.h"
#include "screen/windows.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

// Attributes of the colour pairs the tests select: value ("h"), normal
// ("n"), reverse ("r"), input ("u").
constexpr uint8_t kH = 0x0F, kN = 0x07, kR = 0x70, kU = 0x1E;

// The defaulted comparison makes two snapshots equal only when every cell and the cursor position
// match.
struct Snapshot {
  std::vector<Cell> cells;
  int row, column;
  bool operator==(const Snapshot&) const = default;
};

// Cells are stored row by row from 1,1, so cell (r, c) of an 80-column screen sits at index (r −
// 1) × 80 + c − 1, which is the index used in WindowFrameAndFirstPage.
Snapshot Take() {
  Snapshot s{{}, CursorRow(), CursorColumn()};
  for (int r = 1; r <= ConsoleHeight(); ++r) {
    for (int c = 1; c <= ConsoleWidth(); ++c) s.cells.push_back(ReadCell(r, c));
  }
  return s;
}

// A screen where every cell differs from its neighbours.
void FillScreen() {
  // Rows change colour and use the letter 'A' + (r + c) mod 26, so a cell restored to the wrong
  // place shows up in a snapshot. The cursor is left at 12,34 so that its restoring is checked
  // too.
  for (int r = 1; r <= ConsoleHeight(); ++r) {
    SetTextColour(r % 16, (r + 3) % 8);
    PutCursor(r, 1);
    std::string row;
    for (int c = 1; c <= ConsoleWidth(); ++c) row.push_back(static_cast<char>('A' + (r + c) % 26));
    WriteText(row);
  }
  PutCursor(12, 34);
}

std::string LineText(int n) { return "Line " + std::to_string(n) + " of the help"; }

// Help files have no line ends: every line is exactly one 80-byte record, padded with blanks here
// or cut if longer.
std::string Record(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Row `row` of the page: the 76 columns a help line takes, blanks removed
// at the end.
std::string PageRow(int row) {
  // Page row 1 is screen row 5, just under the frame top at row 4. Index 2 is screen column 3, so
  // the 76 columns run from 3 to 78, with 79 blank and 80 holding the frame.
  std::string text = ScreenRowText(4 + row).substr(2, 76);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = &StartHeadlessConsole(80, 25);
    ResetWindows();
    ResetColours();
    ResetSession();
    SessionValues& s = MutableSessionForSettings();
    s.RootDir = dir_.path();
    s.WorkDir = dir_.path();
    // Each pair is foreground then background, and the attribute is background × 16 + foreground.
    // For example, {15,0} gives 0x0F and {14,1} gives 16 + 14 = 0x1E.
    s.ColourTable = {{{15, 0}, {7, 0}, {0, 7}, {3, 1}, {14, 1}}};
    // DOS makes ShowHelp draw the viewer itself instead of running a command.
    s.RunEnvironment = "DOS";
    s.SessionLanguage = "CAT";
  }
  void TearDown() override {
    ResetWindows();
    ResetColours();
    ResetSession();
  }

  void WriteHelp(const std::string& topic, const std::string& bytes) {
    dir_.Write("AJUDA/" + topic + ".HLP", bytes);
  }
  // A help file of `count` lines, each saying its number.
  void WriteNumberedHelp(const std::string& topic, int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += Record(LineText(n));
    WriteHelp(topic, bytes);
  }
  // The page shows lines first to last, blank rows after them.
  void ExpectPage(int first, int last, int page, const std::string& context) {
    for (int row = 1; row <= page; ++row) {
      const int line = first + row - 1;
      EXPECT_EQ(PageRow(row), line <= last ? LineText(line) : "") << context << ", row " << row;
    }
  }

  HeadlessBackend* console_ = nullptr;
  testing::TempDir dir_;
};

// On 25 rows the window spans rows 4 to 22 and all 80 columns, with the frame drawn in the value
// colour.
TEST_F(HelpTest, WindowFrameAndFirstPage) {
  WriteNumberedHelp("TEMA", 30);
  FillScreen();
  const Snapshot before = Take();
  {
    HelpViewer viewer("TEMA");
    EXPECT_EQ(CurrentWindow(), (WindowRect{4, 1, 22, 80}));
    EXPECT_EQ(ReadCell(4, 1), (Cell{0xC9, kH}));
    EXPECT_EQ(ReadCell(4, 80), (Cell{0xBB, kH}));
    EXPECT_EQ(ReadCell(22, 1), (Cell{0xC8, kH}));
    EXPECT_EQ(ReadCell(22, 80), (Cell{0xBC, kH}));
    EXPECT_EQ(ReadCell(13, 1), (Cell{0xBA, kH}));
    EXPECT_EQ(ReadCell(4, 40), (Cell{0xCD, kH}));
    // Line k on window row k from window column 2, in the normal colour.
    ExpectPage(1, 17, 17, "first page");
    EXPECT_EQ(ReadCell(5, 2), (Cell{' ', kN}));
    EXPECT_EQ(ReadCell(5, 3), (Cell{'L', kN}));
    // The rows above and below the window are untouched.
    for (int row : {1, 2, 3, 23, 24, 25}) {
      for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(ReadCell(row, c), before.cells[(row - 1) * 80 + c - 1]) << row << "," << c;
      }
    }
  }
  // Leaving the scope must restore every cell and the cursor, pop the window and the colour, and
  // leave no WinPush.tmp in the work directory.
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_EQ(ColourStackDepth(), 0u);
  EXPECT_FALSE(FileExists(dir_.path() + "WinPush.tmp"));
}

TEST_F(HelpTest, PagingAndScrolling) {
  const KeyCode down = key::kDown, up = key::kUp, pgdn = key::kPgDn, pgup = key::kPgUp,
                home = key::kHome, end = key::kEnd;
  struct Case {
    int lines;  // in the file
    std::vector<KeyCode> keys;
    int first, last;  // lines shown
  };
  const Case cases[] = {
      {30, {}, 1, 17},
      {30, {pgdn}, 14, 30},  // fewer than a page remain: the last page
      {30, {pgdn, pgup}, 1, 17},
      {30, {pgdn, down}, 14, 30},  // at the end Down does nothing
      {30, {end}, 14, 30},
      {30, {end, pgdn, end}, 14, 30},
      {30, {down}, 2, 18},
      {30, {down, down, up}, 2, 18},
      {30, {up, pgup, home}, 1, 17},  // nothing above the first line
      {30, {end, home}, 1, 17},
      {30, {down, pgdn}, 14, 30},
      {30, {end, up, up}, 12, 28},
      {30, {'x', 13, 9, key::kLeft, key::kRight, key::kF2, key::kIns}, 1, 17},
      {40, {pgdn}, 18, 34},
      {40, {pgdn, pgdn}, 24, 40},
      {40, {pgdn, pgdn, pgup}, 7, 23},
      {40, {pgdn, pgdn, pgup, pgup}, 1, 17},
      {40, {down, down, down, pgup}, 1, 17},
      {17, {pgdn, down, end}, 1, 17},  // exactly one page
      {5, {pgdn, down, end}, 1, 5},    // shorter than a page
  };
  for (const Case& c : cases) {
    StartHeadlessConsole(80, 25);
    WriteNumberedHelp("TEMA", c.lines);
    std::string context = std::to_string(c.lines) + " lines, keys";
    for (KeyCode k : c.keys) context += " " + std::to_string(static_cast<uint16_t>(k));
    HelpViewer viewer("TEMA");
    // HandleKey returns true while the viewer stays open, both for moving keys and for keys it
    // ignores, such as 'x', Enter and Tab.
    for (KeyCode k : c.keys) EXPECT_TRUE(viewer.HandleKey(k)) << context;
    ExpectPage(c.first, c.last, 17, context);
    // The page never spills onto the frame.
    EXPECT_EQ(ReadCell(22, 40), (Cell{0xCD, kH})) << context;
    EXPECT_EQ(ReadCell(21, 80), (Cell{0xBA, kH})) << context;
    EXPECT_EQ(ReadCell(21, 79), (Cell{' ', kN})) << context;
  }
}

// A key that cannot move the page, including any key on an empty file, must leave every cell and
// the cursor unchanged.
TEST_F(HelpTest, KeysThatCannotMoveChangeNothing) {
  struct Case {
    int lines;
    std::vector<KeyCode> before;
    KeyCode key;
  } cases[] = {
      {5, {}, key::kPgDn}, {5, {}, key::kDown}, {5, {}, key::kEnd},   {5, {}, key::kUp},
      {5, {}, key::kHome}, {30, {key::kEnd}, key::kDown},           {30, {}, key::kPgUp},
      {0, {}, key::kDown}, {0, {}, key::kEnd},
  };
  for (const Case& c : cases) {
    StartHeadlessConsole(80, 25);
    WriteNumberedHelp("TEMA", c.lines);
    HelpViewer viewer("TEMA");
    for (KeyCode k : c.before) viewer.HandleKey(k);
    const Snapshot shown = Take();
    EXPECT_TRUE(viewer.HandleKey(c.key));
    EXPECT_EQ(Take(), shown) << c.lines << " lines, key " << static_cast<uint16_t>(c.key);
  }
}

// The cases show that 0x1E switches the value colour, 0x1F the input colour and 0x10 reverse. A
// switch selects a colour rather than restoring the previous one, and the switch bytes take no
// cell.
TEST_F(HelpTest, ColourSwitchesOfAHelpLine) {
  struct Case {
    std::string record;
    std::string text;     // what the row shows from window column 2 on
    std::string colours;  // the colour of each of those cells
  } cases[] = {
      {"\x1e" "text\x1e rest", "text rest ", "hhhhnnnnnn"},
      {"\x1f" "in\x1e" "x\x1e\x1f" "y", "inxy ", "uuunn"},  // emphasis under input: no change
      {"\x1e" "a\x1f" "b\x1f" "c\x1e" "d", "abcd ", "hunnn"},  // input off selects "n"
      {"\x10" "rev\x10" "z", "revz ", "rrrnn"},
      {"\x10" "a\x1e" "b\x1e" "c", "abc ", "rhnn"},
      {"p\x1e", "p  ", "nhh"},  // a colour left on holds to the end of the record
  };
  for (const Case& c : cases) {
    StartHeadlessConsole(80, 25);
    WriteHelp("TEMA", Record(c.record) + Record("next"));
    HelpViewer viewer("TEMA");
    // Expected character i sits on row 5, the first page row, at screen column 3 + i.
    for (size_t i = 0; i < c.text.size(); ++i) {
      const Cell cell = ReadCell(5, 3 + static_cast<int>(i));
      const uint8_t want = c.colours[i] == 'h' ? kH : c.colours[i] == 'u' ? kU
                           : c.colours[i] == 'r' ? kR : kN;
      EXPECT_EQ(cell.character, static_cast<uint8_t>(c.text[i])) << c.text << " cell " << i;
      EXPECT_EQ(cell.attribute, want) << c.text << " cell " << i;
    }
    // The control characters take no room; the next line starts plain.
    EXPECT_EQ(PageRow(2), "next");
    EXPECT_EQ(ReadCell(6, 3).attribute, kN);
  }
}

// Row 5 shows the first 76 of 80 digits. Row 6 shows the first 76 of the 79 digits that follow the
// switch byte.
TEST_F(HelpTest, AtMostSeventySixCharactersOfALine) {
  std::string digits;
  for (int i = 0; i < 8; ++i) digits += "0123456789";
  // A plain record of 80 characters, and one with a switch and 79.
  WriteHelp("TEMA", digits + "\x1e" + digits.substr(0, 79));
  HelpViewer viewer("TEMA");
  for (int row : {5, 6}) {
    EXPECT_EQ(ScreenRowText(row).substr(2, 76), digits.substr(0, 76)) << row;
    EXPECT_EQ(ReadCell(row, 79), (Cell{' ', kN})) << row;
    EXPECT_EQ(ReadCell(row, 80), (Cell{0xBA, kH})) << row;
  }
  // The switch at the start of the second record gives its digits the value colour.
  EXPECT_EQ(ReadCell(6, 3).attribute, kH);
}

// The line count is the file size over 80, rounded half to even. 2440 bytes give 30.5 → 30, 2360
// give 29.5 → 30, and 2441 give 31. A counted partial record is shown as the last line.
TEST_F(HelpTest, LinesOfAFileCutShort) {
  // A record more than half there counts; exactly half counts to the even
  // number of lines.
  struct Case {
    int records;
    int extra_bytes;
    int last_line;
  } cases[] = {{30, 0, 30}, {30, 39, 30}, {30, 40, 30}, {29, 40, 30}, {30, 41, 31}};
  for (const Case& c : cases) {
    StartHeadlessConsole(80, 25);
    std::string bytes;
    for (int n = 1; n <= c.records; ++n) bytes += Record(LineText(n));
    WriteHelp("TEMA", bytes + Record("Partial line").substr(0, c.extra_bytes));
    HelpViewer viewer("TEMA");
    viewer.HandleKey(key::kEnd);
    const std::string context = std::to_string(c.records) + " + " + std::to_string(c.extra_bytes);
    // After End, row 1 shows line last − 16 and row 17 shows the last line.
    EXPECT_EQ(PageRow(1), LineText(c.last_line - 16)) << context;
    EXPECT_EQ(PageRow(17), c.last_line > c.records ? "Partial line" : LineText(c.last_line))
        << context;
  }
}

// On 120 × 30 the window grows to 27 rows and 120 columns, but each line is still one 80-byte
// record. The last page therefore starts at 40 − 22 + 1 = 19.
TEST_F(HelpTest, RecordsStayEightyBytesOnAWiderConsole) {
  StartHeadlessConsole(120, 30);
  WriteNumberedHelp("TEMA", 40);
  HelpViewer viewer("TEMA");
  EXPECT_EQ(CurrentWindow(), (WindowRect{4, 1, 27, 120}));
  EXPECT_EQ(ReadCell(4, 120), (Cell{0xBB, kH}));
  // Page of 30 - 8 = 22 lines.
  ExpectPage(1, 22, 22, "wide, first page");
  viewer.HandleKey(key::kEnd);
  ExpectPage(19, 40, 22, "wide, last page");
  EXPECT_EQ(ReadCell(26, 119), (Cell{' ', kN}));
}

// The nested ZORVANIK viewer consumes the pushed F1, Down and Esc and leaves 'z' unread. The outer
// viewer's window, colour and page then stand as before.
TEST_F(HelpTest, F1OpensTheGeneralHelpOverAnyOtherTopic) {
  WriteNumberedHelp("TEMA", 30);
  WriteNumberedHelp("ZORVANIK", 3);
  HelpViewer viewer("TEMA");
  viewer.HandleKey(key::kPgDn);
  const Snapshot shown = Take();
  console_->Push(ConsoleEvent::Extended(scan::kF1));  // F1 inside the general help
  console_->Push(ConsoleEvent::Extended(scan::kDown));
  console_->Push(ConsoleEvent::Char(27));
  console_->Push(ConsoleEvent::Char('z'));
  EXPECT_TRUE(viewer.HandleKey(key::kF1));
  // The general help read its keys up to its Esc and left the screen as it was.
  EXPECT_EQ(console_->Pending(), 1u);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  EXPECT_EQ(Take(), shown);
  EXPECT_EQ(WindowDepth(), 1);
  EXPECT_EQ(ColourStackDepth(), 1u);
  EXPECT_EQ(CurrentColour(), 1);
  // The viewer goes on where it was.
  viewer.HandleKey(key::kPgUp);
  ExpectPage(1, 17, 17, "after the general help");
}

TEST_F(HelpTest, F1InsideTheGeneralHelpDoesNothing) {
  // The topic is matched against the general help's name without regard to case.
  for (const char* topic : {"ZORVANIK", "zorvanik"}) {
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    WriteNumberedHelp("ZORVANIK", 30);
    HelpViewer viewer(topic);
    const Snapshot shown = Take();
    console.Push(ConsoleEvent::Char(27));
    EXPECT_TRUE(viewer.HandleKey(key::kF1)) << topic;
    EXPECT_EQ(console.Pending(), 1u) << topic << ": no help was opened to read the Esc";
    EXPECT_EQ(Take(), shown) << topic;
    EXPECT_EQ(WindowDepth(), 1) << topic;
  }
}

TEST_F(HelpTest, ShowHelpReadsTheConsoleAndLeavesTheScreenAsItWas) {
  WriteNumberedHelp("TEMA", 30);
  WriteNumberedHelp("ZORVANIK", 20);
  FillScreen();
  SetColour("rh");
  const Snapshot before = Take();
  using E = ConsoleEvent;
  // Clicks and wheel turns are not keys: the viewer passes over them. Alt+X
  // opens no calculator here.
  for (const E& e : {E::Extended(scan::kPgDn), E::Click(10, 10), E::Wheel(1),
                     E::Extended(0x2D, kLeftAlt), E::Extended(scan::kF1),
                     E::Extended(scan::kEnd), E::Char(27), E::Extended(scan::kUp), E::Char(27),
                     E::Char('n')}) {
    console_->Push(e);
  }
  bool calculator_opened = false;
  // The first tool flags any call, so the Alt+X event can be shown not to reach it.
  InstallPopUpTools({[&] {
                       calculator_opened = true;
                       return std::string();
                     },
                     {}});
  // The viewer takes PgDn, then passes over the click, the wheel turn and Alt+X. F1 nests the
  // general help, which reads End and Esc. Up and Esc then end the viewer, leaving 'n' unread.
  ShowHelp("TEMA");
  ResetKeyReader();
  EXPECT_FALSE(calculator_opened);
  EXPECT_EQ(console_->Pending(), 1u);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_EQ(ColourStackDepth(), 0u);
  EXPECT_EQ(CurrentColour(), 2);
  EXPECT_FALSE(FileExists(dir_.path() + "WinPush.tmp"));
  // No command runs in DOS, so the terminal is never suspended.
  EXPECT_EQ(console_->Suspends(), 0);
}

// A missing or empty file shows a one-line notice naming the file in the session language, and an
// unknown code gets the CAT text. Keys then move nothing, and Esc makes HandleKey return false.
TEST_F(HelpTest, MissingOrEmptyHelpFileShowsANotice) {
  struct Case {
    const char* language;
    const char* notice;  // UTF-8
  } cases[] = {
      {"CAT", "No hi ha ajuda per a aquest tema: AJUDA\\CAP.HLP"},
      {"XYZ", "No hi ha ajuda per a aquest tema: AJUDA\\CAP.HLP"},
      {"SPA", "No hay ayuda para este tema: AJUDA\\CAP.HLP"},
      {"GLG", "Non hai axuda para este tema: AJUDA\\CAP.HLP"},
      {"OCI", "Non i a ajuda entà aguest tèma: AJUDA\\CAP.HLP"},
  };
  for (bool empty : {false, true}) {
    for (const Case& c : cases) {
      const std::string context = std::string(c.language) + (empty ? " empty" : " missing");
      HeadlessBackend& console = StartHeadlessConsole(80, 25);
      if (empty) WriteHelp("CAP", "");
      MutableSessionForSettings().SessionLanguage = c.language;
      FillScreen();
      const Snapshot before = Take();
      {
        HelpViewer viewer("CAP");
        // Notices are drawn in CP850, so the UTF-8 expectation is converted before the comparison.
        EXPECT_EQ(PageRow(1), Utf8ToCp850(c.notice)) << context;
        EXPECT_EQ(ReadCell(5, 3).attribute, kN) << context;
        for (int row = 2; row <= 17; ++row) EXPECT_EQ(PageRow(row), "") << context;
        const Snapshot shown = Take();
        for (KeyCode k : {key::kDown, key::kPgDn, key::kEnd, key::kUp, key::kHome}) {
          EXPECT_TRUE(viewer.HandleKey(k));
        }
        EXPECT_EQ(Take(), shown) << context;
        EXPECT_FALSE(viewer.HandleKey(key::kEsc)) << context;
      }
      EXPECT_EQ(Take(), before) << context;
      EXPECT_EQ(ColourStackDepth(), 0u) << context;
      // Removing the file lets the next case of the missing pass find none. The empty pass writes
      // the file again each time.
      std::filesystem::remove(dir_.path() + "AJUDA/CAP.HLP");
      (void)console;
    }
  }
}

// The windowed environment: a program stands in for the command interpreter
// (or for VEXRUN on the PATH) and writes down the arguments it was given,
// one per line.
class WindowedHelpTest : public HelpTest {
 protected:
  // WIN selects the command path. MARKER appears only if a shell interpreted part of a topic.
  void SetUp() override {
    HelpTest::SetUp();
    MutableSessionForSettings().RunEnvironment = "WIN";
    marker_ = dir_.path() + "MARKER";
  }
  // The recorder is a shell script that writes each argument it receives on its own line to the
  // file args. The owner permissions make it executable.
  std::string WriteRecorder(const std::string& name) {
    const std::string path = dir_.Write(
        name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_.path() +
                  "args'\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Topics that would run `touch MARKER` if they reached a shell's command line.
  std::vector<std::string> HostileTopics() const {
    // The topics cover double and single quotes, both forms of command substitution, &, |, ; and a
    // newline.
    return {"x\";touch " + marker_ + ";\"", "$(touch " + marker_ + ")", "`touch " + marker_ + "`",
            "x' ; touch " + marker_ + " ; '", "a & touch " + marker_, "a | touch " + marker_,
            "a\ntouch " + marker_};
  }
  std::string marker_;
};

// The recorder must receive /C, VEXRUN and the page path as three separate arguments, with the
// topic unchanged inside the third.
TEST_F(WindowedHelpTest, ComspecGetsTheTopicAsOneArgument) {
  testing::ScopedEnv comspec("COMSPEC", WriteRecorder("comspec").c_str());
  for (const std::string& topic : HostileTopics()) {
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    FillScreen();
    const Snapshot before = Take();
    ShowHelp(topic);
    EXPECT_EQ(dir_.Read("args"), "/C\nVEXRUN\nAJUDA\\" + topic + ".HTM\n") << topic;
    EXPECT_FALSE(std::filesystem::exists(marker_)) << topic;
    // The terminal went to the command and came back; nothing was drawn.
    EXPECT_EQ(console.Suspends(), 1) << topic;
    EXPECT_EQ(Take(), before) << topic;
    EXPECT_EQ(console.Pending(), 0u);
    EXPECT_EQ(console.ExhaustedReads(), 0) << topic << ": it read keys";
    EXPECT_EQ(WindowDepth(), 0);
    EXPECT_FALSE(FileExists(dir_.path() + "WinPush.tmp"));
  }
}

// With COMSPEC unset, VEXRUN is found through PATH, whose first entry is the temporary bin folder.
// It receives the page path as its only argument.
TEST_F(WindowedHelpTest, WithoutComspecTheShellGetsTheTopicAsAnArgument) {
  testing::ScopedEnv comspec("COMSPEC", nullptr);
  WriteRecorder("bin/VEXRUN");
  testing::ScopedEnv path("PATH", (dir_.path() + "bin:/usr/bin:/bin").c_str());
  for (const std::string& topic : HostileTopics()) {
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    const Snapshot before = Take();
    ShowHelp(topic);
    EXPECT_EQ(dir_.Read("args"), "AJUDA\\" + topic + ".HTM\n") << topic;
    EXPECT_FALSE(std::filesystem::exists(marker_)) << topic;
    EXPECT_EQ(console.Suspends(), 1) << topic;
    EXPECT_EQ(Take(), before) << topic;
  }
}

// COMSPEC names a file that does not exist. ShowHelp must still return with the screen unchanged,
// no window open and no key read.
TEST_F(WindowedHelpTest, ACommandThatCannotRunSimplyReturns) {
  testing::ScopedEnv comspec("COMSPEC", (dir_.path() + "no-such-program").c_str());
  FillScreen();
  const Snapshot before = Take();
  ShowHelp("KARVELOT");
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
}

}  // namespace
}  // namespace qav
