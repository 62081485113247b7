// What each key does to the calculator's state: number entry, the four
// operators and the total, percentage, rounding, sign change, clearing,
// moving, and the amount the calculator hands back. The screen is the
// caller's; each key says what of it must be drawn again.
#ifndef QAV_TOOLS_CALCULATOR_KEYS_H_
#define QAV_TOOLS_CALCULATOR_KEYS_H_

#include <string>

#include "platform/key_code.h"
#include "tools/calculator_state.h"

namespace qav {

enum class CalculatorStep {
  kContinue,      // only the display line changed
  kRedraw,        // the tape changed: draw the calculator again
  kReopen,        // moved or tape cleared: close the window, open it at the column, draw
  kReturnAmount,  // F or Alt+F: close and hand back the amount
  kReturnNothing, // Esc: close and hand back nothing
};

// Acts on one key (letters in either case) and remembers it as the last key.
CalculatorStep ApplyCalculatorKey(CalculatorState* state, KeyCode key);

// The amount the calculator hands back: the typed number, or the result when
// nothing is being typed, in hundredths without sign ("123456" for
// 1,234.56; "100.5" for 1.005), with as many further decimals as the
// display has beyond two. Empty for the error value.
std::string CalculatorAmountText(const CalculatorState& state);

// The picture of a number on the display and the tape: 22 characters, a
// sign position, then as many digit positions (with thousands separators)
// as leave room for the point and the decimals.
std::string DisplayPicture(bool point, int decimals);

}  // namespace qav

#endif  // QAV_TOOLS_CALCULATOR_KEYS_H_
