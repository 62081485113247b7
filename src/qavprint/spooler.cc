/*
 * Prints a host file with lp, adding a queue (-d) when one is named and a title (-t). The child
 * gets standard input from /dev/null and shares one pipe for its output and errors; all of that
 * output is read, at most 4096 bytes are kept, and the child is waited for. Its answer is folded
 * into one code page 850 line: exit 0 returns OK with that answer, a missing lp is NotSupported,
 * and anything else is an IOError quoting lp.
 */
#include "qavprint/spooler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/cp850.h"
#include "util/text.h"

// posix_spawnp passes the service's own environment to lp through this.
extern char** environ;

namespace qav {
namespace {

constexpr size_t kMaxAnswer = 4096;

// Its answer on one line, in code page 850.
std::string OneLine(std::string_view utf8) {
  // Control characters become blanks, the ends are trimmed and runs of blanks are joined, so "id
  // 7\r\n  queued\n" reads "id 7 queued".
  std::string line;
  for (char c : Utf8ToCp850(utf8)) {
    const unsigned char u = static_cast<unsigned char>(c);
    line += (u < 32 || u == 127) ? ' ' : c;
  }
  // Runs of blanks (from line ends) as one.
  std::string out;
  for (char c : TrimBlanks(line)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

}  // namespace

Status SendToSpooler(const std::string& host_file, std::string_view queue, std::string_view title,
                     std::string* answer) {
  // argv points into these strings, so args must outlive the spawn. The queue and title are
  // converted from code page 850, while the host path is passed as it is.
  std::vector<std::string> args{"lp"};
  if (!queue.empty()) {
    args.push_back("-d");
    args.push_back(Cp850ToUtf8(queue));
  }
  args.push_back("-t");
  args.push_back(Cp850ToUtf8(title));
  args.push_back(host_file);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  // Close-on-exec keeps lp from inheriting the read end. The descriptors made by dup2 in the child
  // do not carry that flag.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return Status::IOError(std::string("cannot start the print spooler: ") + strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading, or read would never see the end of the file.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    if (spawned == ENOENT) {
      return Status::NotSupported("this system has no print spooler (the command lp is missing)");
    }
    return Status::IOError(std::string("cannot start the print spooler lp: ") + strerror(spawned));
  }

  std::string output;
  char buffer[1024];
  for (;;) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Read on to the end even past the limit, so lp never blocks on a full pipe.
    if (output.size() < kMaxAnswer) output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  // Waiting is retried after a signal, so the exit status is always collected.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string said = OneLine(output);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (answer != nullptr) *answer = said;
    return Status::OK();
  }
  // Exit status 127 is how a spawned child may report that lp could not be run.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    return Status::NotSupported("this system has no print spooler (the command lp is missing)");
  }
  return Status::IOError("the print spooler refused the print" +
                         (said.empty() ? std::string() : ": " + said));
}

}  // namespace qav
