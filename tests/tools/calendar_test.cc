/*
 * Drives the calendar date picker through queued keys and checks its panel, its colours, the date
 * text it returns, and how it leaves the caller's screen and settings. SetUp fixes today at 15
 * June 2025, the language at CAT and the working date at 31 March 2024. It also installs a
 * calculator hook that records the screen and the size of the exit-key map; each Shot() queues a
 * key that reaches that hook, so shots_ gets one picture per Shot(). The picker shows one quarter
 * of the year in a 22-column window at columns 59 to 80, rows 1 to 24, and opens on the working
 * date. Keys move the highlighted day, and F returns it as day/month/year text.
 */
#include "tools/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/key_reader.h"
#include "forms/pop_up_tools.h"
#include "frame/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "tools/screen_probe.h"
#include "tools/tools_fixture.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

using testing::ScreenShot;

// Attribute bytes are foreground + 16 × background, so pair 4, 14 on 1, is 14 + 16 = 30.
constexpr uint8_t kDayColour = 15;        // pair 0: 15 on 0
constexpr uint8_t kNormalColour = 7;      // pair 1: 7 on 0
constexpr uint8_t kHighlight = 14 + 16;   // pair 4: 14 on 1

class CalendarTest : public testing::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Today is fixed so that the fallback cases give a known date.
    SetClockForTest([] {
      LocalDateTime t;
      t.year = 2025;
      t.month = 6;
      t.day = 15;
      return t;
    });
    SessionValues& s = MutableSessionForSettings();
    s.SessionLanguage = "CAT";
    s.ColourTable = {{{15, 0}, {7, 0}, {0, 7}, {0, 7}, {14, 1}}};
    // 31 March 2024 is the last day of the first quarter, and the picker opens there unless a test
    // changes it.
    SetWorkDate("20240331");
    InstallPopUpTools({.calculator =
                           [this] {
                             shots_.push_back(testing::TakeScreenShot());
                             // This records the size of the exit-key map while the picker runs; it
                             // is checked against 10 below.
                             exit_keys_.push_back(ExitKeyMap().size());
                             return std::string();
                           },
                       .calendar = {}});
    testing::FillScreenWithPattern();
    before_ = testing::TakeScreenShot();
  }
  void TearDown() override {
    ToolsTest::TearDown();
    ResetClock();
  }

  static void SetWorkDate(const std::string& digits) {
    // The working date is kept packed, as PackDigits builds it from YYYYMMDD digits.
    MutableSessionForSettings().WorkDate = PackDigits(digits);
  }
  // The screen as it is when the calendar reads its next key.
  void Shot() { console_->Push(ConsoleEvent::Extended(0x2D, kLeftAlt)); }
  // The window's 22 columns of a row.
  static std::string Panel(const ScreenShot& shot, int row) { return shot.Text(row, 59, 80); }

  std::vector<ScreenShot> shots_;
  std::vector<size_t> exit_keys_;
  ScreenShot before_;
};

