/*
 * Drives the console calls against a headless backend, which SetUp restarts for each test. The
 * tests check cells and attributes, cursor movement and wrapping, scrolling, scripted input and
 * resizing. StartHeadlessConsole returns the backend that tests push input into and read counters
 * from. Calling it again restarts the console, which lets one test change the grid's size or begin
 * afresh.
 */
#include "platform/console.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace qav {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // The default start is 80 x 25 with the cursor at row 1, column 1, as the first test checks.
  void SetUp() override { backend_ = &StartHeadlessConsole(); }
  HeadlessBackend* backend_;
};

TEST_F(ConsoleTest, StartsBlankWithCursorHome) {
  EXPECT_EQ(ConsoleWidth(), 80);
  EXPECT_EQ(ConsoleHeight(), 25);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
  // Rows and columns count from 1; the bottom-right cell starts as a space with attribute 7.
  EXPECT_EQ(ReadCell(25, 80), (Cell{' ', 7}));
}

TEST_F(ConsoleTest, WriteAdvancesAndWrapsInColour) {
  SetTextColour(15, 1);
  PutCursor(3, 78);
  WriteText("abcd");
  // The attribute is foreground plus background times 16: 15 + 1 * 16 = 31. Starting at column 78,
  // 'a', 'b' and 'c' fill columns 78-80 and 'd' wraps to row 4, column 1, leaving the cursor at
  // column 2.
  EXPECT_EQ(ReadCell(3, 78), (Cell{'a', 15 + 16}));
  EXPECT_EQ(ReadCell(3, 80), (Cell{'c', 31}));
  EXPECT_EQ(ReadCell(4, 1), (Cell{'d', 31}));
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorColumn(), 2);
  // Past the last cell nothing is written and the cursor stays on it.
  PutCursor(25, 79);
  WriteText("xyz");
  // From 25,79, 'x' lands at column 79 and 'y' at 80; 'z' has no cell left, so nothing is written
  // and the cursor stays on column 80.
  EXPECT_EQ(ReadCell(25, 80).character, 'y');
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 80);
  // Off-screen positions neither write nor crash.
  PutCursor(0, 0);
  WriteText("q");
  PutCursor(40, 1);
  WriteText("q");
  // An off-screen position reads back as a space with attribute 0, unlike any on-screen cell, so
  // no stray write reached the grid.
  EXPECT_EQ(ReadCell(0, 0), (Cell{' ', 0}));
}

TEST_F(ConsoleTest, ScrollMovesRowsAndBlanksInCurrentColour) {
  for (int r = 1; r <= 5; ++r) {
    PutCursor(r, 1);
    WriteText(std::string(1, static_cast<char>('0' + r)) + "----");
  }
  SetTextColour(0, 7);
  // SetTextColour(0, 7) gives 0 + 7 * 16 = 0x70, the colour that fills the blanks. Only columns
  // 1-3 move, so row 4 becomes three blanks in 0x70 followed by its own old "--" in attribute 7.
  ScrollRectangle(2, 1, 4, 3, 1);  // rows 2-4, columns 1-3, up one
  EXPECT_EQ(ScreenRowText(1).substr(0, 5), "1----");
  EXPECT_EQ(ScreenRowText(2).substr(0, 5), "3----");
  EXPECT_EQ(ScreenRowText(3).substr(0, 5), "4----");
  EXPECT_EQ(ScreenRowText(4).substr(0, 5), "   --");
  EXPECT_EQ(ReadCell(4, 1).attribute, 0x70);
  EXPECT_EQ(ReadCell(4, 4).attribute, 7);
  // A negative count scrolls down: rows 1-2 become blank and old row 1 lands on row 3.
  ScrollRectangle(1, 1, 5, 5, -2);  // down two
  EXPECT_EQ(ScreenRowText(1).substr(0, 5), "     ");
  EXPECT_EQ(ScreenRowText(3).substr(0, 5), "1----");
  // A count larger than the rectangle's height blanks the whole rectangle.
  ScrollRectangle(1, 1, 5, 5, 99);  // more than its height: blank
  EXPECT_EQ(ScreenRowText(5).substr(0, 5), "     ");
  ClearScreen();
  // ClearScreen also fills with the current colour, 0x70.
  EXPECT_EQ(ReadCell(12, 40), (Cell{' ', 0x70}));
}

