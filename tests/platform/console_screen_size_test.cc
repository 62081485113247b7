// The grid following the screen's size, down to the minimum the screen in
// force asks for (the suite's forms' 80 x 25 unless it asks for less).
#include <gtest/gtest.h>

#include "platform/console.h"

namespace qav {
namespace {

TEST(ConsoleScreenSizeTest, TheGridFollowsDownToTheMinimumAskedFor) {
  struct Case {
    const char* name;
    bool follow;
    ScreenFollowing following;
    int width, height;  // the screen's new size
    int grid_width, grid_height;
  };
  ScreenFollowing small;
  small.min_width = 40;
  small.min_height = 8;
  small.keys_while_too_small = "\x1B";
  const Case cases[] = {
      {"larger", true, {}, 132, 43, 132, 43},
      {"smaller than the forms, their minimum", true, {}, 60, 20, 80, 25},
      {"smaller than the forms, a minimum of its own", true, small, 80, 24, 80, 24},
      {"below its own minimum", true, small, 30, 5, 40, 8},
      {"one side below", true, small, 100, 6, 100, 8},
      {"no longer following: the forms' minimum again", false, small, 60, 20, 80, 25},
  };
  for (const Case& c : cases) {
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    SetConsoleFollowsScreenSize(c.follow, c.following);
    console.Push(ConsoleEvent::Resize(c.width, c.height));
    const ConsoleEvent event = WaitEvent();
    EXPECT_EQ(event.kind, EventKind::kResize) << c.name;
    EXPECT_EQ(event.column, c.grid_width) << c.name;
    EXPECT_EQ(event.row, c.grid_height) << c.name;
    EXPECT_EQ(ConsoleWidth(), c.grid_width) << c.name;
    EXPECT_EQ(ConsoleHeight(), c.grid_height) << c.name;
    SetConsoleFollowsScreenSize(false);
  }
}

}  // namespace
}  // namespace qav
