/*
 * Passes RunCalculator and CalendarPicker to InstallPopUpTools as its calculator and calendar
 * entries.
 */
#include "tools/pop_up_install.h"

#include "forms/pop_up_tools.h"
#include "tools/calculator.h"
#include "tools/calendar.h"

namespace qav {

void InstallPopUpToolsOfProgram() {
  InstallPopUpTools({.calculator = RunCalculator, .calendar = CalendarPicker});
}

}  // namespace qav
