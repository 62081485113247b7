/*
 * Draws a framed, wrapped message as one window, closed by a single CloseWindow, and offers a
 * variant that waits and closes it itself.
 */
#include "screen/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/wrap_text.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/windows.h"

namespace qav {
namespace {

constexpr int kLineWidth = 76;

}  // namespace

void ShowMessageBox(int row, std::string_view text) {
  SetColour("+rh");
  const std::vector<std::string> lines = WrappedLines(text, kLineWidth);
  const int n = static_cast<int>(lines.size());
  // Centred on the row: three lines at row 12 give top 8 and bottom 12, text on rows 9 to 11; a
  // box past the last row is pushed up.
  int top = row - ((n + 1) / 2) - 2;
  if (top < 1) top = 1;
  int bottom = top + n + 1;
  if (bottom > ScreenHeight()) {
    bottom = ScreenHeight();
    top = bottom - n - 1;
  }
  if (top < 1) {
    // Nothing fits: stay balanced for the caller's CloseWindow and give the
    // colour back.
    OpenEmptyWindow();
    SetColour("-");
    return;
  }
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  const int left = 39 - (widest + 1) / 2;
  const int right = 42 + widest / 2;
  OpenWindow(top, left, bottom, right);
  DrawFrame(1);
  for (int i = 0; i < n; ++i) {
    LocateInWindow(i + 1, 2);
    WriteText(lines[i]);
  }
  SetColour("-");
}

void ShowMessageAndWait(int row, std::string_view text) {
  ShowMessageBox(row, text);
  Beep();
  DiscardInput();
  // Events other than a key or a click are read and dropped.
  for (ConsoleEvent e = WaitEvent(); e.kind != EventKind::kKey && e.kind != EventKind::kClick;
       e = WaitEvent()) {
  }
  CloseWindow();
}

}  // namespace qav
