// Cutting a code page 850 text into lines of a given width, with a
// first-line or hanging indent, and aligning each line: left (padded with
// blanks or "-"), right, centred or justified. Control characters take no
// room on a line. Every text that is wrapped goes through this: message
// boxes, the print service's notices and the terminal's too-small notice,
// which is why it sits in the platform layer, below the screen.
#ifndef QAV_PLATFORM_WRAP_TEXT_H_
#define QAV_PLATFORM_WRAP_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace qav {

// The lines one after the other in one text. `indent` > 0 indents the first
// line by that many blanks; `indent` < 0 indents every later line by
// -indent. Lines break at blanks; a word longer than the room is cut. The
// mode letter (any case): E, L, I left-aligned and padded with blanks;
// N padded with "-"; D, R right-aligned; C centred; A, B justified (all
// lines but the last); anything else as cut. Every line has room for at
// least one character, so any width ends.
std::string WrapText(std::string_view text, int indent, int width, std::string_view mode);

// The same lines one by one. A line is `width` characters long in the
// padding modes, plus the control characters it holds; none for an empty
// text.
std::vector<std::string> WrapTextLines(std::string_view text, int indent, int width,
                                       std::string_view mode);

// The lines as cut, without the blanks at their breaks: what a box shows.
std::vector<std::string> WrappedLines(std::string_view text, int width);

}  // namespace qav

#endif  // QAV_PLATFORM_WRAP_TEXT_H_
