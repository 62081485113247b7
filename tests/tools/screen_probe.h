// Looks at the screen while a pop-up tool waits for a key: the test installs
// a probe as the other tool, and its hotkey, read by the tool under test
// through the key reader, records the screen and types nothing.
#ifndef QAV_TESTS_TOOLS_SCREEN_PROBE_H_
#define QAV_TESTS_TOOLS_SCREEN_PROBE_H_

#include <string>
#include <vector>

#include "platform/console.h"

namespace qav::testing {

struct ScreenShot {
  std::vector<Cell> cells;
  int width = 0;
  int cursor_row = 0, cursor_column = 0;

  Cell At(int row, int column) const {
    return cells[static_cast<size_t>((row - 1) * width + column - 1)];
  }
  // The characters of a row from one column to another, both included.
  std::string Text(int row, int from, int to) const {
    std::string text;
    for (int c = from; c <= to; ++c) text += static_cast<char>(At(row, c).character);
    return text;
  }
  bool operator==(const ScreenShot&) const = default;
};

inline ScreenShot TakeScreenShot() {
  ScreenShot shot;
  shot.width = ConsoleWidth();
  for (int r = 1; r <= ConsoleHeight(); ++r) {
    for (int c = 1; c <= ConsoleWidth(); ++c) shot.cells.push_back(ReadCell(r, c));
  }
  shot.cursor_row = CursorRow();
  shot.cursor_column = CursorColumn();
  return shot;
}

// Fills the screen with a pattern of characters and colours, so that a
// screen put back wrongly shows.
inline void FillScreenWithPattern() {
  for (int r = 1; r <= ConsoleHeight(); ++r) {
    for (int c = 1; c <= ConsoleWidth(); ++c) {
      SetTextColour((r + c) % 16, (r * 3 + c) % 8);
      PutCursor(r, c);
      WriteText(std::string(1, static_cast<char>('A' + (r * 7 + c) % 26)));
    }
  }
  PutCursor(12, 40);
  SetTextColour(7, 0);
}

}  // namespace qav::testing

#endif  // QAV_TESTS_TOOLS_SCREEN_PROBE_H_
