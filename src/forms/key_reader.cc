#include "forms/key_reader.h"

#include <utility>

#include "forms/pop_up_tools.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"

namespace qav {
namespace {

enum class MouseState { kNotSetUp, kOn, kOff, kAbsent };

struct KeyReaderState {
  std::string type_ahead;
  bool calculator_open = false;
  bool calendar_open = false;
  MouseState mouse = MouseState::kNotSetUp;
  PopUpTools tools;
};

KeyReaderState& State() {
  static KeyReaderState state;
  return state;
}

// The digit a keypad key stands for while Alt is held (Num Lock off: the
// keypad sends Ins, End, Down, PgDn, Left, 5, Right, Home, Up, PgUp for 0
// to 9), or -1.
int KeypadDigit(const ConsoleEvent& e) {
  if (e.kind != EventKind::kKey || e.character != 0 || !(e.modifiers & kLeftAlt)) return -1;
  switch (e.scan) {
    case scan::kIns: return 0;
    case scan::kEnd: return 1;
    case scan::kDown: return 2;
    case scan::kPgDn: return 3;
    case scan::kLeft: return 4;
    case scan::kCenter: return 5;
    case scan::kRight: return 6;
    case scan::kHome: return 7;
    case scan::kUp: return 8;
    case scan::kPgUp: return 9;
    default: return -1;
  }
}

// An event that carries no key of its own (a size change, a wheel turn, a
// key without code) is skipped while a character code is being typed.
bool CarriesNoKey(const ConsoleEvent& e) {
  return e.kind == EventKind::kResize || e.kind == EventKind::kWheel ||
         (e.kind == EventKind::kKey && e.KeyCode() == 0);
}

// Collects a character typed by its decimal code with Alt and the keypad,
// starting at `first`. The event that ends the collection is replaced by
// the character; a pause (the terminal's stand-in for releasing Alt) ends
// it too, and then the character comes alone.
ConsoleEvent CollectAltEntry(ConsoleEvent first) {
  int number = 0;
  bool any = false;
  ConsoleEvent e = first;
  while (true) {
    const int digit = KeypadDigit(e);
    if (digit >= 0) {
      number = (number * 10 + digit) % 256;
      any = true;
    } else if (!CarriesNoKey(e)) {
      break;
    }
    e = WaitEventFor(kAltEntryPauseMs);
    if (e.kind == EventKind::kNone) break;
  }
  if (!any) return e;
  return ConsoleEvent::Char(static_cast<uint8_t>(number));
}

bool IsF1ToF10(KeyCode code) { return code >= key::kF1 && code <= key::kF10; }
bool IsF11OrF12(KeyCode code) { return code == key::kF11 || code == key::kF12; }

// The key code of a key event with its Alt, Ctrl and Shift variants.
KeyCode TranslateKey(const ConsoleEvent& e) {
  const KeyCode code = e.KeyCode();
  if (code == key::kAltE) return 213;
  auto plus = [code](int offset) { return static_cast<KeyCode>(code + offset); };
  if (e.modifiers & kAnyAlt) {
    if (IsF1ToF10(code)) return plus(0x2D00);
    if (IsF11OrF12(code)) return plus(0x600);
  } else if (e.modifiers & kAnyCtrl) {
    if (IsF1ToF10(code)) return plus(0x2300);
    if (IsF11OrF12(code)) return plus(0x400);
    if (code == key::kHome) return key::kCtrlHome;
    if (code == key::kRight) return key::kCtrlRight;
    if (code == key::kLeft) return key::kCtrlLeft;
  } else if (e.modifiers & kAnyShift) {
    if (IsF1ToF10(code)) return plus(0x1900);
    if (IsF11OrF12(code)) return plus(0x200);
  }
  return code;
}

// Runs a pop-up tool in the middle of a wait. The wait's exit keys, echo,
// colours and cursor shape are kept whole and put back when the tool
// closes, so the interrupted input goes on exactly as it was; the tool's
// result is then typed into it.
void RunPopUp(const std::function<std::string()>& tool, bool* open_flag) {
  if (!tool || *open_flag) return;
  *open_flag = true;
  ExitKeyState exit_keys = SaveExitKeyState();
  ColourState colours = SaveColourState();
  const CursorShape shape = GetCursorShape();
  std::string result = tool();
  RestoreExitKeyState(std::move(exit_keys));
  RestoreColourState(std::move(colours));
  SetCursorShape(shape);
  *open_flag = false;
  State().type_ahead = std::move(result);
}

}  // namespace

KeyInput ReadKey() {
  KeyReaderState& s = State();
  KeyInput input;
  if (!s.type_ahead.empty()) {
    input.key = static_cast<unsigned char>(s.type_ahead.front());
    s.type_ahead.erase(0, 1);
    return input;
  }
  if (s.mouse == MouseState::kNotSetUp) {
    s.mouse = MousePresent() ? MouseState::kOff : MouseState::kAbsent;
  }
  if (s.mouse == MouseState::kOff) {
    SetMouseReporting(true);
    s.mouse = MouseState::kOn;
  }

  ConsoleEvent e = WaitEvent();
  if (KeypadDigit(e) >= 0) e = CollectAltEntry(e);

  bool key_or_click = false;
  if (e.kind == EventKind::kKey) {
    input.key = TranslateKey(e);
    key_or_click = true;
  } else if (e.kind == EventKind::kClick && s.mouse == MouseState::kOn && e.buttons != 0) {
    input.buttons = static_cast<int16_t>(e.buttons);
    input.row = e.row;
    input.column = e.column;
    key_or_click = true;
  }
  // Reporting goes off before a tool draws, and after every key or click.
  if (s.mouse == MouseState::kOn && key_or_click) {
    SetMouseReporting(false);
    s.mouse = MouseState::kOff;
  }

  if (input.key == key::kAltX) RunPopUp(s.tools.calculator, &s.calculator_open);
  if (input.key == key::kAltC) RunPopUp(s.tools.calendar, &s.calendar_open);
  return input;
}

KeyCode KeyWait() {
  while (true) {
    const KeyInput input = ReadKey();
    if (input.key != 0) return input.key;
    if (input.buttons != 0) {
      return static_cast<KeyCode>(
          static_cast<uint16_t>(input.column * 256 + input.buttons * 64 + input.row));
    }
  }
}

const std::string& TypeAhead() { return State().type_ahead; }
void SetTypeAhead(std::string_view text) { State().type_ahead = std::string(text); }

bool CalculatorOpen() { return State().calculator_open; }

void InstallPopUpTools(PopUpTools tools) { State().tools = std::move(tools); }

void ResetKeyReader() { State() = KeyReaderState{}; }

}  // namespace qav
