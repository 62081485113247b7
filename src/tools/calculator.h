// The pop-up calculator (Alt+X from any key wait): an adding machine in a
// 26-column strip of the screen, rows 1 to 25, with its display line on
// row 24 and above it a paper tape of the last entries and results. It
// computes in exact decimal and reopens as it was left, tape included, on
// the same terminal.
#ifndef QAV_TOOLS_CALCULATOR_H_
#define QAV_TOOLS_CALCULATOR_H_

#include <string>

namespace qav {

// Runs the calculator until F or Alt+F (the amount in hundredths without
// sign, as CalculatorAmountText gives it) or Esc (empty text). The state is
// read from QAVCALC.TMP in the terminal's folder when it opens and written
// back whole when it closes, whichever way. The exit keys, the colour and
// the cursor shape in force are put back, and so is the screen under it.
std::string RunCalculator();

}  // namespace qav

#endif  // QAV_TOOLS_CALCULATOR_H_
