// The calculator's state and paper tape, and their file QAVCALC.TMP in the
// terminal's folder, through which the calculator reopens as it was left:
// same place, same display, same tape.
//
// The file is text, one line per item group, lines ending in CR LF, items
// separated by commas, texts in double quotes, flags as -1 and 0:
//   1      column, tape top, display, accumulator
//   2      clear armed, typing, point typed, decimals
//   3      last key, pending operator
//   4..25  tape slots 1 to 22: value, point flag, decimals, operator
// Numbers are written out in full in decimal ("-12.5"); "E" stands for the
// error value of a division by zero.
#ifndef QAV_TOOLS_CALCULATOR_STATE_H_
#define QAV_TOOLS_CALCULATOR_STATE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/decimal_number.h"

namespace qav {

// The calculator covers columns column to column + 25 of rows 1 to 25.
constexpr int kCalculatorWidth = 26;
constexpr int16_t kLastCalculatorColumn = 80 - kCalculatorWidth + 1;  // right edge on column 80
constexpr int kTapeSlots = 22;
constexpr int16_t kTapeHidden = 23;  // tape top when no slot is shown
// The display shows at most this many digits (integer and decimal).
constexpr int kShownDigits = 15;

struct TapeSlot {
  DecimalNumber value;
  bool point = false;
  int16_t decimals = 0;
  char op = ' ';  // "+", "-", "*", "/", "=", "%", "R", or blank for a total
  bool operator==(const TapeSlot&) const = default;
};

struct CalculatorState {
  int16_t column = 1;
  int16_t tape_top = kTapeHidden;  // first slot shown, 2 to 22; 23: none
  DecimalNumber display;
  DecimalNumber accumulator;
  bool clear_armed = true;  // the last clearing emptied everything
  bool typing = false;      // a number is being typed
  bool point_typed = false;
  int16_t decimals = 0;
  std::string last_key;  // the key that closed the calculator; kept, not used
  std::string pending;   // "", "+", "-", "*" or "/"
  std::array<TapeSlot, kTapeSlots> tape{};  // tape[0] is slot 1, tape[21] the newest
  bool operator==(const CalculatorState&) const = default;
};

// TerminalDir + "QAVCALC.TMP".
std::string CalculatorStatePath();

// The state of the file: the initial state when the file is missing, empty,
// or damaged in any way (too few or too many lines, an item that is not a
// number, a value out of its range such as a column that puts the
// calculator off the screen).
CalculatorState LoadCalculatorState();

// Writes the whole state, creating the terminal's folder when it does not
// exist. The file is replaced whole, never left half written. False when it
// could not be written.
bool SaveCalculatorState(const CalculatorState& state);

// The file's text (lines joined by CR LF, the last one ended too) and its
// reading; ParseCalculatorState is false for any damaged text.
std::string CalculatorStateText(const CalculatorState& state);
bool ParseCalculatorState(std::string_view text, CalculatorState* state);

}  // namespace qav

#endif  // QAV_TOOLS_CALCULATOR_STATE_H_
