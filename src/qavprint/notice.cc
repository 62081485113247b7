/*
 * Shows a boxed notice centred on the console and waits for a key or a click. ShowNotice makes the
 * console follow the screen size for the length of the wait and switches that back afterwards.
 * DrawNotice works out the wrap, the box size and the position again from the current size on
 * every redraw.
 */
#include "qavprint/notice.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/wrap_text.h"
#include "screen/colours.h"

namespace qav {
namespace {

// Code page 850 single-line box characters.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3';
constexpr char kPressAKey[] = "Premeu una tecla per continuar";
constexpr int kNoticeMinimumWidth = 40, kNoticeMinimumHeight = 8;
constexpr char kKeysWhileTooSmall[] = "\x1B\r\x03";  // Esc, Enter, Ctrl+C

std::vector<std::string> Wrapped(const std::vector<std::string>& lines, int width) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // WrappedLines gives no lines for an empty text, so without this a blank line would disappear.
    if (line.empty()) out.emplace_back();  // an empty line stays one
    for (std::string& piece : WrappedLines(line, width)) out.push_back(std::move(piece));
  }
  return out;
}

void DrawNotice(const std::vector<std::string>& lines) {
  const int width = ConsoleWidth();
  const int height = ConsoleHeight();
  // Leaves six columns for the borders, the padding and a margin, but never gives the text fewer
  // than 10 columns.
  const int inner = std::max(10, width - 6);
  std::vector<std::string> text = Wrapped(lines, inner);
  const size_t room = static_cast<size_t>(std::max(1, height - 6));
  if (text.size() > room) {
    // Keeps room - 1 lines and uses the last one for the count. For example, 30 lines with room 18
    // show 17 lines plus a line counting 13 more.
    const size_t hidden = text.size() - (room - 1);
    text.resize(room - 1);
    text.push_back("... (" + std::to_string(hidden) + " l\xA1nies m\x82s)");
  }
  text.emplace_back();
  text.emplace_back(kPressAKey);
  size_t longest = 0;
  for (const std::string& line : text) longest = std::max(longest, line.size());
  const int box_width = static_cast<int>(longest) + 4;
  const int box_height = static_cast<int>(text.size()) + 2;
  // The 1-based column that centres the box. For example, width 80 and box width 44 give 19. It is
  // clamped at 1 when the box is wider than the screen.
  const int left = std::max(1, (width - box_width) / 2 + 1);
  const int top = std::max(1, (height - box_height) / 2 + 1);

  SetColour("+r");
  PutCursor(top, left);
  WriteText(std::string(1, kTopLeft) + std::string(box_width - 2, kHorizontal) + kTopRight);
  for (size_t i = 0; i < text.size(); ++i) {
    std::string row = text[i];
    row.resize(longest, ' ');
    PutCursor(top + 1 + static_cast<int>(i), left);
    WriteText(std::string(1, kVertical) + " " + row + " " + kVertical);
  }
  PutCursor(top + box_height - 1, left);
  WriteText(std::string(1, kBottomLeft) + std::string(box_width - 2, kHorizontal) + kBottomRight);
  SetColour("-");
}

}  // namespace

void ShowNotice(const std::vector<std::string>& lines) {
  ScreenFollowing screen;
  screen.min_width = kNoticeMinimumWidth;
  screen.min_height = kNoticeMinimumHeight;
  screen.keys_while_too_small = kKeysWhileTooSmall;
  SetConsoleFollowsScreenSize(true, screen);
  SetCursorShape(CursorShape::kHidden);
  // Throws away keys typed before the notice appeared, so they do not dismiss it.
  DiscardInput();
  for (;;) {
    DrawNotice(lines);
    const ConsoleEvent event = WaitEvent();
    // Any other event kind only leads to a redraw at the current size.
    if (event.kind == EventKind::kKey || event.kind == EventKind::kClick) break;
  }
  SetConsoleFollowsScreenSize(false);
}

}  // namespace qav
