// The installation's help files (AJUDA\<topic>.HLP, fixed-width records; see
// forms/help_format.h), built from readable sources: one UTF-8 text file per
// topic, <topic>.txt, one line of help per line. Three mark-up characters,
// which help texts never need as text, stand for the colour switches:
//
//   ~  emphasis (the value colour)   ^  input colour   |  reverse
//
// each switching on at its first use in a line and off at the next. The
// builder turns them into the control characters of the records, converts
// the text to code page 850 and pads every line to the record's width. A
// line the viewer could not show whole (more than 76 characters, more than
// 80 bytes with its mark-up), a character without a code page 850 code, a
// control character or a colour left switched on at the end of a line is
// reported as SOURCE:LINE: reason, and nothing is written.
#ifndef QAV_DATATOOL_HELP_FILES_H_
#define QAV_DATATOOL_HELP_FILES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace qav {

constexpr char kMarkEmphasis = '~';
constexpr char kMarkInput = '^';
constexpr char kMarkReverse = '|';

// The records of one help file from the source's text; `name` names the
// source in messages. Every problem of the source is reported, one per line
// of the message.
Status BuildHelpRecords(std::string_view source, const std::string& name, std::string* records);

// Builds every <topic>.txt of the host folder `sources` into
// root/AJUDA/<topic>.HLP (AJUDA created when missing; the root must exist).
// When any source has a problem, no file is written. *written receives the
// host paths of the files written (on a failure to write, those before it).
Status BuildHelpFiles(const std::string& sources, const std::string& root,
                      std::vector<std::string>* written);

// The qavdata command "help SOURCES ROOT": builds the files and names each
// one with its count of lines; returns the exit code (0 done, 1 failed).
int RunHelp(const std::string& sources, const std::string& root);

}  // namespace qav

#endif  // QAV_DATATOOL_HELP_FILES_H_
