#include "platform/system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/suite_path.h"
#include "platform/terminal_signals.h"

extern char** environ;

namespace qav {
namespace {

struct SystemState {
  std::string clipboard;  // the process's own clipboard
  bool process_only = false;
};

SystemState& State() {
  static SystemState state;
  return state;
}

// Waits until the started program has ended and gives its wait status.
// A stop of the program is a stop of the job: this program stops as well
// (Ctrl+Z is the program's, whose terminal modes see it as a key); once
// continued it continues the program and waits again.
int WaitForProgram(pid_t pid) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      return status;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
    if (!WIFSTOPPED(status)) continue;  // continued
    // A stop already undone, as when the whole job was stopped and
    // continued before this wait saw it, asks for nothing.
    siginfo_t since{};
    if (waitid(P_PID, pid, &since, WCONTINUED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
        since.si_pid != 0) {
      continue;
    }
    if (StopProgram()) kill(pid, SIGCONT);
  }
}

// Runs argv[0] with the terminal handed over (see RunProgram).
Status RunAndWait(const std::vector<std::string>& argv, int* exit_code,
                  ProgramInput input = ProgramInput::kInherited) {
  if (argv.empty() || argv[0].empty()) return Status::InvalidArgument("no program to start");
  const std::string name = Utf8ToCp850(argv[0]);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return Status::IOError("cannot start " + name + ": " + std::strerror(errno));
  }
  SuspendConsole();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (input == ProgramInput::kNone) {
      const int null_fd = open("/dev/null", O_RDONLY);
      if (null_fd >= 0 && null_fd != STDIN_FILENO) {
        dup2(null_fd, STDIN_FILENO);
        close(null_fd);
      }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  Status status;
  if (pid < 0) status = Status::IOError("cannot start " + name + ": " + std::strerror(errno));
  close(report[1]);
  if (pid > 0) {
    int error = 0;
    ssize_t n;
    do {
      n = read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    const int wait_status = WaitForProgram(pid);
    if (n > 0) {  // exec failed
      status = error == ENOENT ? Status::NotFound("no program " + name)
                               : Status::IOError("cannot start " + name + ": " +
                                                 std::strerror(error));
    } else if (exit_code != nullptr) {
      *exit_code = WIFEXITED(wait_status)
                       ? WEXITSTATUS(wait_status)
                       : 128 + (WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
    }
  }
  close(report[0]);
  ResumeConsole();
  return status;
}

bool HaveTool(const char* name) {
  const std::string path = GetEnvironment("PATH").empty() ? "/usr/bin:/bin" : std::getenv("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    std::string folder = path.substr(start, colon - start);
    if (folder.empty()) folder.assign(1, '.');
    if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

// The command that reads or writes the system clipboard here, or empty.
std::string ClipboardCommand(bool write) {
  if (!GetEnvironment("WAYLAND_DISPLAY").empty() && HaveTool(write ? "wl-copy" : "wl-paste")) {
    return write ? "wl-copy" : "wl-paste -n";
  }
  if (!GetEnvironment("DISPLAY").empty()) {
    if (HaveTool("xclip")) return write ? "xclip -selection clipboard -i" : "xclip -selection clipboard -o";
    if (HaveTool("xsel")) return write ? "xsel -b -i" : "xsel -b -o";
  }
  return {};
}

}  // namespace

std::string GetEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : Utf8ToCp850(value);
}

bool SetCurrentFolder(std::string_view suite_path) {
  return chdir(HostPath(suite_path).c_str()) == 0;
}

Status RunProgram(std::string_view suite_path, const std::vector<std::string>& arguments,
                  int* exit_code, ProgramInput input) {
  std::vector<std::string> argv{HostPath(suite_path)};
  // A bare name is looked for as a file first, the way the suite names its
  // programs by folder + name; execvp searches PATH only for names without "/".
  if (argv[0].find('/') == std::string::npos && access(argv[0].c_str(), X_OK) == 0) {
    argv[0] = "./" + argv[0];
  }
  for (const std::string& a : arguments) argv.push_back(Cp850ToUtf8(a));
  return RunAndWait(argv, exit_code, input);
}

Status RunCommandLine(std::string_view command_line, int* exit_code) {
  const std::string comspec = GetEnvironment("COMSPEC");
  if (!comspec.empty()) {
    return RunAndWait({HostPath(comspec), "/C", Cp850ToUtf8(command_line)}, exit_code);
  }
  return RunAndWait({"/bin/sh", "-c", Cp850ToUtf8(command_line)}, exit_code);
}

std::string ReadClipboard() {
  SystemState& s = State();
  const std::string command = s.process_only ? std::string() : ClipboardCommand(false);
  if (command.empty()) return s.clipboard;
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), &pclose);
  if (!pipe) return s.clipboard;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0 && text.size() < (1 << 20)) {
    text.append(buffer, n);
  }
  return Utf8ToCp850(text);
}

void WriteClipboard(std::string_view cp850_text) {
  SystemState& s = State();
  s.clipboard = std::string(cp850_text);
  const std::string command = s.process_only ? std::string() : ClipboardCommand(true);
  if (command.empty()) return;
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>/dev/null").c_str(), "w"), &pclose);
  if (!pipe) return;
  const std::string utf8 = Cp850ToUtf8(cp850_text);
  std::fwrite(utf8.data(), 1, utf8.size(), pipe.get());
}

void UseProcessClipboardOnly(bool only) { State().process_only = only; }

}  // namespace qav