TEST_F(CalendarTest, WholePanelOfTheFirstQuarter) {
  Shot();
  Key(key::kEsc);
  // Esc returns no date.
  EXPECT_EQ(CalendarPicker(), "");
  ASSERT_EQ(shots_.size(), 1u);
  const ScreenShot& shot = shots_[0];
  const std::string h(7, '\xC4');
  const std::vector<std::string> inside = {
      "DL DT DC DJ DV DS DG",
      "       GENER        ",
      " 1  2  3  4  5  6  7",
      " 8  9 10 11 12 13 14",
      "15 16 17 18 19 20 21",
      "22 23 24 25 26 27 28",
      "29 30 31            ",
      "                    ",
      "       FEBRER       ",
      "          1  2  3  4",
      " 5  6  7  8  9 10 11",
      "12 13 14 15 16 17 18",
      "19 20 21 22 23 24 25",
      "26 27 28 29         ",
      "                    ",
      "        MAR\x80        ",
      "             1  2  3",
      " 4  5  6  7  8  9 10",
      "11 12 13 14 15 16 17",
      "18 19 20 21 22 23 24",
      "25 26 27 28 29 30 31",
      "                    ",
  };
  // The top frame has the year centred: 7 fill cells, " 2024 ", 7 fill cells, between end cells,
  // 22 in all.
  EXPECT_EQ(Panel(shot, 1), "\xDA" + h + " 2024 " + h + "\xBF");
  // Rows 2 to 23 hold the weekday heading, then for each month a title row and six week rows,
  // Monday first.
  for (size_t i = 0; i < inside.size(); ++i) {
    EXPECT_EQ(Panel(shot, static_cast<int>(i) + 2), "\xB3" + inside[i] + "\xB3") << "row " << i + 2;
  }
  EXPECT_EQ(Panel(shot, 24), "\xC0" + std::string(20, '\xC4') + "\xD9");

  // Colours: frame, year, heading and titles normal; day cells (blank ones
  // too) in the value colour; the highlighted day in the input colour.
  for (int c = 59; c <= 80; ++c) {
    EXPECT_EQ(shot.At(1, c).attribute, kNormalColour) << c;
    EXPECT_EQ(shot.At(2, c).attribute, kNormalColour) << c;
    EXPECT_EQ(shot.At(17, c).attribute, kNormalColour) << c;
  }
  for (int cell = 1; cell <= 7; ++cell) {
    // Day cell k starts at column 59 + 3k - 2, so cell 1 is at 60 and cell 7 at 78; each cell is
    // two wide with one separator cell after it.
    const int c = 59 + 3 * cell - 2;
    EXPECT_EQ(shot.At(4, c).attribute, kDayColour);
    EXPECT_EQ(shot.At(9, c + 1).attribute, kDayColour) << "blank cells too";
    if (cell < 7) {
      EXPECT_EQ(shot.At(4, c + 2).attribute, kNormalColour) << "between cells";
    }
  }
  // 31 March is the seventh cell of the fifth March week row: row 22, columns 78 and 79.
  EXPECT_EQ(shot.At(22, 78).attribute, kHighlight);
  EXPECT_EQ(shot.At(22, 79).attribute, kHighlight);
  EXPECT_EQ(shot.At(22, 75).attribute, kDayColour) << "30 March is not highlighted";

  // Outside the window nothing changed; afterwards the screen is back.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // The window covers columns 59 to 80 of rows 1 to 24; row 25 and the columns to its left
      // must stay as they were.
      if (r <= 24 && c >= 59) continue;
      ASSERT_EQ(shot.At(r, c), before_.At(r, c)) << r << "," << c;
    }
  }
  EXPECT_EQ(testing::TakeScreenShot(), before_);
  // While it ran, the hook saw ten exit keys: the picker's own map, not the caller's.
  EXPECT_EQ(exit_keys_, std::vector<size_t>{10}) << "the calendar's keys while it runs";
}

TEST_F(CalendarTest, RightFromTheLastDayOfTheQuarterRedrawsTheNext) {
  // Right from 31 March leaves the quarter, so the panel is redrawn for April to June.
  Key(key::kRight);
  Shot();
  Key(key::kEsc);
  CalendarPicker();
  ASSERT_EQ(shots_.size(), 1u);
  const ScreenShot& shot = shots_[0];
  EXPECT_EQ(Panel(shot, 3), "\xB3       ABRIL        \xB3");
  EXPECT_EQ(Panel(shot, 10), "\xB3        MAIG        \xB3");
  EXPECT_EQ(Panel(shot, 17), "\xB3        JUNY        \xB3");
  EXPECT_EQ(Panel(shot, 4), "\xB3 1  2  3  4  5  6  7\xB3");  // 1 April 2024 is a Monday
  // 1 April is cell 1 of the first April week row, at columns 60 and 61.
  EXPECT_EQ(shot.At(4, 60).attribute, kHighlight);
  EXPECT_EQ(shot.At(4, 61).attribute, kHighlight);
  EXPECT_EQ(shot.At(22, 79).attribute, kDayColour);
}

TEST_F(CalendarTest, LeftFromNewYearShowsTheLastQuarterOfTheYearBefore) {
  // From 1 January 2024, Left goes back a day into the last quarter of the previous year.
  SetWorkDate("20240101");
  Key(key::kLeft);
  Shot();
  Key(key::kEsc);
  CalendarPicker();
  ASSERT_EQ(shots_.size(), 1u);
  const ScreenShot& shot = shots_[0];
  EXPECT_EQ(shot.Text(1, 67, 72), " 2023 ");
  EXPECT_EQ(Panel(shot, 3), "\xB3      OCTUBRE       \xB3");
  EXPECT_EQ(Panel(shot, 17), "\xB3      DESEMBRE      \xB3");
  // 31 December 2023, a Sunday, in the fifth week row of December.
  EXPECT_EQ(shot.Text(22, 78, 79), "31");
  EXPECT_EQ(shot.At(22, 78).attribute, kHighlight);
}

