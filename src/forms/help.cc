#include "forms/help.h"

#include <algorithm>

#include "forms/help_format.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/system.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/windows.h"
#include "util/language.h"
#include "util/text.h"

namespace qav {
namespace {

// The window's frame runs from row 4 to the third row from the bottom,
// across the whole width.
constexpr int kWindowTop = 4;
constexpr int kRowsBelowWindow = 3;

bool IsGeneralHelp(std::string_view topic) { return ToUpperText(topic) == kGeneralHelpTopic; }

// What stands in the window when the topic's file is missing or empty.
std::string NoHelpNotice(std::string_view topic) {
  constexpr PerLanguage<std::string_view> kNoHelp = {
      .catalan = "No hi ha ajuda per a aquest tema",
      .galician = "Non hai axuda para este tema",
      .aranese = "Non i a ajuda entà aguest tèma",
      .spanish = "No hay ayuda para este tema"};
  return Utf8ToCp850(kNoHelp.For(OperatorLanguage())) + ": AJUDA\\" + std::string(topic) + ".HLP";
}

// Lines of a help file of `size` bytes: the records it holds, a record cut
// short counted when it is more than half there (exactly half: to the even
// count).
int64_t LinesOf(int64_t size) {
  const int64_t whole = size / kHelpRecordWidth;
  const int64_t rest = size % kHelpRecordWidth;
  if (2 * rest > kHelpRecordWidth || (2 * rest == kHelpRecordWidth && whole % 2 == 1)) {
    return whole + 1;
  }
  return whole;
}

// Prints one line of help at the cursor, starting in the normal colour, the
// control characters switching colours, at most kHelpShownCharacters
// characters shown; ends with the normal colour in force.
void PrintHelpLine(std::string_view line) {
  SetColour("n");
  constexpr char kToggles[] = {kHelpEmphasis, kHelpInput, kHelpReverse};
  if (line.find_first_of(std::string_view(kToggles, sizeof kToggles)) == std::string_view::npos) {
    WriteText(line.substr(0, kHelpShownCharacters));
    return;
  }
  bool emphasis = false, input = false, reverse = false;
  int counted = 0;
  std::string run;  // characters waiting to be written in the colour in force
  auto flush = [&run] {
    WriteText(run);
    run.clear();
  };
  for (char c : line) {
    if (c == kHelpEmphasis) {
      flush();
      emphasis = !emphasis;
      if (!input) SetColour(emphasis ? "h" : "n");
    } else if (c == kHelpInput) {
      flush();
      input = !input;
      SetColour(input ? "u" : "n");
    } else if (c == kHelpReverse) {
      flush();
      reverse = !reverse;
      SetColour(reverse ? "r" : "n");
    } else if (++counted <= kHelpShownCharacters) {
      run.push_back(c);
    }
  }
  flush();
  SetColour("n");
}

// The windowed environment's help: the launcher VEXRUN shows the topic's
// HTML page. Every part goes to the program as an argument of its own, so a
// topic holding quotes, ";" or "$(...)" stays a file name. The launcher
// shows its own failures in the windowed environment, so nothing of its run
// is told here.
void LaunchWindowedHelp(std::string_view topic) {
  const std::string page = "AJUDA\\" + std::string(topic) + ".HTM";
  const std::string comspec = GetEnvironment("COMSPEC");
  if (!comspec.empty()) {
    (void)RunProgram(comspec, {"/C", "VEXRUN", page}, nullptr);
  } else {
    // The shell finds VEXRUN on the PATH and gets the page as "$1".
    (void)RunProgram("/bin/sh", {"-c", "VEXRUN \"$1\"", "sh", page}, nullptr);
  }
}

KeyCode ReadConsoleKey() {
  while (true) {
    const ConsoleEvent event = WaitEvent();
    if (event.kind == EventKind::kKey) return event.KeyCode();
  }
}

}  // namespace

HelpViewer::HelpViewer(std::string_view topic) : topic_(topic) {
  const int width = ScreenWidth();
  const int height = ScreenHeight();
  const int bottom = height - kRowsBelowWindow;
  page_ = bottom - kWindowTop - 1;  // every row inside the frame
  // Help lies under the root folder, which start-up makes the current one;
  // naming the root keeps the path right whatever the current folder is.
  if (file_.Open(Session().RootDir + "AJUDA\\" + topic_ + ".HLP", BinaryFile::kRead)) {
    lines_ = LinesOf(file_.Size());
  }
  SetColour("+h");
  OpenWindow(kWindowTop, 1, bottom, width);
  DrawFrame(2);
  SetColour("n");
  ShowPage(1);
  if (lines_ == 0) {
    LocateInWindow(1, 2);
    PrintHelpLine(NoHelpNotice(topic_));
  }
}

HelpViewer::~HelpViewer() {
  file_.Close();
  CloseWindow();
  SetColour("-");
}

bool HelpViewer::HandleKey(KeyCode key) {
  switch (key) {
    case key::kEsc:
      return false;
    case key::kF1:
      if (!IsGeneralHelp(topic_)) ShowHelp(kGeneralHelpTopic);
      break;
    case key::kDown:
      if (next_ <= lines_) {
        ScrollPage(1);
        ShowLine(page_, next_);
        ++top_;
        ++next_;
      }
      break;
    case key::kUp:
      if (top_ > 1) {
        ScrollPage(-1);
        --top_;
        --next_;
        ShowLine(1, top_);
      }
      break;
    case key::kPgDn:
      if (next_ <= lines_) ShowPage(std::min(next_, lines_ - page_ + 1));
      break;
    case key::kPgUp:
      if (top_ > 1) ShowPage(std::max<int64_t>(1, top_ - page_));
      break;
    case key::kHome:
      if (top_ > 1) ShowPage(1);
      break;
    case key::kEnd:
      if (next_ <= lines_) ShowPage(lines_ - page_ + 1);
      break;
    default:
      break;
  }
  return true;
}

void HelpViewer::ShowPage(int64_t first) {
  ScrollPage(page_);  // the page is cleared first
  top_ = first;
  next_ = first;
  for (int row = 1; row <= page_ && next_ <= lines_; ++row, ++next_) ShowLine(row, next_);
}

void HelpViewer::ShowLine(int row, int64_t line) {
  std::string record;
  file_.ReadAt((line - 1) * kHelpRecordWidth, kHelpRecordWidth, &record);
  LocateInWindow(row, 2);
  PrintHelpLine(record);
}

void HelpViewer::ScrollPage(int lines) {
  const WindowRect window = CurrentWindow();
  // ScrollArea counts rows and columns from 0: the page's first row is the
  // window's top row + 1, i.e. WinTop in those terms.
  ScrollArea(window.top, window.left, window.top + page_ - 1, window.right - 2, lines);
}

void ShowHelp(std::string_view topic) {
  if (Session().RunEnvironment == "WIN") {
    LaunchWindowedHelp(topic);
    return;
  }
  HelpViewer viewer(topic);
  while (viewer.HandleKey(ReadConsoleKey())) {
  }
}

}  // namespace qav
