/*
 * Keeps the terminal usable across window resizes, stops, continues and fatal signals, with one
 * set of process-wide handlers that all read g_state. The resize and continue handlers only write
 * a one-byte note into a non-blocking pipe; SignalNoteFd lets the input wait watch it and
 * TakeSignalNotes drains it. The stop and fatal handlers give the terminal back using only what
 * SetProgramModes, SetScreenSequences, SetMouseSequences and SetScreenActive stored beforehand, so
 * nothing is composed inside a handler. InstallTerminalSignals has to come first;
 * RemoveTerminalSignals puts back the dispositions it found and closes the pipe.
 */
#include "platform/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>

namespace qav {
namespace {

constexpr std::array<int, 9> kFatalSignals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV,
                                              SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
// One byte per event. TakeSignalNotes folds any number of them into two flags, so repeated notes
// are harmless.
constexpr char kResizedNote = 'W';
constexpr char kContinuedNote = 'C';
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1000l\x1b[?1006l";

// An escape string a handler may read at any moment: while it is being
// replaced its length reads 0, so a handler never writes half of two.
struct Sequence {
  char bytes[512];
  volatile sig_atomic_t length = 0;

  void Set(std::string_view text) {
    length = 0;
    // Text longer than the 512-byte buffer is cut to 512 bytes, and the rest is never written.
    const size_t n = text.size() < sizeof bytes ? text.size() : sizeof bytes;
    memcpy(bytes, text.data(), n);
    length = static_cast<sig_atomic_t>(n);
  }
};

// Everything a handler needs is kept here at namespace scope, since a handler is given only the
// signal number. The volatile sig_atomic_t fields are the ones the main program changes while a
// handler may be reading them.
struct SignalState {
  bool installed = false;
  int tty_fd = -1;
  int pipe_read = -1;
  int pipe_write = -1;
  // False when SIGTSTP was ignored at installation. In that case OnStop is never installed and
  // StopProgram returns false.
  bool job_control = false;
  termios shell_modes{};
  termios program_modes{};
  bool have_program_modes = false;
  Sequence leave;
  Sequence enter;
  volatile sig_atomic_t mouse = 0;
  volatile sig_atomic_t screen_active = 0;
  volatile sig_atomic_t handed_over = 0;
  // The dispositions found at installation, which RemoveTerminalSignals puts back.
  struct sigaction previous_winch {}, previous_cont {}, previous_tstp {};
  std::array<struct sigaction, kFatalSignals.size()> previous_fatal{};
  // Which fatal signals were given OnFatal. Those that were ignored at start stay ignored and are
  // not restored later either.
  std::array<bool, kFatalSignals.size()> fatal_caught{};
};

SignalState g_state;

// Loops over partial writes and retries on EINTR. It stops silently on any other error or on a
// zero-byte write, since a handler has nowhere to report a failure.
void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void Note(char note) {
  // RemoveTerminalSignals sets this to -1 before it closes the pipe, so a late signal never writes
  // to a closed descriptor.
  if (g_state.pipe_write >= 0) {
    const ssize_t ignored = write(g_state.pipe_write, &note, 1);  // a full pipe has notes enough
    (void)ignored;
  }
}

// Both run inside handlers: async-signal-safe calls only.
void LeaveScreen() {
  if (g_state.mouse) WriteAll(g_state.tty_fd, kMouseOff, sizeof kMouseOff - 1);
  WriteAll(g_state.tty_fd, g_state.leave.bytes, static_cast<size_t>(g_state.leave.length));
  // TCSADRAIN applies the shell's modes only after the bytes written above have been sent, so
  // those bytes are not output under modes that change halfway through them.
  tcsetattr(g_state.tty_fd, TCSADRAIN, &g_state.shell_modes);
}

void EnterScreen() {
  // The reverse of LeaveScreen's order: modes, then the enter sequence, then mouse reporting. The
  // modes are skipped if SetProgramModes was never called.
  if (g_state.have_program_modes) tcsetattr(g_state.tty_fd, TCSADRAIN, &g_state.program_modes);
  WriteAll(g_state.tty_fd, g_state.enter.bytes, static_cast<size_t>(g_state.enter.length));
  if (g_state.mouse) WriteAll(g_state.tty_fd, kMouseOn, sizeof kMouseOn - 1);
}

void SetHandler(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by these signals, such as the main loop's reads,
  // resume instead of failing with EINTR. With an empty mask, only the signal being handled is
  // blocked while its handler runs.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, previous);
}

void OnResize(int) {
  // errno is saved and restored so that the interrupted code does not see the value left behind by
  // write.
  const int saved = errno;
  Note(kResizedNote);
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  // The shell may have put its own modes back while the program was stopped.
  if (g_state.screen_active && g_state.have_program_modes) {
    tcsetattr(g_state.tty_fd, TCSADRAIN, &g_state.program_modes);
  }
  Note(kContinuedNote);
  errno = saved;
}

void OnStop(int) {
  const int saved = errno;
  // Read once, so that leaving and re-entering the screen use the same answer.
  const bool active = g_state.screen_active;
  if (active) LeaveScreen();
  // Stop for real: the default action, with the signal let through.
  struct sigaction ours {};
  // Saves OnStop's own disposition in ours, so it can be put back once the process is continued.
  SetHandler(SIGTSTP, SIG_DFL, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  // The handler runs with SIGTSTP blocked. After switching to the default action and unblocking,
  // the raise stops the process and returns only after SIGCONT arrives.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (active) EnterScreen();
  Note(kContinuedNote);
  errno = saved;
}

void OnFatal(int sig) {
  // Returning leaves the signal with no effect. So SIGINT and SIGQUIT are ignored only while
  // handed_over is set; every other fatal signal always goes on below.
  if ((sig == SIGINT || sig == SIGQUIT) && g_state.handed_over) return;
  if (g_state.screen_active) {
    // Cleared before leaving the screen, so another fatal signal that interrupts LeaveScreen finds
    // it clear and does not write the leave sequence again.
    g_state.screen_active = 0;
    LeaveScreen();
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // With the default action back in place, the re-raised signal ends the process as it would have
  // done without these handlers.
  sigaction(sig, &action, nullptr);
  raise(sig);  // delivered with the default action once the handler returns
}

}  // namespace

Status InstallTerminalSignals(int tty_fd, const termios& shell_modes) {
  // A second installation undoes the first one before it starts. That way the saved dispositions
  // are the ones from before any of these handlers.
  if (g_state.installed) RemoveTerminalSignals();
  int fds[2];
  // Non-blocking, so a handler's write never waits on a full pipe and TakeSignalNotes's read loop
  // ends once the pipe is empty. Close-on-exec keeps the pipe out of child programs.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    return Status::IOError(std::string("cannot create a pipe for signals: ") + strerror(errno));
  }
  g_state.tty_fd = tty_fd;
  g_state.pipe_read = fds[0];
  g_state.pipe_write = fds[1];
  g_state.shell_modes = shell_modes;
  g_state.have_program_modes = false;
  g_state.mouse = 0;
  g_state.screen_active = 0;
  g_state.handed_over = 0;

  SetHandler(SIGWINCH, OnResize, &g_state.previous_winch);
  SetHandler(SIGCONT, OnContinue, &g_state.previous_cont);
  // Only reads SIGTSTP's disposition, so a SIGTSTP that was ignored at start stays ignored.
  sigaction(SIGTSTP, nullptr, &g_state.previous_tstp);
  g_state.job_control = g_state.previous_tstp.sa_handler != SIG_IGN;
  if (g_state.job_control) SetHandler(SIGTSTP, OnStop, nullptr);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], nullptr, &g_state.previous_fatal[i]);
    g_state.fatal_caught[i] = g_state.previous_fatal[i].sa_handler != SIG_IGN;
    if (g_state.fatal_caught[i]) SetHandler(kFatalSignals[i], OnFatal, nullptr);
  }
  g_state.installed = true;
  return Status::OK();
}

