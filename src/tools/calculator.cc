/*
 * Runs the pop-up calculator: it saves and empties the exit-key map, saves the colour and cursor
 * shape, loads the stored state and opens a window over its strip, then draws the display and
 * applies one key per turn until a key asks to return. A kRedraw step repaints tape and frames;
 * kReopen closes and reopens the window, so a moved strip or hidden tape first gets the screen
 * beneath restored. Everything is put back in reverse order of setup.
 */
#include "tools/calculator.h"

#include <string_view>

#include "forms/key_reader.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "tools/calculator_keys.h"
#include "tools/calculator_state.h"
#include "util/number_mask.h"

namespace qav {
namespace {

// Rows of the strip: the tape's slots are on the rows of their numbers.
constexpr int kTapeFoot = 23;
constexpr int kDisplayRow = 24;
constexpr int kBottomRow = 25;

// Box drawing characters of code page 850.
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3',
               kTeeLeft = '\xC3', kTeeRight = '\xB4';

std::string Rule(char left, char right) {
  return left + std::string(kCalculatorWidth - 2, kHorizontal) + right;
}

std::string Shown(const DecimalNumber& value, bool point, int decimals) {
  return FormatPicture(DisplayPicture(point, decimals), value.ToDouble());
}

void PutAt(int row, int column, std::string_view text) {
  PutCursor(row, column);
  WriteText(text);
}

void DrawCalculator(const CalculatorState& s) {
  SetColour("n");
  // The tape is shown when tape_top is a slot row; its top rule goes on the row above, and row 23
  // then gets tee pieces joining it to the display.
  const bool tape_shown = s.tape_top <= kTapeSlots;
  if (tape_shown) PutAt(s.tape_top - 1, s.column, Rule(kTopLeft, kTopRight));
  for (int slot = s.tape_top; slot <= kTapeSlots; ++slot) {
    const TapeSlot& t = s.tape[slot - 1];
    PutAt(slot, s.column,
          kVertical + Shown(t.value, t.point, t.decimals) + " " + t.op + kVertical);
  }
  PutAt(kTapeFoot, s.column,
        tape_shown ? Rule(kTeeLeft, kTeeRight) : Rule(kTopLeft, kTopRight));
  PutAt(kBottomRow, s.column, Rule(kBottomLeft, kBottomRight));
}

void DrawDisplay(const CalculatorState& s) {
  PutAt(kDisplayRow, s.column,
        kVertical + Shown(s.display, s.point_typed, s.decimals) + "  " + kVertical);
}

void OpenCalculator(const CalculatorState& s) {
  OpenWindow(1, s.column, kBottomRow, s.column + kCalculatorWidth - 1);
  DrawCalculator(s);
}

}  // namespace

std::string RunCalculator() {
  // "+e" saves the caller's exit keys, then leaves an empty map while the calculator waits for
  // keys.
  SetExitKeys("+e", "");
  SetColour("+n");
  const CursorShape shape = GetCursorShape();
  SetCursorShape(CursorShape::kHidden);

  CalculatorState state = LoadCalculatorState();
  OpenCalculator(state);
  CalculatorStep step;
  do {
    DrawDisplay(state);
    step = ApplyCalculatorKey(&state, KeyWait());
    if (step == CalculatorStep::kRedraw) DrawCalculator(state);
    if (step == CalculatorStep::kReopen) {
      CloseWindow();
      OpenCalculator(state);
    }
  } while (step != CalculatorStep::kReturnAmount && step != CalculatorStep::kReturnNothing);
  const std::string result =
      step == CalculatorStep::kReturnAmount ? CalculatorAmountText(state) : std::string();

  CloseWindow();
  SaveCalculatorState(state);
  SetCursorShape(shape);
  SetColour("-");
  SetExitKeys("-", "");
  return result;
}

}  // namespace qav
