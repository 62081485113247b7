// The pop-up calendar (Alt+C from any key wait): three months at a time in
// a framed window on the right of the screen (rows 1-24, columns 59-80),
// starting at the session's working date. The operator moves a highlighted
// day with the cursor keys and picks it with F; the pick is typed into the
// waiting input as a date text that the date fields read back as that day.
#ifndef QAV_TOOLS_CALENDAR_H_
#define QAV_TOOLS_CALENDAR_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qav {

// The year shown and its tables, filled by DrawCalendarQuarter.
struct CalendarPanel {
  int16_t year = 0;
  int16_t first_month = 1;  // 1, 4, 7 or 10: the quarter shown
  std::array<int16_t, 12> month_lengths{};
  // weekdays[m - 1][d - 1]: 1 (Monday) to 7 (Sunday) of day d of month m.
  std::array<std::array<int16_t, 31>, 12> weekdays{};
};

// Runs the calendar until a pick (F, f or Alt+F) or Esc. The pick is the
// day, month and year joined by the DatCaracter separator ("/" when that is
// not one of "./-" the date reader takes), in that order whatever DatOrdre
// says, padded to 10 characters: "3/4/2024  ". Esc gives the empty text.
// The exit keys, the colour, the cursor shape and the screen under the
// window are put back.
std::string CalendarPicker();

// Fills the panel's tables for the year and draws the whole quarter that
// holds the month in the current window: the year on the frame line, the
// weekday heading, and for each month its title and its day cells.
void DrawCalendarQuarter(int16_t year, int16_t month, CalendarPanel* panel);

// The weekday heading (Monday first, 20 characters) of a session language.
std::string_view WeekdayHeading(std::string_view language);

}  // namespace qav

#endif  // QAV_TOOLS_CALENDAR_H_