void RemoveTerminalSignals() {
  if (!g_state.installed) return;
  sigaction(SIGWINCH, &g_state.previous_winch, nullptr);
  sigaction(SIGCONT, &g_state.previous_cont, nullptr);
  if (g_state.job_control) sigaction(SIGTSTP, &g_state.previous_tstp, nullptr);
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (g_state.fatal_caught[i]) sigaction(kFatalSignals[i], &g_state.previous_fatal[i], nullptr);
  }
  g_state.screen_active = 0;
  // The ends are marked -1 before they are closed, which Note and TakeSignalNotes both check.
  const int read_end = g_state.pipe_read, write_end = g_state.pipe_write;
  g_state.pipe_read = g_state.pipe_write = -1;
  close(read_end);
  close(write_end);
  g_state.installed = false;
}

void SetProgramModes(const termios& modes) {
  g_state.program_modes = modes;
  g_state.have_program_modes = true;
}

void SetScreenSequences(std::string_view leave, std::string_view enter) {
  g_state.leave.Set(leave);
  g_state.enter.Set(enter);
}

void SetMouseSequences(bool reporting) { g_state.mouse = reporting ? 1 : 0; }
void SetScreenActive(bool active) { g_state.screen_active = active ? 1 : 0; }
void SetTerminalHandedOver(bool handed_over) { g_state.handed_over = handed_over ? 1 : 0; }
bool JobControl() { return g_state.installed && g_state.job_control; }

bool StopProgram() {
  if (g_state.installed) {
    // With the handlers installed, the answer found at installation decides. Without them,
    // SIGTSTP's current disposition is read here on the spot.
    if (!g_state.job_control) return false;
  } else {
    struct sigaction current {};
    sigaction(SIGTSTP, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return false;
  }
  // The whole process group stops, as with the terminal's own Ctrl+Z: a
  // script or make that started this program stops with it, and the shell
  // sees its job stopped. The terminal is given back first, since the shell
  // takes it the moment they stop; OnStop then has nothing to give back.
  const bool active = g_state.installed && g_state.screen_active;
  if (active) {
    g_state.screen_active = 0;
    LeaveScreen();
  }
  // A pid of 0 sends the signal to every process in this process group, this one included. OnStop
  // then finds screen_active clear, so it only stops and notes the continue. The call comes back
  // once the process has been continued.
  kill(0, SIGTSTP);
  if (active) {
    // Set again before the screen is entered, so that a later stop or fatal signal knows to leave
    // it.
    g_state.screen_active = 1;
    EnterScreen();
  }
  return true;
}

int SignalNoteFd() { return g_state.pipe_read; }

SignalNotes TakeSignalNotes() {
  SignalNotes notes;
  if (g_state.pipe_read < 0) return notes;
  char buffer[64];
  ssize_t n;
  // Reads until read fails with EAGAIN on the empty non-blocking pipe or returns 0; EINTR just
  // retries. For example, five resize notes still give only resized = true.
  while ((n = read(g_state.pipe_read, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == kResizedNote) notes.resized = true;
      if (buffer[i] == kContinuedNote) notes.continued = true;
    }
  }
  return notes;
}

}  // namespace qav