TEST_F(CalendarTest, MovesEndOnTheDayPicked) {
  struct Case {
    std::string work_date;
    std::vector<KeyCode> keys;
    std::string picked;
  } cases[] = {
      {"20240403", {}, "3/4/2024  "},
      {"20240331", {key::kRight}, "1/4/2024  "},
      {"20240101", {key::kLeft}, "31/12/2023"},
      {"20231130", {key::kPgDn}, "29/2/2024 "},
      {"20240531", {key::kPgDn}, "31/8/2024 "},
      {"20240531", {key::kPgUp}, "29/2/2024 "},
      {"20240531", {key::kPgDn, key::kPgUp}, "31/5/2024 "},
      {"20231115", {key::kPgDn, key::kPgDn}, "15/5/2024 "},
      {"20240215", {key::kPgUp}, "15/11/2023"},
      {"20240315", {key::kHome, key::kEnd}, "15/12/2024"},
      {"20240531", {key::kHome}, "31/1/2024 "},
      {"20240303", {key::kUp}, "25/2/2024 "},
      {"20240228", {key::kDown}, "6/3/2024  "},
      {"20230228", {key::kDown}, "7/3/2023  "},
      {"20241231", {key::kRight}, "1/1/2025  "},
      {"20241228", {key::kDown}, "4/1/2025  "},
      {"20240410", {key::kLeft, key::kUp, key::kRight, key::kDown}, "10/4/2024 "},
      // Keys of no use here change nothing.
      {"20240410", {'x', key::kF1, key::kEnter, key::kCtrlRight}, "10/4/2024 "},
      // Years beyond the four digits of a packed date are not entered.
      {"99991231", {key::kRight}, "31/12/9999"},
      {"99991115", {key::kPgDn}, "15/11/9999"},
      {"00010101", {key::kLeft}, "1/1/0001  "},
      // No working date, or one that is no real day: today.
      {"", {}, "15/6/2025 "},
      {"20240231", {}, "15/6/2025 "},
      {"20241301", {}, "15/6/2025 "},
  };
  // PgDn and PgUp move three months and clamp the day to the month's length, so 30 November 2023
  // becomes 29 February 2024. Up and Down move a week, so 28 February gives 6 March in leap year
  // 2024 but 7 March in 2023. Home and End go to January and December of the same year. Each pick
  // is padded with blanks to 10 characters.
  for (const auto& c : cases) {
    SetWorkDate(c.work_date);
    for (KeyCode k : c.keys) Key(k);
    Key('F');
    EXPECT_EQ(CalendarPicker(), c.picked) << c.work_date << " + " << c.keys.size() << " keys";
  }
  SetWorkDate("20240403");
  Key('f');
  EXPECT_EQ(CalendarPicker(), "3/4/2024  ");
  // Alt+F picks the same way as F.
  Key(key::kAltF);
  EXPECT_EQ(CalendarPicker(), "3/4/2024  ");
  Key(key::kRight);
  Key(key::kEsc);
  EXPECT_EQ(CalendarPicker(), "") << "Esc picks nothing";
  Key('F');
  EXPECT_EQ(CalendarPicker(), "3/4/2024  ") << "each opening starts at the working date";
}

TEST_F(CalendarTest, PanelIsRedrawnOnlyWhenTheQuarterChanges) {
  // After each look the probe marks the first title row, where a redraw
  // puts a blank.
  InstallPopUpTools({.calculator =
                         [this] {
                           shots_.push_back(testing::TakeScreenShot());
                           // Marks row 3, column 60, the first title row, so a later shot shows
                           // '#' only if nothing redrew the panel there.
                           PutCursor(3, 60);
                           WriteText("#");
                           return std::string();
                         },
                     .calendar = {}});
  SetWorkDate("20240115");
  Shot();
  // 15 January plus Down is 22 January, plus Right is 23 January, still in the first quarter.
  Key(key::kDown);
  Key(key::kRight);
  Shot();
  // PgDn reaches 23 April, which is in another quarter.
  Key(key::kPgDn);
  Shot();
  Key(key::kEsc);
  EXPECT_EQ(CalendarPicker(), "");
  ASSERT_EQ(shots_.size(), 3u);
  EXPECT_EQ(shots_[0].Text(3, 60, 60), " ");
  EXPECT_EQ(shots_[1].Text(3, 60, 60), "#") << "moves inside the quarter redraw nothing";
  // 23 January, a Tuesday, is cell 2 of the fourth January week row: row 7, column 59 + 6 - 2 =
  // 63.
  EXPECT_EQ(shots_[1].At(7, 63).attribute, kHighlight) << "23 January highlighted";
  EXPECT_EQ(shots_[2].Text(3, 60, 60), " ") << "PgDn redrew the panel";
}

