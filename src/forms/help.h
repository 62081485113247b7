// Help for the operator: ShowHelp shows a help topic, either in a text window
// over the screen, read from the installation's help file of the topic
// (AJUDA\<topic>.HLP, see help_format.h), or, in the windowed environment,
// through the suite's HTML help launcher.
//
// The text window reads its keys straight from the console: no pop-up tools
// and no mouse inside help. Up, Down, PgUp, PgDn, Home and End move through
// the text, F1 opens the suite's general help over it, Esc closes it. A
// missing or empty help file shows a one-line notice in the operator's
// language instead of the text.
#ifndef QAV_FORMS_HELP_H_
#define QAV_FORMS_HELP_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/key_code.h"

namespace qav {

// The suite's general help, which F1 opens over every other topic.
inline constexpr std::string_view kGeneralHelpTopic = "ZORVANIK";

// Shows the topic and returns when the operator has closed it. The screen,
// the colour and the window stack are as before afterwards.
//
// With RunEnvironment WIN it starts COMSPEC /C VEXRUN AJUDA\<topic>.HTM (or,
// without COMSPEC, VEXRUN through the system shell) with the terminal handed
// over, waits for it and draws nothing. The topic always travels as an
// argument of its own and never through a command line, so no topic can run
// a command.
void ShowHelp(std::string_view topic);

// One help window of the text viewer. Constructing it opens the window (rows
// 4 to height - 3, the console's full width, double frame) and shows the
// first page; destroying it closes the window and restores the colour.
// ShowHelp feeds it the console's keys; anything else may feed it keys of
// its own.
class HelpViewer {
 public:
  explicit HelpViewer(std::string_view topic);
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // Acts on one key; false when the key closes the viewer (Esc).
  bool HandleKey(KeyCode key);

 private:
  // The page from line `first` on; lines past the end stay blank.
  void ShowPage(int64_t first);
  // Line `line` (from 1) of the file on window row `row`.
  void ShowLine(int row, int64_t line);
  // Scrolls the page's rows: up by `lines` > 0, down by -lines.
  void ScrollPage(int lines);

  std::string topic_;
  BinaryFile file_;
  int64_t lines_ = 0;  // lines in the file
  int page_ = 0;       // lines on a page
  int64_t top_ = 1;    // first line shown
  int64_t next_ = 1;   // line after the last shown
};

}  // namespace qav

#endif  // QAV_FORMS_HELP_H_
