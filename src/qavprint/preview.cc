#include "qavprint/preview.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "qavprint/page_layout.h"
#include "screen/colours.h"

namespace qav {
namespace {

constexpr int kSideStep = 8;    // columns per Left or Right
constexpr int kWheelStep = 3;   // lines per turn of the wheel
// Esc, q and Ctrl+C: the keys that leave, at any size of the terminal.
constexpr std::string_view kLeaveKeys = "\x1B" "qQ" "\x03";

// Code page 850: à 0x85, í 0xA1; arrows are the console's glyphs of
// codes 24-27. The shorter rows stand in on narrow terminals.
constexpr char kKeysRow[] =
    " \x18\x19 l\xA1nies   ReP\x85g AvP\x85g p\x85gines   Inici Fi   "
    "\x1B\x1A columnes   Esc surt";
constexpr char kShortKeysRow[] = " Esc surt  \x18\x19 ReP\x85g AvP\x85g Inici Fi \x1B\x1A";

// What the preview asks of the console: its own minimum, and the keys that
// leave it even below that.
ScreenFollowing PreviewScreen() {
  ScreenFollowing screen;
  screen.min_width = kPreviewMinimumWidth;
  screen.min_height = kPreviewMinimumHeight;
  screen.keys_while_too_small = std::string(kLeaveKeys);
  return screen;
}

class Preview {
 public:
  explicit Preview(const PageSource& pages) : pages_(pages) { LayOut(); }

  void Run();

 private:
  bool Empty() const { return pages_.PageCount() == 0; }
  int PageCount() const { return std::max(1, static_cast<int>(pages_.PageCount())); }
  int BodyRows() const { return std::max(1, ConsoleHeight() - 2); }
  int MaxTop() const { return std::max(0, length_ - BodyRows()); }
  // The view whose last row is the page's last printed line (the top when
  // it all fits): the end of a report is its last line, not the blank
  // paper under it.
  int LastTextTop() const {
    return std::clamp(static_cast<int>(lines_.size()) - BodyRows(), 0, MaxTop());
  }
  int MaxLeft() const { return std::max(0, width_ - ConsoleWidth()); }

  void LayOut();
  void GoToPage(int page, bool at_end);
  void LineDown(int lines);
  void LineUp(int lines);
  // False when the key ends the preview.
  bool Apply(const ConsoleEvent& event);
  std::string StatusRow(int width) const;
  void Draw() const;