TEST_F(CalendarTest, HeadingsAndMonthNamesFollowTheLanguage) {
  struct Case {
    std::string language, heading, march;
  } cases[] = {
      {"CAT", "DL DT DC DJ DV DS DG", "MAR\x80"},
      {"OCI", "DL DT DC DJ DD DS DG", "MAR\x80"},
      {"SPA", " L  M  X  J  V  S  D", "MARZO"},
      {"GLG", " L  M  X  J  V  S  D", "MAR\x80O"},
      {"   ", "DL DT DC DJ DV DS DG", "MAR\x80"},
      {"spa", "DL DT DC DJ DV DS DG", "MAR\x80"},
  };
  // Codes not in the table, including lower case ones, fall back to the CAT heading and month
  // names.
  for (const auto& c : cases) {
    MutableSessionForSettings().SessionLanguage = c.language;
    shots_.clear();
    Shot();
    Key(key::kEsc);
    CalendarPicker();
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_EQ(shots_[0].Text(2, 60, 79), c.heading) << c.language;
    const std::string title = shots_[0].Text(17, 60, 79);
    const size_t start = title.find_first_not_of(' ');
    EXPECT_EQ(title.substr(start, c.march.size()), c.march) << c.language;
    // Titles are centred in the 20 inner cells; MARZO, 5 long, starts at (20 - 5) / 2 = 7.
    EXPECT_EQ(start, static_cast<size_t>((20 - c.march.size()) / 2)) << "centred: " << c.language;
  }
}

TEST_F(CalendarTest, PickReadsBackAsThePickedDateWhateverTheDateOrder) {
  struct Case {
    std::string order, separator, picked;
  } cases[] = {
      {"DMA", "/", "3/4/2024  "}, {"DMA", "-", "3-4-2024  "}, {"MDA", "/", "3/4/2024  "},
      {"MDA", "-", "3-4-2024  "}, {"AMD", "/", "3/4/2024  "}, {"AMD", "-", "3-4-2024  "},
      {"DMA", ".", "3.4.2024  "}, {"AMD", ":", "3/4/2024  "},
  };
  const std::string picked_date = PackDigits("20240403");
  for (const auto& c : cases) {
    // Writes the date order and separator to Varn.ini; ResetDateSettings makes the following reads
    // use them.
    dir_.Write("Varn.ini",
               "[Usuari]\r\nDatOrdre=" + c.order + "\r\nDatCaracter=" + c.separator + "\r\n");
    ResetDateSettings();
    SetWorkDate("20240403");
    Key('F');
    const std::string text = CalendarPicker();
    // The pick stays day/month/year whatever the order; the separator is kept, except ':' which
    // gives '/'.
    EXPECT_EQ(text, c.picked) << c.order << c.separator;
    // Read back under the same settings, the text gives the packed date that was picked.
    EXPECT_EQ(ParseDateText(text), picked_date) << c.order << c.separator;
    EXPECT_TRUE(IsValidDateText(text)) << c.order << c.separator;
  }
  // With the default order and separator the pick is the date's display text.
  dir_.Write("Varn.ini", "");
  ResetDateSettings();
  Key('F');
  // With an empty Varn.ini, the pick equals FormatDate with the dma order.
  EXPECT_EQ(CalendarPicker(), FormatDate(picked_date, 0, "dma"));
}

TEST_F(CalendarTest, KeysColourAndCursorOfTheCallerComeBack) {
  // The caller's exit keys, colour and cursor shape are set before the picker runs.
  SetExitKeys("ea", "d,1b");
  SetColour("+h");
  SetCursorShape(CursorShape::kHalf);
  Key(key::kPgDn);
  Key(key::kEsc);
  CalendarPicker();
  KeyCode reported = 0;
  EXPECT_TRUE(FindExitKey(13, &reported));
  // 0x4D00, the code the keys test records for kRight, is no longer in the map once the picker has
  // closed.
  EXPECT_FALSE(FindExitKey(0x4D00, &reported));
  // Only the caller's two exit keys remain, against ten while the picker ran.
  EXPECT_EQ(ExitKeyMap().size(), 2u);
  EXPECT_EQ(CurrentColour(), 0);
  EXPECT_EQ(ColourStackDepth(), 1u);
  EXPECT_EQ(GetCursorShape(), CursorShape::kHalf);
  EXPECT_EQ(WindowDepth(), 0);
}

TEST(WeekdayHeadingTest, ByLanguage) {
  EXPECT_EQ(WeekdayHeading("CAT"), "DL DT DC DJ DV DS DG");
  EXPECT_EQ(WeekdayHeading("OCI"), "DL DT DC DJ DD DS DG");
  EXPECT_EQ(WeekdayHeading("SPA"), " L  M  X  J  V  S  D");
  EXPECT_EQ(WeekdayHeading("GLG"), " L  M  X  J  V  S  D");
  // The empty code falls back to the CAT heading.
  EXPECT_EQ(WeekdayHeading(""), "DL DT DC DJ DV DS DG");
}

}  // namespace
}  // namespace qav
