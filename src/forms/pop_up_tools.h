// The pop-up tools the key reader opens from any key wait: the calculator on
// Alt+X and the calendar on Alt+C. The tools are built above the forms, so
// the key reader reaches them through this hook, which start-up installs;
// until it does, Alt+X and Alt+C open nothing.
#ifndef QAV_FORMS_POP_UP_TOOLS_H_
#define QAV_FORMS_POP_UP_TOOLS_H_

#include <functional>
#include <string>

namespace qav {

struct PopUpTools {
  // Each runs its tool until the operator leaves it and returns the text to
  // type into the waiting input (empty: nothing is typed).
  std::function<std::string()> calculator;
  std::function<std::string()> calendar;
};

// Replaces the installed tools; an empty function opens nothing.
void InstallPopUpTools(PopUpTools tools);

}  // namespace qav

#endif  // QAV_FORMS_POP_UP_TOOLS_H_
