// A program started through RunProgram and the program that started it are
// one job for the shell: Ctrl+Z stops both and a continue resumes both,
// each on a pseudo-terminal of its own test.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"
#include "support/pty_job.h"
#include "support/run_program.h"

namespace qav {
namespace {

using testing::PtyJob;

std::string States(const std::vector<pid_t>& pids) {
  std::string states;
  for (pid_t pid : pids) states += std::to_string(pid) + ":" + PtyJob::State(pid) + " ";
  return states;
}

bool AllIn(const std::vector<pid_t>& pids, bool stopped) {
  for (pid_t pid : pids) {
    if ((PtyJob::State(pid) == 'T') != stopped) return false;
  }
  return true;
}

TEST(RunProgramJobControlTest, StoppingTheProgramStopsTheJob) {
  struct Case {
    const char* name;
    bool by_key;  // Ctrl+Z read by the child in its raw mode, else SIGTSTP to the job
  };
  const Case cases[] = {{"Ctrl+Z in the child", true}, {"SIGTSTP to the job", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyJob job;
    ASSERT_TRUE(job.Start({testing::BinFolder() + "run_program_probe", "parent"}, 80, 25));
    ASSERT_TRUE(job.WaitForOutput("READY")) << job.output();
    std::vector<pid_t> pids;  // the parent, then the child
    ASSERT_TRUE(job.WaitUntil([&] { return (pids = job.JobProcesses()).size() == 2; }));
    const pid_t group = pids[0];

    if (c.by_key) {
      job.Type("\x1a");
    } else {
      kill(-group, SIGTSTP);
    }
    EXPECT_TRUE(job.WaitUntil([&] { return AllIn(pids, true); })) << States(pids);

    // fg: the job is continued, and the child takes the terminal again,
    // draws its screen anew and reads its keys.
    job.Forget();
    kill(-group, SIGCONT);
    EXPECT_TRUE(job.WaitUntil([&] { return AllIn(pids, false); })) << States(pids);
    EXPECT_TRUE(job.WaitForOutput("READY")) << job.output();
    job.Type("\x1b");
    EXPECT_EQ(job.WaitForExit(), 7) << States(pids);
  }
}

// A program started by a script (as `make demo` starts karvelot) reads
// Ctrl+Z as a key in its raw mode; the script, which has no job control of
// its own, stops with it, so that the shell gets its job back.
TEST(RunProgramJobControlTest, CtrlZStopsTheScriptThatStartedTheProgram) {
  PtyJob job;
  ASSERT_TRUE(job.Start({"/bin/sh", "-c", "\"$0\" child; code=$?; exit $code",
                         testing::BinFolder() + "run_program_probe"},
                        80, 25));
  ASSERT_TRUE(job.WaitForOutput("READY")) << job.output();
  std::vector<pid_t> pids;  // the script, then the program
  ASSERT_TRUE(job.WaitUntil([&] { return (pids = job.JobProcesses()).size() == 2; }));
  job.Type("\x1a");
  EXPECT_TRUE(job.WaitUntil([&] { return AllIn(pids, true); })) << States(pids);

  job.Forget();
  kill(-pids[0], SIGCONT);
  EXPECT_TRUE(job.WaitUntil([&] { return AllIn(pids, false); })) << States(pids);
  EXPECT_TRUE(job.WaitForOutput("READY")) << job.output();
  job.Type("\x1b");
  EXPECT_EQ(job.WaitForExit(), 7) << States(pids);
}

}  // namespace
}  // namespace qav
