// What every pop-up tool test starts from: a headless 80 × 25 console, every
// process-wide state the tools touch (windows, colours, exit keys, the key
// reader, the session, the date and number settings) fresh, and a session
// whose root and work folders are the test's own. All of it is reset again
// afterwards.
#ifndef QAV_TESTS_TOOLS_TOOLS_FIXTURE_H_
#define QAV_TESTS_TOOLS_TOOLS_FIXTURE_H_

#include <gtest/gtest.h>

#include "forms/key_reader.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "util/dates.h"
#include "util/number_mask.h"

namespace qav::testing {

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = &StartHeadlessConsole();
    ResetAll();
    SessionValues& s = MutableSessionForSettings();
    s.RootDir = dir_.path();
    s.WorkDir = dir_.path();
  }
  void TearDown() override { ResetAll(); }

  void Keys(const std::string& text) { console_->PushText(text); }
  void Key(KeyCode key) { console_->PushKey(key); }

  HeadlessBackend* console_ = nullptr;
  TempDir dir_;

 private:
  static void ResetAll() {
    ResetKeyReader();
    ResetWindows();
    ResetColours();
    ResetExitKeys();
    ResetSession();
    ResetDateSettings();
    ResetNumberMaskSettings();
  }
};

}  // namespace qav::testing

#endif  // QAV_TESTS_TOOLS_TOOLS_FIXTURE_H_
