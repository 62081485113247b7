/*
 * Keeps the one console of the process in a single ConsoleState that every function here reads and
 * changes: the grid, cursor, colour and cursor shape live there, while the backend only shows the
 * grid and supplies events. Drawing calls change the grid alone; RefreshConsole, which every input
 * wait calls before reading, hands the grid to the backend. Resize events pass through Delivered,
 * which replaces the grid before the program sees them. The Start and Stop functions swap backends
 * through Reset, and Suspend and Resume count their nesting around a program run in the
 * foreground.
 */
#include "platform/console.h"

#include <algorithm>
#include <memory>

#include "platform/terminal_backend.h"

namespace qav {
namespace {

struct ConsoleState {
  std::unique_ptr<ConsoleBackend> backend;
  HeadlessBackend* headless = nullptr;  // the backend, when it is the headless one
  bool terminal = false;
  ScreenGrid grid{80, 25};
  int row = 1;
  int column = 1;
  uint8_t attribute = 7;
  CursorShape shape = CursorShape::kFull;
  // Overwrite, as a keyboard starts: typing over a field's value replaces
  // it, and a date picked or a total calculated lands whole in its field.
  bool insert = false;
  // Nesting depth of SuspendConsole; while it is above zero, RefreshConsole draws nothing.
  int suspended = 0;
  // What the screen asks of the console: its minimum while the grid follows
  // the terminal, and what to show and take while the terminal is too small.
  ScreenFollowing following;
  bool follows = false;  // the grid follows the terminal's size
};

ConsoleState& State() {
  // The state starts headless, so drawing before any Start call has a grid and a backend to work
  // with.
  static ConsoleState* state = [] {
    auto* s = new ConsoleState;  // lives until the process ends, past static destructors
    auto headless = std::make_unique<HeadlessBackend>();
    s->headless = headless.get();
    s->backend = std::move(headless);
    return s;
  }();
  return *state;
}

// Replaces the backend, destroying the old one, and the grid, and returns cursor, colour, shape,
// suspension and following to their starting values; insert, terminal and headless are left to the
// callers.
void Reset(ConsoleState& s, std::unique_ptr<ConsoleBackend> backend, int width, int height) {
  s.backend = std::move(backend);
  s.grid = ScreenGrid(width, height);
  s.row = 1;
  s.column = 1;
  s.attribute = 7;
  s.shape = CursorShape::kFull;
  s.suspended = 0;
  s.following = ScreenFollowing();
  s.follows = false;
}

}  // namespace

Status StartTerminalConsole() {
  int width = 80, height = 25;
  std::unique_ptr<ConsoleBackend> backend;
  // On failure nothing has been reset: the previous backend and grid stay as they were.
  if (Status status = OpenTerminalBackend(&width, &height, &backend); !status.ok()) return status;
  ConsoleState& s = State();
  Reset(s, std::move(backend), width, height);
  s.headless = nullptr;
  s.terminal = true;
  return Status::OK();
}

HeadlessBackend& StartHeadlessConsole(int width, int height) {
  ConsoleState& s = State();
  auto headless = std::make_unique<HeadlessBackend>();
  HeadlessBackend& result = *headless;
  Reset(s, std::move(headless), width, height);
  s.headless = &result;
  s.terminal = false;
  s.insert = false;
  return result;
}

void StopConsole() {
  ConsoleState& s = State();
  // A headless console has no terminal to give back, so it keeps its grid and its script.
  if (!s.terminal) return;
  // Reset destroys the terminal backend when the headless one takes its place; the grid's size
  // carries over.
  StartHeadlessConsole(s.grid.width(), s.grid.height());
}

int ConsoleWidth() { return State().grid.width(); }
int ConsoleHeight() { return State().grid.height(); }

void PutCursor(int row, int column) {
  ConsoleState& s = State();
  s.row = row;
  s.column = column;
}

int CursorRow() { return State().row; }
int CursorColumn() { return State().column; }
void SetCursorShape(CursorShape shape) { State().shape = shape; }
CursorShape GetCursorShape() { return State().shape; }

void SetTextColour(int foreground, int background) {
  // Each colour is cut to its low four bits: foreground 14 on background 1 gives 14 + 16 = 30, and
  // a foreground of 17 counts as 1.
  State().attribute = static_cast<uint8_t>((foreground & 15) + 16 * (background & 15));
}

uint8_t TextAttribute() { return State().attribute; }

void WriteText(std::string_view text) {
  ConsoleState& s = State();
  s.grid.Write(&s.row, &s.column, text, s.attribute);
}

Cell ReadCell(int row, int column) { return State().grid.At(row, column); }

void ScrollRectangle(int top, int left, int bottom, int right, int lines) {
  ConsoleState& s = State();
  s.grid.Scroll(top, left, bottom, right, lines, s.attribute);
}

void ClearScreen() {
  ConsoleState& s = State();
  s.grid.Fill(s.attribute);
}

void Beep() { State().backend->Beep(); }

void RefreshConsole() {
  ConsoleState& s = State();
  // While suspended, changes wait in the grid until ResumeConsole draws it all again.
  if (s.suspended > 0) return;
  s.backend->Present(s.grid, s.row, s.column, s.shape);
}

namespace {

// A change of size reaches the program with the grid already resized, blank.
ConsoleEvent Delivered(ConsoleEvent e) {
  if (e.kind != EventKind::kResize) return e;
  ConsoleState& s = State();
  // When not following, the minimum is 80 × 25, so a report of 70 × 30 arrives as 80 × 30; the
  // cursor is then pulled back inside the new grid.
  const int min_width = s.follows ? s.following.min_width : kMinimumWidth;
  const int min_height = s.follows ? s.following.min_height : kMinimumHeight;
  e.column = static_cast<int16_t>(std::max(static_cast<int>(e.column), min_width));
  e.row = static_cast<int16_t>(std::max(static_cast<int>(e.row), min_height));
  s.grid = ScreenGrid(e.column, e.row);
  // The new grid is blank in the current colour, so the program must draw its screen again.
  s.grid.Fill(s.attribute);
  s.row = std::min(s.row, static_cast<int>(e.row));
  s.column = std::min(s.column, static_cast<int>(e.column));
  return e;
}

}  // namespace

ConsoleEvent WaitEvent() {
  // Draws first, so the latest screen is shown while the program waits.
  RefreshConsole();
  // A wait without limit can still come back empty, so it waits again until a real event arrives.
  ConsoleEvent e;
  while (e.kind == EventKind::kNone) e = State().backend->NextEvent(-1);
  return Delivered(e);
}

ConsoleEvent PollEvent() {
  RefreshConsole();
  return Delivered(State().backend->NextEvent(0));
}

ConsoleEvent WaitEventFor(int timeout_ms) {
  RefreshConsole();
  // A negative limit becomes 0, a poll, never a wait without limit.
  return Delivered(State().backend->NextEvent(timeout_ms < 0 ? 0 : timeout_ms));
}

void DiscardInput() { State().backend->DiscardInput(); }
bool InsertToggle() { return State().insert; }
void SetInsertToggle(bool on) { State().insert = on; }
void SetMouseReporting(bool on) { State().backend->SetMouseReporting(on); }
void SetConsoleFollowsScreenSize(bool on, const ScreenFollowing& following) {
  ConsoleState& s = State();
  s.following = following;
  s.follows = on;
  s.backend->FollowScreenSize(on, s.following);
}
bool MousePresent() { return State().backend->MousePresent(); }

void SuspendConsole() {
  ConsoleState& s = State();
  // Only the outermost call shows the grid once more and gives up the terminal; inner calls only
  // count.
  if (s.suspended++ == 0) {
    s.backend->Present(s.grid, s.row, s.column, s.shape);
    s.backend->Suspend();
  }
}

void ResumeConsole() {
  ConsoleState& s = State();
  // An unmatched resume is ignored rather than driving the count below zero.
  if (s.suspended == 0) return;
  if (--s.suspended == 0) {
    s.backend->Resume();
    // The other program may have drawn anything, so every cell is marked for drawing, not only the
    // changed ones.
    s.grid.MarkAllDirty();
    s.backend->Present(s.grid, s.row, s.column, s.shape);
  }
}

std::string ScreenRowText(int row) {
  const ScreenGrid& g = State().grid;
  std::string text;
  // Each cell's code is taken as one byte, so the text is exactly one byte per column.
  for (int c = 1; c <= g.width(); ++c) text.push_back(static_cast<char>(g.At(row, c).character));
  return text;
}

ConsoleEvent HeadlessBackend::NextEvent(int timeout_ms) {
  // The script comes first; past its end a poll or a limited wait gets kNone and a wait without
  // limit gets Esc, counted in exhausted_.
  if (next_ < script_.size()) return script_[next_++];
  if (timeout_ms >= 0) return ConsoleEvent{};
  ++exhausted_;
  return ConsoleEvent::Char(27);
}

// Skips the rest of the script without erasing it; Pending() becomes 0.
void HeadlessBackend::DiscardInput() { next_ = script_.size(); }

void HeadlessBackend::PushText(std::string_view cp850_text) {
  for (unsigned char c : cp850_text) Push(ConsoleEvent::Char(c));
}

void HeadlessBackend::PushKey(KeyCode key_code, uint16_t modifiers) {
  // A nonzero low byte makes a character key; otherwise the high byte is the scan code: 65 gives
  // Char(65), 0x3B00 gives Extended(0x3B).
  if (key_code & 0xFF) {
    Push(ConsoleEvent::Char(static_cast<uint8_t>(key_code & 0xFF), modifiers));
  } else {
    Push(ConsoleEvent::Extended(static_cast<uint8_t>((key_code >> 8) & 0xFF), modifiers));
  }
}

}  // namespace qav
