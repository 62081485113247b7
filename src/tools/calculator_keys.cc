#include "tools/calculator_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "util/text.h"

namespace qav {
namespace {

const DecimalNumber kZero;

// The text kept as the last key: the character of a character key, else
// the key's code in hexadecimal as key lists write it ("2100" for Alt+F).
std::string KeyText(KeyCode key) {
  const auto code = static_cast<uint16_t>(key);
  if (code >= 32 && code <= 255) return std::string(1, static_cast<char>(code));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
  return hex;
}

KeyCode UpperCased(KeyCode key) {
  return key >= 0 && key < 128 ? static_cast<KeyCode>(AsciiUpper(static_cast<char>(key))) : key;
}

void AppendToTape(CalculatorState* s, char op) {
  if (s->tape_top > 2) --s->tape_top;
  std::rotate(s->tape.begin(), s->tape.begin() + 1, s->tape.end());
  s->tape.back() = TapeSlot{s->display, s->point_typed, s->decimals, op};
}

// The display to at most kShownDigits digits, rounded halves to even, with
// no trailing zero decimals; its point and decimals follow the number.
void NormaliseDisplay(CalculatorState* s) {
  if (!s->display.IsError()) {
    s->display = s->display.RoundedToDecimals(kShownDigits - s->display.IntegerDigits());
  }
  s->decimals = static_cast<int16_t>(s->display.Decimals());
  s->point_typed = s->decimals > 0;
}

void StartEntryIfNeeded(CalculatorState* s) {
  if (s->typing) return;
  s->display = kZero;
  s->point_typed = false;
  s->decimals = 0;
}

// A digit goes at the end of the number, away from zero whatever its sign,
// as long as the display has room for it.
void TypeDigit(CalculatorState* s, int digit) {
  StartEntryIfNeeded(s);
  s->typing = true;
  if (s->display.IsError() || s->display.IntegerDigits() + s->decimals >= kShownDigits) return;
  DecimalNumber step = DecimalNumber::FromInteger(digit);
  if (s->display.IsNegative()) step = step.Negated();
  if (s->point_typed) {
    ++s->decimals;
    s->display = s->display + step.ScaledByPowerOfTen(-s->decimals);
  } else {
    s->display = s->display.ScaledByPowerOfTen(1) + step;
  }
}

void TypePoint(CalculatorState* s) {
  StartEntryIfNeeded(s);
  if (!s->point_typed) {
    s->point_typed = true;
    s->decimals = 0;
  }
  s->typing = true;
}

void RemoveDigit(CalculatorState* s) {
  if (s->display.IsError()) return;
  if (!s->point_typed) {
    s->display = s->display.ScaledByPowerOfTen(-1).TruncatedToDecimals(0);
  } else if (--s->decimals < 0) {
    s->point_typed = false;
    s->decimals = 0;
  } else {
    s->display = s->display.TruncatedToDecimals(s->decimals);
  }
  s->typing = !s->display.IsZero();
}

// First the entry, then everything (the pending operator included), then
// the tape.
CalculatorStep Clear(CalculatorState* s) {
  if (s->typing) {
    s->typing = false;
    s->display = s->accumulator;
    NormaliseDisplay(s);
    return CalculatorStep::kContinue;
  }
  if (!s->clear_armed) {
    s->display = kZero;
    s->accumulator = kZero;
    s->point_typed = false;
    s->decimals = 0;
    s->pending.clear();
    s->clear_armed = true;
    return CalculatorStep::kContinue;
  }
  s->tape_top = kTapeHidden;
  return CalculatorStep::kReopen;
}

// Rounds the display to hundredths, halves to even; a negative number is
// cut toward zero, as the suite's adding machines have always done. A shown
// result becomes the running result; a number being typed stays an operand,
// so the calculation it belongs to goes on.
void Round(CalculatorState* s) {
  s->display = s->display.IsNegative() ? s->display.TruncatedToDecimals(2)
                                       : s->display.RoundedToDecimals(2);
  if (!s->typing) s->accumulator = s->display;
  s->point_typed = true;
  s->decimals = 2;
  AppendToTape(s, 'R');
}

void Percent(CalculatorState* s) {
  AppendToTape(s, '%');
  const DecimalNumber hundredth = s->display.ScaledByPowerOfTen(-2);
  if (s->pending == "+" || s->pending == "-") {
    s->display = s->accumulator * hundredth;
  } else {
    s->display = hundredth;
  }
  NormaliseDisplay(s);
}

void ApplyPending(CalculatorState* s) {
  if (s->pending == "+") {
    s->accumulator = s->accumulator + s->display;
  } else if (s->pending == "-") {
    s->accumulator = s->accumulator - s->display;
  } else if (s->pending == "*") {
    s->accumulator = s->accumulator * s->display;
  } else if (s->pending == "/") {
    s->accumulator = s->accumulator / s->display;
  } else {
    s->accumulator = s->display;
  }
}

// + - * / and = (Enter): the pending operation is done, the operand goes on
// the tape, the display shows the running result; = also puts the total on
// the tape and leaves nothing pending.
void Operate(CalculatorState* s, char op) {
  ApplyPending(s);
  AppendToTape(s, op);
  s->display = s->accumulator;
  NormaliseDisplay(s);
  s->typing = false;
  if (op == '=') {
    AppendToTape(s, ' ');
    s->pending.clear();
  } else {
    s->pending = std::string(1, op);
  }
  s->clear_armed = false;
}

}  // namespace

CalculatorStep ApplyCalculatorKey(CalculatorState* s, KeyCode key) {
  const KeyCode k = UpperCased(key);
  s->last_key = KeyText(k);
  if (k >= '0' && k <= '9') {
    TypeDigit(s, k - '0');
    return CalculatorStep::kContinue;
  }
  switch (k) {
    case '.':
      TypePoint(s);
      return CalculatorStep::kContinue;
    case key::kBackspace:
      RemoveDigit(s);
      return CalculatorStep::kContinue;
    case 'T':
      s->display = s->display.Negated();
      return CalculatorStep::kContinue;
    case 'C':
      return Clear(s);
    case 'R':
      Round(s);
      return CalculatorStep::kRedraw;
    case '%':
      Percent(s);
      return CalculatorStep::kRedraw;
    case '+':
    case '-':
    case '*':
    case '/':
      Operate(s, static_cast<char>(k));
      return CalculatorStep::kRedraw;
    case '=':
    case key::kEnter:
      if (!s->typing) return CalculatorStep::kContinue;
      Operate(s, '=');
      return CalculatorStep::kRedraw;
    case key::kLeft:
    case key::kCtrlLeft:
      s->column = s->column <= 1 ? kLastCalculatorColumn : static_cast<int16_t>(s->column - 1);
      return CalculatorStep::kReopen;
    case key::kRight:
    case key::kCtrlRight:
      s->column = s->column >= kLastCalculatorColumn ? 1 : static_cast<int16_t>(s->column + 1);
      return CalculatorStep::kReopen;
    case 'F':
    case key::kAltF:
      return CalculatorStep::kReturnAmount;
    case key::kEsc:
      return CalculatorStep::kReturnNothing;
    default:
      return CalculatorStep::kContinue;
  }
}

std::string CalculatorAmountText(const CalculatorState& s) {
  const DecimalNumber& x = s.typing ? s.display : s.accumulator;
  if (x.IsError()) return {};
  const int e = std::max<int>(s.decimals, 2);
  std::string digits = x.ScaledByPowerOfTen(e).IntegerPartDigits();
  // At least one digit before the point, so that 0.001 gives "0.1".
  if (digits.size() < static_cast<size_t>(e - 1)) {
    digits.insert(0, static_cast<size_t>(e - 1) - digits.size(), '0');
  }
  const size_t whole = digits.size() - static_cast<size_t>(e - 2);
  if (e == 2) return digits;
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string DisplayPicture(bool point, int decimals) {
  std::string picture = "Z,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9";
  if (point) picture += '.';
  picture.append(static_cast<size_t>(std::max(decimals, 0)), '9');
  return "-" + picture.substr(picture.size() - 21);
}

}  // namespace qav
