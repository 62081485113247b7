// A program for the tests of RunProgram on a terminal. "parent" takes the
// terminal with the console and starts this program again as "child"
// through RunProgram, as the suite's programs start the print service, and
// ends with the child's exit code. "child" takes the terminal, shows READY
// and reads keys until Esc; it ends with exit code 7.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/system.h"

namespace {

bool TakeTerminal() {
  const qav::Status status = qav::StartTerminalConsole();
  if (status.ok()) return true;
  std::fprintf(stderr, "run_program_probe: %s\n", status.message().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string role = argc > 1 ? argv[1] : "";
  if (role == "parent") {
    if (!TakeTerminal()) return 2;
    int code = -1;
    const qav::Status run = qav::RunProgram(argv[0], {"child"}, &code);
    qav::StopConsole();
    return run.ok() ? code : -1;
  }
  if (role == "child") {
    if (!TakeTerminal()) return 2;
    qav::PutCursor(1, 1);
    qav::WriteText("READY");
    for (;;) {
      const qav::ConsoleEvent event = qav::WaitEvent();
      if (event.kind == qav::EventKind::kKey && event.character == 27) break;
    }
    qav::StopConsole();
    return 7;
  }
  std::fprintf(stderr, "usage: run_program_probe parent|child\n");
  return 2;
}
