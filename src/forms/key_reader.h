// Key reading for every wait of the program: console key and mouse events
// become the suite's key codes, with the Alt, Ctrl and Shift variants of the
// function and cursor keys, entry of any character by its decimal code with
// Alt and the numeric keypad, and the pop-up tools (Alt+X calculator, Alt+C
// calendar) whose result is typed into whatever waits for keys next.
//
// Mouse reporting is on only while a key is awaited and is switched off
// after each key or click, so that it never disturbs other output.
#ifndef QAV_FORMS_KEY_READER_H_
#define QAV_FORMS_KEY_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_code.h"

namespace qav {

// What one read gives: a key code, or (key 0) a mouse click with its button
// mask and its absolute 1-based cell; all 0 when the event was neither.
struct KeyInput {
  KeyCode key = 0;
  int16_t buttons = 0;
  int16_t row = 0;
  int16_t column = 0;
};

// Reads one console event (or the next character waiting in TypeAhead).
// Callers that only want keys look for a non-zero key code.
KeyInput ReadKey();

// Reads until a key or a click arrives. A click is returned as
// column × 256 + button mask × 64 + row (kept to 16 bits), a code whose low
// byte is at least 64 and which thus never equals a keyboard code.
KeyCode KeyWait();

// Characters waiting to be delivered as keys, first character first; the
// pop-up tools fill it with their result.
const std::string& TypeAhead();
void SetTypeAhead(std::string_view text);

// True while the calculator runs (neither pop-up tool opens inside itself).
bool CalculatorOpen();

// How long, after a character code has been typed with Alt and the keypad,
// the reader waits for another key before it delivers the character: a
// terminal does not report the release of Alt, so a pause stands for it.
constexpr int kAltEntryPauseMs = 1000;

// Empty TypeAhead, no tool open, mouse not set up, no tools installed; for
// tests.
void ResetKeyReader();

}  // namespace qav

#endif  // QAV_FORMS_KEY_READER_H_
