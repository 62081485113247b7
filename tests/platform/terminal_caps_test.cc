#include "platform/terminal_caps.h"

#include <gtest/gtest.h>

namespace qav {
namespace {

TEST(CursorStyleCapsTest, TerminfoFirstThenKnownFamiliesElseNothing) {
  constexpr const char* kXtermSet = "\x1b[%p1%d q";
  struct Case {
    const char* term;
    const char* ss;
    const char* se;
    const char* want_set;
    const char* want_reset;
  } cases[] = {
      // The entry's own strings win, whatever the name.
      {"tmux-256color", "\x1b[%p1%d q", "\x1b[2 q", kXtermSet, "\x1b[2 q"},
      {"someterm", "\x1b[%p1%d q", "", kXtermSet, "\x1b[0 q"},
      // Known families without Ss in their entry.
      {"xterm-kitty", "", "", kXtermSet, "\x1b[0 q"},
      {"alacritty", "", "", kXtermSet, "\x1b[0 q"},
      {"foot-extra", "", "", kXtermSet, "\x1b[0 q"},
      {"rxvt-unicode-256color", "", "", kXtermSet, "\x1b[0 q"},
      {"st-256color", "", "", kXtermSet, "\x1b[0 q"},
      // Terminals that do not take DECSCUSR keep their cursor.
      {"linux", "", "", "", ""},
      {"screen-256color", "", "", "", ""},
      {"rxvt", "", "", "", ""},
      {"vt100", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const CursorStyleCaps caps = ChooseCursorStyleCaps(c.term, c.ss, c.se);
    EXPECT_EQ(caps.set, c.want_set);
    EXPECT_EQ(caps.reset, c.want_reset);
  }
}

}  // namespace
}  // namespace qav
