// Runs a program on a pseudo-terminal of a given size, as the foreground job
// of a session of its own, so that a test can type into it and read what it
// shows whatever terminal (if any) the tests run in. A small shell of our
// own leads the session and waits for the job, as a real shell would: a job
// whose process group has no parent in its session would be an orphan, and
// the system never stops an orphan on SIGTSTP.
#ifndef QAV_TESTS_SUPPORT_PTY_JOB_H_
#define QAV_TESTS_SUPPORT_PTY_JOB_H_

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qav::testing {

class PtyJob {
 public:
  // Every wait for the job gives up after this long (a failing test must
  // not hang).
  static constexpr std::chrono::seconds kPatience{20};

  PtyJob() = default;
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;
  ~PtyJob() { Kill(); }

  // Starts argv[0] (a path) with TERM=xterm, PATH and the `env` entries
  // ("NAME=value") only. False when the terminal could not be made.
  bool Start(const std::vector<std::string>& argv, int columns, int rows,
             const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment = {"TERM=xterm", "PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), env.begin(), env.end());
    // Everything the new process needs is laid out before the fork.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    shell_ = forkpty(&master_, nullptr, nullptr, &size);
    if (shell_ < 0) return false;
    if (shell_ == 0) RunShell(args.data(), envp.data());
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Gives the terminal a new size; the system tells the job (SIGWINCH).
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Everything the terminal was sent since the start or the last Forget().
  const std::string& output() const { return output_; }
  void Forget() { output_.clear(); }

  // Reads what the terminal shows until `done` holds; false when it did not
  // in time.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Drain(20);
    }
    return true;
  }
  bool WaitForOutput(std::string_view text) {
    return WaitUntil([&] { return output_.find(text) != std::string::npos; });
  }

  // The exit code of the job, or -1 when it did not end in time.
  int WaitForExit() {
    int status = 0;
    const bool ended = WaitUntil([&] {
      if (shell_ <= 0) return true;
      if (waitpid(shell_, &status, WNOHANG) != shell_) return false;
      shell_ = -1;
      return true;
    });
    if (!ended || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // The processes of the session besides its shell: the job and the
  // programs it started, each listed after its parent.
  std::vector<pid_t> JobProcesses() const {
    std::vector<pid_t> found;
    if (shell_ <= 0) return found;
    std::vector<std::pair<pid_t, pid_t>> session;  // pid, parent
    if (DIR* proc = opendir("/proc")) {
      while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || pid == shell_) continue;
        std::istringstream fields(StatFieldsAfterName(pid));
        char state;
        pid_t parent, group, sid;
        if (fields >> state >> parent >> group >> sid && sid == shell_) {
          session.emplace_back(pid, parent);
        }
      }
      closedir(proc);
    }
    pid_t parent = shell_;
    for (bool more = true; more;) {
      more = false;
      for (const auto& [pid, its_parent] : session) {
        if (its_parent == parent) {
          found.push_back(pid);
          parent = pid;
          more = true;
          break;
        }
      }
    }
    return found;
  }

  // The state letter of a process as /proc shows it (T: stopped), or '?'.
  static char State(pid_t pid) {
    std::istringstream fields(StatFieldsAfterName(pid));
    char state = '?';
    fields >> state;
    return state;
  }

 private:
  static std::string StatFieldsAfterName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t name_end = stat.rfind(')');
    return name_end == std::string::npos ? "" : stat.substr(name_end + 1);
  }

  // The session's leader, in the new process: puts the job in a process
  // group of its own in the foreground and ends with its exit code. Only
  // calls that are safe after a fork.
  [[noreturn]] static void RunShell(char* const* args, char* const* envp) {
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      execve(args[0], args, envp);
      _exit(127);
    }
    if (job < 0) _exit(126);
    setpgid(job, job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  void Drain(int wait_ms) {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, wait_ms) <= 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(n));
    if (n < 0 && errno != EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  }

  void Kill() {
    if (shell_ > 0) {
      for (pid_t pid : JobProcesses()) kill(pid, SIGKILL);
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
      shell_ = -1;
    }
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  pid_t shell_ = -1;
  int master_ = -1;
  std::string output_;
};

}  // namespace qav::testing

#endif  // QAV_TESTS_SUPPORT_PTY_JOB_H_
