// The installation's help files, AJUDA\<topic>.HLP: one record per line of
// help, each exactly kHelpRecordWidth bytes of code page 850 text without a
// line end, blank-padded. Inside a record three control characters switch
// the colour of what follows (emphasis, input, reverse); they take no room
// on the screen, and at most kHelpShownCharacters other characters of a
// record are shown. The data tool builds the files from readable sources
// and the help viewer shows them; both read this one description.
//
// The records are 80 bytes whatever the width of the console the viewer
// runs on: the files are made once for every workstation, and reading them
// at another width would run each line into the next.
#ifndef QAV_FORMS_HELP_FORMAT_H_
#define QAV_FORMS_HELP_FORMAT_H_

namespace qav {

constexpr int kHelpRecordWidth = 80;
constexpr int kHelpShownCharacters = 76;

constexpr char kHelpEmphasis = 30;  // toggles the value colour ("h")
constexpr char kHelpInput = 31;     // toggles the input colour ("u")
constexpr char kHelpReverse = 16;   // toggles the reverse colour ("r")

}  // namespace qav

#endif  // QAV_FORMS_HELP_FORMAT_H_
