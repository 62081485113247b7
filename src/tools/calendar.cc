/*
 * Runs the pop-up date picker: it opens a framed window, draws the quarter holding the start day,
 * and moves a highlighted day with the cursor keys until F or Esc. DrawCalendarQuarter both draws
 * the quarter and fills the CalendarPanel tables (month lengths and the weekday of every day) that
 * LocateDay uses to place a single day's cell. The panel must therefore be redrawn whenever the
 * year or quarter changes. Moves work on a plain year-month-day triple, and PickText turns a pick
 * into text, using the session's formatted date only to find the separator and width.
 */
#include "tools/calendar.h"

#include <algorithm>
#include <cstdio>

#include "forms/key_reader.h"
#include "frame/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/frame.h"
#include "screen/windows.h"
#include "util/dates.h"
#include "util/language.h"
#include "util/packed_digits.h"
#include "util/text.h"

namespace qav {
namespace {

// Right, Left, Down, Up, PgDn, PgUp, Home, End, Alt+F, Esc.
constexpr std::string_view kCalendarKeys = "4d00,4b00,5000,4800,5100,4900,4700,4f00,2100,1b";
// These are the window corners passed to OpenWindow.
constexpr int kTop = 1, kLeft = 59, kBottom = 24, kRight = 80;
// A packed date holds four year digits.
constexpr int kFirstYear = 1, kLastYear = 9999;

struct Day {
  int year = 0, month = 0, day = 0;
};

int LengthOf(int month, int year) { return DaysInMonth(month, year, LeapRule::kGregorian); }

// The date is built as eight digits YYYYMMDD, so 3 April 2024 gives "20240403", and then packed.
// Years must stay within 1..9999 for eight digits.
std::string PackedDateOf(int year, int month, int day) {
  return PackDigits(ZeroPad(10000 * int64_t{year} + 100 * month + day, 8));
}

// The result is 1, 4, 7 or 10; for example, month 8 gives (7/3)*3+1 = 7.
int FirstMonthOfQuarter(int month) { return (month - 1) / 3 * 3 + 1; }

std::string TwoDigits(int value) {
  char text[8];
  // The value is right-aligned in two places, so 5 gives " 5".
  std::snprintf(text, sizeof text, "%2d", value);
  return text;
}

// The working date, or today when the session has none that is a real day.
Day StartDay() {
  const std::string& work = Session().WorkDate;
  // Only a four-byte date is tried: the first two bytes hold the year, the third the month and the
  // fourth the day. It is used only when it names a real Gregorian day of year 1 or later.
  if (work.size() == 4) {
    Day d{static_cast<int>(PackedNumber(work.substr(0, 2))),
          static_cast<int>(PackedNumber(work.substr(2, 1))),
          static_cast<int>(PackedNumber(work.substr(3, 1)))};
    if (d.year >= kFirstYear && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
        d.day <= LengthOf(d.month, d.year)) {
      return d;
    }
  }
  const LocalDateTime now = Now();
  return Day{now.year, now.month, now.day};
}

// Handles moves shorter than a month, such as the ±1 and ±7 used here. For example, 3 January
// minus 7 gives day -4, month 0 becomes December of the year before, and -4 + 31 gives 27
// December.
Day MovedByDays(Day d, int days) {
  d.day += days;
  if (d.day < 1) {
    if (--d.month == 0) {
      d.month = 12;
      --d.year;
    }
    d.day += LengthOf(d.month, d.year);
  } else if (d.day > LengthOf(d.month, d.year)) {
    d.day -= LengthOf(d.month, d.year);
    if (++d.month == 13) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

// Handles moves of up to 12 months and clamps the day: 30 November plus 3 gives month 14, which
// becomes February of the next year, day 28 or 29.
Day MovedByMonths(Day d, int months) {
  d.month += months;
  if (d.month > 12) {
    d.month -= 12;
    ++d.year;
  } else if (d.month < 1) {
    d.month += 12;
    --d.year;
  }
  d.day = std::min(d.day, LengthOf(d.month, d.year));
  return d;
}

// Window row and column of a day's cell.
void LocateDay(const CalendarPanel& panel, int month, int day) {
  // Each month takes seven rows, a title and six weeks, starting at row 2.
  const int title_row = (month - panel.first_month) * 7 + 2;
  const int first_weekday = panel.weekdays[month - 1][0];
  // This is the day's week row. With the 1st on a Wednesday (3), day 5 gives (3+5-2)/7 = 0 and day
  // 6 gives 1. The column is 3 × weekday - 2, so a Sunday (7) sits at column 19.
  const int week = (first_weekday + day - 2) / 7;
  LocateInWindow(title_row + 1 + week, 3 * panel.weekdays[month - 1][day - 1] - 2);
}

void PutDay(const CalendarPanel& panel, const Day& d) {
  LocateDay(panel, d.month, d.day);
  WriteText(TwoDigits(d.day));
}

// The pick as the date reader reads it: day, month and year in that order
// (DatOrdre orders only what is shown, the reader always takes the day
// first), with the DatCaracter separator when the reader knows it.
std::string PickText(const Day& d) {
  // The formatted date is used only for its separator (the first non-digit character) and its
  // length.
  const std::string shown = FormatDate(PackedDateOf(d.year, d.month, d.day), 0, "dma");
  char separator = '/';
  for (char c : shown) {
    if (c >= '0' && c <= '9') continue;
    // Any other character leaves the separator as '/'.
    if (c == '.' || c == '/' || c == '-') separator = c;
    break;
  }
  std::string text = std::to_string(d.day) + separator + std::to_string(d.month) + separator +
                     ZeroPad(d.year, 4);
  // The text is padded with blanks to the width of the formatted date, for example "3/4/2024" to
  // 10 characters.
  if (text.size() < shown.size()) text.resize(shown.size(), ' ');
  return text;
}

}  // namespace

std::string_view WeekdayHeading(std::string_view language) {
  constexpr PerLanguage<std::string_view> kHeadings = {.catalan = "DL DT DC DJ DV DS DG",
                                                       .galician = " L  M  X  J  V  S  D",
                                                       .aranese = "DL DT DC DJ DD DS DG",
                                                       .spanish = " L  M  X  J  V  S  D"};
  return kHeadings.For(LanguageOf(language));
}

void DrawCalendarQuarter(int16_t year, int16_t month, CalendarPanel* panel) {
  SetColour("n");
  char year_text[16];
  std::snprintf(year_text, sizeof year_text, " %4d ", static_cast<int>(year));
  // The six-character year text is centred on the frame line, row 0.
  LocateInWindow(0, (LastInnerColumn() - FirstInnerColumn() - 5) / 2 + 1);
  WriteText(year_text);
  LocateInWindow(1, 1);
  WriteText(WeekdayHeading(Session().SessionLanguage));

  panel->year = year;
  for (int m = 1; m <= 12; ++m) {
    panel->month_lengths[m - 1] = static_cast<int16_t>(LengthOf(m, year));
    // All 31 days are looked up for every month, but only days up to month_lengths are drawn or
    // located.
    for (int d = 1; d <= 31; ++d) panel->weekdays[m - 1][d - 1] = WeekdayOf(PackedDateOf(year, m, d));
  }
  panel->first_month = static_cast<int16_t>(FirstMonthOfQuarter(month));

  const int inner_width = LastInnerColumn() - FirstInnerColumn() + 1;
  for (int m = panel->first_month; m <= panel->first_month + 2; ++m) {
    const int title_row = (m - panel->first_month) * 7 + 2;
    SetColour("n");
    LocateInWindow(title_row, 1);
    // The title row is blanked first so that a shorter month name leaves nothing of a longer one
    // behind.
    WriteText(std::string(static_cast<size_t>(inner_width), ' '));
    const std::string name = ToUpperText(FormatDate(PackedDateOf(year, m, 1), 2, "m"));
    LocateInWindow(title_row,
                   ((LastInnerColumn() - FirstInnerColumn()) - static_cast<int>(name.size()) + 1) / 2 + 1);
    WriteText(name);

    SetColour("h");
    const int first_weekday = panel->weekdays[m - 1][0];
    const int length = panel->month_lengths[m - 1];
    // The 42 cells are six weeks of seven, and cell 0 is the Monday of the first week. With the
    // 1st on a Wednesday (3), cell 2 holds day 1. Cells outside 1..length are blanked, which also
    // clears the previous quarter's days.
    for (int cell = 0; cell < 42; ++cell) {
      const int day = cell - (first_weekday - 1) + 1;
      LocateInWindow(title_row + 1 + cell / 7, 3 * (cell % 7 + 1) - 2);
      WriteText(day >= 1 && day <= length ? TwoDigits(day) : "  ");
    }
  }
}

std::string CalendarPicker() {
  SetExitKeys("+ea", kCalendarKeys);
  SetColour("+n");
  const CursorShape shape = GetCursorShape();
  SetCursorShape(CursorShape::kHidden);
  OpenWindow(kTop, kLeft, kBottom, kRight);
  DrawFrame(1);

  Day current = StartDay();
  CalendarPanel panel;
  DrawCalendarQuarter(static_cast<int16_t>(current.year), static_cast<int16_t>(current.month),
                      &panel);
  std::string result;
  while (true) {
    // The current day is written highlighted while the key is awaited. It is then rewritten after
    // SetColour("-"), so that a move leaves no highlight behind.
    SetColour("+u");
    PutDay(panel, current);
    const KeyCode key = ReadKey().key;
    SetColour("-");
    PutDay(panel, current);

    Day next = current;
    switch (key) {
      case key::kRight: next = MovedByDays(current, 1); break;
      case key::kLeft: next = MovedByDays(current, -1); break;
      case key::kDown: next = MovedByDays(current, 7); break;
      case key::kUp: next = MovedByDays(current, -7); break;
      case key::kPgDn: next = MovedByMonths(current, 3); break;
      case key::kPgUp: next = MovedByMonths(current, -3); break;
      // Home and End keep the day unchanged, since January and December both have 31 days and any
      // day fits.
      case key::kHome: next.month = 1; break;
      case key::kEnd: next.month = 12; break;
      case 'F':
      case 'f':
      case key::kAltF:
        result = PickText(current);
        break;
      default:
        break;
    }
    // A pick and Esc both leave the loop, but only a pick sets result, so Esc returns the empty
    // text.
    if (key == 'F' || key == 'f' || key == key::kAltF || key == key::kEsc) break;
    // The packed date has room for years 1 to 9999; a move past them is
    // not made.
    if (next.year < kFirstYear || next.year > kLastYear) continue;
    // The quarter, and with it the panel, is redrawn only when the move leaves the year or quarter
    // shown.
    if (next.year != panel.year || FirstMonthOfQuarter(next.month) != panel.first_month) {
      DrawCalendarQuarter(static_cast<int16_t>(next.year), static_cast<int16_t>(next.month), &panel);
    }
    current = next;
  }

  // Everything set on entry is put back in reverse order.
  CloseWindow();
  SetCursorShape(shape);
  SetColour("-");
  SetExitKeys("-", "");
  return result;
}

}  // namespace qav