  const PageSource& pages_;
  // The page in view, laid out: only that one is held.
  std::vector<std::string> lines_;
  int length_ = kDefaultPageLength;
  int width_ = kGridColumns;
  int page_ = 0;
  int top_ = 0;   // first line in view, from 0
  int left_ = 0;  // first column in view, from 0
};

void Preview::LayOut() {
  const PrintedPage page = Empty() ? PrintedPage() : pages_.Page(static_cast<size_t>(page_));
  length_ = page.length;
  lines_ = LayOutPage(page);
  width_ = kGridColumns;
  for (const std::string& line : lines_) width_ = std::max(width_, static_cast<int>(line.size()));
  left_ = std::min(left_, MaxLeft());
}

void Preview::GoToPage(int page, bool at_end) {
  page_ = std::clamp(page, 0, PageCount() - 1);
  LayOut();
  top_ = at_end ? MaxTop() : 0;
}

void Preview::LineDown(int lines) {
  for (int i = 0; i < lines; ++i) {
    if (top_ < MaxTop()) {
      ++top_;
    } else if (page_ + 1 < PageCount()) {
      GoToPage(page_ + 1, false);
    }
  }
}

void Preview::LineUp(int lines) {
  for (int i = 0; i < lines; ++i) {
    if (top_ > 0) {
      --top_;
    } else if (page_ > 0) {
      GoToPage(page_ - 1, true);
    }
  }
}

bool Preview::Apply(const ConsoleEvent& event) {
  if (event.kind == EventKind::kResize) {  // the same lines stay on top, as far as they can
    top_ = std::min(top_, MaxTop());
    left_ = std::min(left_, MaxLeft());
    return true;
  }
  if (event.kind == EventKind::kWheel) {
    if (event.wheel < 0) {
      LineUp(kWheelStep);
    } else {
      LineDown(kWheelStep);
    }
    return true;
  }
  if (event.kind != EventKind::kKey) return true;
  if (event.character != 0) {
    return kLeaveKeys.find(static_cast<char>(event.character)) == std::string_view::npos;
  }
  switch (event.scan) {
    case scan::kDown:
      LineDown(1);
      break;
    case scan::kUp:
      LineUp(1);
      break;
    case scan::kPgDn:
      if (page_ + 1 < PageCount()) {
        GoToPage(page_ + 1, false);
      } else {
        top_ = std::max(top_, LastTextTop());
      }
      break;
    case scan::kPgUp:
      if (top_ > 0 || page_ == 0) {
        top_ = 0;
      } else {
        GoToPage(page_ - 1, false);
      }
      break;
    case scan::kHome:
      GoToPage(0, false);
      left_ = 0;
      break;
    case scan::kEnd:
      GoToPage(PageCount() - 1, false);
      top_ = LastTextTop();
      break;
    case scan::kLeft:
      left_ = std::max(0, left_ - kSideStep);
      break;
    case scan::kRight:
      left_ = std::min(MaxLeft(), left_ + kSideStep);
      break;
    default:
      break;
  }
  return true;
}

std::string Fitted(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return text;
}

// The full text where it fits, else the short one (cut to the width).
std::string FittedEither(std::string full, std::string short_text, int width) {
  return Fitted(static_cast<int>(full.size()) <= width ? std::move(full) : std::move(short_text),
                width);
}

std::string Preview::StatusRow(int width) const {
  const std::string page = std::to_string(page_ + 1), pages = std::to_string(PageCount());
  const std::string first_line = std::to_string(top_ + 1),
                    last_line = std::to_string(std::min(length_, top_ + BodyRows())),
                    length = std::to_string(length_);
  const std::string first_column = std::to_string(left_ + 1),
                    last_column = std::to_string(std::min(width_, left_ + width)),
                    columns = std::to_string(width_);
  std::string full = " P\x85gina " + page + " de " + pages + "   l\xA1nies " + first_line + "-" +
                     last_line + " de " + length + "   columnes " + first_column + "-" +
                     last_column + " de " + columns;
  std::string short_text = " P\x85g. " + page + "/" + pages + "  l\xA1n. " + first_line + "-" +
                           last_line + "/" + length + "  col. " + first_column + "-" +
                           last_column + "/" + columns;
  if (Empty()) {
    full += "   (llistat buit)";
    short_text += "  (buit)";
  }
  return FittedEither(std::move(full), std::move(short_text), width);
}

void Preview::Draw() const {
  const int width = ConsoleWidth();
  const int rows = BodyRows();

  SetColour("+r");
  PutCursor(1, 1);
  WriteText(StatusRow(width));
  PutCursor(rows + 2, 1);
  WriteText(FittedEither(kKeysRow, kShortKeysRow, width));
  SetColour("n");
  for (int r = 0; r < rows; ++r) {
    const int line = top_ + r;
    std::string text;
    if (line < static_cast<int>(lines_.size()) && left_ < static_cast<int>(lines_[line].size())) {
      text = lines_[line].substr(left_);
    }
    PutCursor(r + 2, 1);
    WriteText(Fitted(std::move(text), width));
  }
  SetColour("-");
  PutCursor(1, 1);
}

void Preview::Run() {
  SetCursorShape(CursorShape::kHidden);
  SetMouseReporting(true);
  SetConsoleFollowsScreenSize(true, PreviewScreen());
  for (;;) {
    Draw();
    if (!Apply(WaitEvent())) break;
  }
  SetConsoleFollowsScreenSize(false);
  SetMouseReporting(false);
}

}  // namespace

void RunPreview(const PageSource& pages) { Preview(pages).Run(); }

}  // namespace qav