TEST_F(ConsoleTest, ScriptedInputThenEsc) {
  backend_->PushText("ab");
  backend_->PushKey(0x3B00, kLeftShift);
  backend_->Push(ConsoleEvent::Click(5, 10, 1));
  // Events come back in push order: the typed characters, then the extended key with its modifier,
  // then the click.
  EXPECT_EQ(WaitEvent().KeyCode(), 'a');
  EXPECT_EQ(PollEvent().KeyCode(), 'b');
  ConsoleEvent f1 = WaitEvent();
  EXPECT_EQ(f1.KeyCode(), 0x3B00);
  EXPECT_EQ(f1.modifiers, kLeftShift);
  ConsoleEvent click = WaitEvent();
  EXPECT_EQ(click.kind, EventKind::kClick);
  EXPECT_EQ(click.row, 5);
  EXPECT_EQ(click.column, 10);
  // An empty queue gives kNone from PollEvent without counting as an exhausted read.
  EXPECT_EQ(PollEvent().kind, EventKind::kNone);
  EXPECT_EQ(backend_->ExhaustedReads(), 0);
  // WaitEvent on an empty script returns Esc (27) and counts one exhausted read.
  EXPECT_EQ(WaitEvent().KeyCode(), 27);
  EXPECT_EQ(backend_->ExhaustedReads(), 1);
  backend_->PushText("xyz");
  // DiscardInput drops the queued text, so nothing is left to poll.
  DiscardInput();
  EXPECT_EQ(PollEvent().kind, EventKind::kNone);
}

TEST_F(ConsoleTest, AnySizeAndToggles) {
  StartHeadlessConsole(132, 50);
  EXPECT_EQ(ConsoleWidth(), 132);
  EXPECT_EQ(ConsoleHeight(), 50);
  PutCursor(50, 132);
  WriteText("Z");
  EXPECT_EQ(ReadCell(50, 132).character, 'Z');
  SetInsertToggle(false);
  EXPECT_FALSE(InsertToggle());
  SetCursorShape(CursorShape::kHalf);
  EXPECT_EQ(GetCursorShape(), CursorShape::kHalf);
  Beep();
  // Suspend and resume are each called twice in a row, and the test only needs these repeats to go
  // through.
  SuspendConsole();
  SuspendConsole();
  ResumeConsole();
  ResumeConsole();
  HeadlessBackend& b = StartHeadlessConsole();
  // A restarted console gives a backend whose beep count starts at zero, so the earlier Beep is
  // not carried over.
  EXPECT_EQ(b.Beeps(), 0);
}

// A change of the screen's size reaches the program with the grid already
// of that size (never below 80 x 25), blank, and the cursor kept inside.
TEST_F(ConsoleTest, ResizeEventsResizeTheGrid) {
  struct Case {
    int width, height;
    int grid_width, grid_height;
  } const cases[] = {{132, 50, 132, 50}, {100, 20, 100, 25}, {60, 30, 80, 30}, {0, 0, 80, 25}};
  for (const Case& c : cases) {
    HeadlessBackend& b = StartHeadlessConsole(120, 40);
    PutCursor(40, 120);
    WriteText("X");
    b.Push(ConsoleEvent::Resize(c.width, c.height));
    // The same resize is pushed twice. WaitEvent reports the first and PollEvent the second, both
    // carrying the raised size.
    b.Push(ConsoleEvent::Resize(c.width, c.height));
    const ConsoleEvent waited = WaitEvent();
    EXPECT_EQ(waited, ConsoleEvent::Resize(c.grid_width, c.grid_height)) << c.width;
    EXPECT_EQ(ConsoleWidth(), c.grid_width);
    EXPECT_EQ(ConsoleHeight(), c.grid_height);
    // The cursor at 40,120 is pulled inside the new grid; for example, 100 x 25 puts it at row 25,
    // column 100.
    EXPECT_EQ(CursorRow(), std::min(40, c.grid_height));
    EXPECT_EQ(CursorColumn(), std::min(120, c.grid_width));
    // The new bottom-right cell is blank in attribute 7, whatever was written before the resize.
    EXPECT_EQ(ReadCell(c.grid_height, c.grid_width), (Cell{' ', 7}));
    EXPECT_EQ(PollEvent(), ConsoleEvent::Resize(c.grid_width, c.grid_height));
  }
}

}  // namespace
}  // namespace qav
