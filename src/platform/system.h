// Environment, current folder, starting programs and the clipboard. Texts
// cross this boundary as code page 850 on the program's side and UTF-8 on
// the host's.
#ifndef QAV_PLATFORM_SYSTEM_H_
#define QAV_PLATFORM_SYSTEM_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace qav {

// Unset reads as empty text.
std::string GetEnvironment(std::string_view name);
bool SetCurrentFolder(std::string_view suite_path);

// What a started program reads on its standard input: ours, or nothing (so
// that it takes no answers from a script; its console still has /dev/tty).
enum class ProgramInput { kInherited, kNone };

// Starts a program (a suite path; arguments as given) in the foreground and
// waits for it, with the terminal handed to it. *exit_code, when given,
// receives its exit status (128 + the signal that ended it). A program that
// could not be started is NotFound when there is no such program, an IO
// error otherwise; *exit_code is then left as it was. The two are one job
// for the shell: when the program stops (Ctrl+Z in it), this one stops too,
// so that the shell gets the terminal back; when both are continued (fg),
// the program is sent SIGCONT as well, whoever was continued, and the wait
// goes on.
Status RunProgram(std::string_view suite_path, const std::vector<std::string>& arguments,
                  int* exit_code, ProgramInput input = ProgramInput::kInherited);
// Runs a command line through the interpreter named by COMSPEC when set
// (as COMSPEC /C line), else through the system shell (/bin/sh -c line);
// as RunProgram.
Status RunCommandLine(std::string_view command_line, int* exit_code);

// The system clipboard where a tool for it exists (wl-copy/wl-paste, xclip,
// xsel), else one kept by the process.
std::string ReadClipboard();
void WriteClipboard(std::string_view cp850_text);
// Tests use the process's own clipboard only.
void UseProcessClipboardOnly(bool only);

}  // namespace qav

#endif  // QAV_PLATFORM_SYSTEM_H_
