/*
 * Tests SendToSpooler, which runs lp with an optional -d queue, a -t title and the file path, and
 * returns the spooler's answer line. The fixture puts a script named lp first on PATH. The script
 * appends each argument it gets on its own line to the args file, then answers or fails as each
 * test tells it. The tests check the argument list with and without a queue, a refusal whose error
 * text becomes the IOError message, and NotSupported when no lp can be found.
 */
#include "qavprint/spooler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace qav {
namespace {

// A stand-in for the system's lp, first on PATH: it records its arguments,
// one a line, and answers as told.
class SpoolerTest : public ::testing::Test {
 protected:
  void InstallLp(const std::string& script_body) {
    const std::string lp = dir_.Write("bin/lp", "#!/bin/sh\n" + script_body);
    chmod(lp.c_str(), 0755);
  }
  // The args file holds every argument recorded since it was last removed, one per line.
  std::string Arguments() const { return dir_.Read("args"); }

  testing::TempDir dir_;
  testing::ScopedEnv path_{"PATH", (dir_.path() + "bin:/usr/bin:/bin").c_str()};
};

TEST_F(SpoolerTest, QueuesOnTheNamedOrTheDefaultQueue) {
  InstallLp("for a in \"$@\"; do echo \"$a\" >> '" + dir_.path() +
            "args'; done\necho 'request id is Laser-7 (1 file(s))'\n");
  std::string answer;
  // The queue name contains shell punctuation; it reaches lp as one unchanged argument, which the
  // recorded list shows.
  const Status named = SendToSpooler("/tmp/x.pdf", "Oficina; rm -rf ~", "QAVPRINT", &answer);
  ASSERT_TRUE(named.ok()) << named.message();
  EXPECT_EQ(answer, "request id is Laser-7 (1 file(s))");
  EXPECT_EQ(Arguments(), "-d\nOficina; rm -rf ~\n-t\nQAVPRINT\n/tmp/x.pdf\n");

  // The script appends, so the file is removed to let the second call's arguments stand alone.
  std::remove((dir_.path() + "args").c_str());
  // An empty queue name leaves out -d and its value; the answer pointer may be omitted.
  ASSERT_TRUE(SendToSpooler("/tmp/y.pdf", "", "QAVPRINT").ok());
  EXPECT_EQ(Arguments(), "-t\nQAVPRINT\n/tmp/y.pdf\n");
}

TEST_F(SpoolerTest, ARefusalCarriesTheSpoolersAnswer) {
  InstallLp("echo 'lp: Error - The printer or class does not exist.' >&2\nexit 1\n");
  const Status status = SendToSpooler("/tmp/x.pdf", "Nowhere", "QAVPRINT");
  EXPECT_TRUE(status.IsIOError());
  EXPECT_EQ(status.message(),
            "the print spooler refused the print: lp: Error - The printer or class does not exist.");
}

TEST_F(SpoolerTest, NoSpoolerAtAll) {
  // PATH names only a folder that does not exist, so no lp can be found.
  testing::ScopedEnv empty_path("PATH", (dir_.path() + "nothing").c_str());
  const Status status = SendToSpooler("/tmp/x.pdf", "", "QAVPRINT");
  EXPECT_TRUE(status.IsNotSupported());
  EXPECT_NE(status.message().find("no print spooler"), std::string::npos);
}

}  // namespace
}  // namespace qav
