// What a console backend does: show the grid and deliver input events. The
// console (console.h) owns the grid and the cursor; a backend only renders
// them and reads input, so all backends behave alike for reading back.
#ifndef QAV_PLATFORM_CONSOLE_BACKEND_H_
#define QAV_PLATFORM_CONSOLE_BACKEND_H_

#include <functional>
#include <string>

#include "platform/console_event.h"
#include "platform/screen_grid.h"

namespace qav {

// The smallest screen the suite's forms are laid out for, and the smallest
// grid unless a screen that follows the terminal asks for its own.
constexpr int kMinimumWidth = 80;
constexpr int kMinimumHeight = 25;

// What a screen that lays itself out anew for any size asks of the console
// while its grid follows the terminal's size.
struct ScreenFollowing {
  // The smallest grid it can be laid out on. The grid follows the terminal
  // down to this size; a smaller terminal shows a notice that it is too
  // small instead of the grid.
  int min_width = kMinimumWidth;
  int min_height = kMinimumHeight;
  // Character keys (code page 850 codes) that still reach the program while
  // the terminal is smaller than that; other input is dropped then, since
  // nothing to act on is shown. The keys that leave the screen belong here,
  // so that it can be left at any size.
  std::string keys_while_too_small;
  // The notice shown then, in code page 850, for a terminal of `columns` ×
  // `rows` where `needed_columns` × `needed_rows` are needed; unset, the
  // console's own. A program gives it in its operator's language.
  std::function<std::string(int columns, int rows, int needed_columns, int needed_rows)> notice;
};

enum class CursorShape { kHidden, kHalf, kFull };  // hidden, size 50, size 100

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Brings what is shown up to date with the grid and the cursor.
  virtual void Present(ScreenGrid& grid, int cursor_row, int cursor_column,
                       CursorShape shape) = 0;
  // Waits up to timeout_ms (negative: without limit) for an input event;
  // returns an event of kind kNone when none arrived in time.
  virtual ConsoleEvent NextEvent(int timeout_ms) = 0;
  virtual void DiscardInput() = 0;
  virtual void Beep() = 0;
  virtual void SetMouseReporting(bool on) = 0;
  virtual bool MousePresent() const = 0;
  // True while the screen is too small to show the grid (a notice stands
  // in its place).
  virtual bool TooSmall() const = 0;
  // Gives the terminal to another program and takes it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // On: when the screen changes size, the grid is to follow it (never below
  // the minimum asked for) and a kResize event says so. Off: the grid keeps
  // its size, and `following` is the default.
  virtual void FollowScreenSize(bool on, const ScreenFollowing& following) = 0;
};

}  // namespace qav

#endif  // QAV_PLATFORM_CONSOLE_BACKEND_H_
