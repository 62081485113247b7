// The suite's key codes: one 16-bit value for every key the programs read.
// A character key is its code page 850 code (Enter 13, Esc 27); an extended
// key is its scan code × 256 (F1 0x3B00, Up 0x4800); a mouse click is
// negative in the field editor and the form engine, -(column × 100 + row).
//
// The value is kept in 16 bits everywhere (events, exit-key maps, the
// editor, the forms) so that codes of 0x8000 and above, such as F11
// (0x8500) and Alt+F12 (0x8C00), compare equal wherever they meet: as a
// 16-bit pattern F11 is the negative number -31488, and never a different
// int in one place than in another.
#ifndef QAV_PLATFORM_KEY_CODE_H_
#define QAV_PLATFORM_KEY_CODE_H_

#include <cstdint>

namespace qav {

using KeyCode = int16_t;

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t kShiftTab = 0x0F;
constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                  kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kCenter = 0x4C,
                  kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52,
                  kDel = 0x53;
}  // namespace scan

// The code of an extended key: its scan code × 256, as a 16-bit pattern.
constexpr KeyCode ExtendedKey(uint8_t scan_code) {
  return static_cast<KeyCode>(static_cast<uint16_t>(scan_code << 8));
}


namespace key {
constexpr KeyCode kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;
constexpr KeyCode kCtrlC = 3, kCtrlV = 22, kCtrlY = 25;
constexpr KeyCode kShiftTab = ExtendedKey(scan::kShiftTab);
constexpr KeyCode kF1 = ExtendedKey(scan::kF1), kF2 = ExtendedKey(scan::kF2),
                  kF4 = ExtendedKey(scan::kF4), kF10 = ExtendedKey(scan::kF10),
                  kF11 = ExtendedKey(scan::kF11), kF12 = ExtendedKey(scan::kF12);
constexpr KeyCode kHome = ExtendedKey(scan::kHome), kUp = ExtendedKey(scan::kUp),
                  kPgUp = ExtendedKey(scan::kPgUp), kLeft = ExtendedKey(scan::kLeft),
                  kCenter = ExtendedKey(scan::kCenter), kRight = ExtendedKey(scan::kRight),
                  kEnd = ExtendedKey(scan::kEnd), kDown = ExtendedKey(scan::kDown),
                  kPgDn = ExtendedKey(scan::kPgDn), kIns = ExtendedKey(scan::kIns),
                  kDel = ExtendedKey(scan::kDel);
// What the key reader makes of the modified keys.
constexpr KeyCode kCtrlHome = 0x7700, kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
constexpr KeyCode kCtrlF4 = 0x6100, kAltF4 = 0x6B00;
constexpr KeyCode kAltC = 0x2E00, kAltE = 0x1200, kAltF = 0x2100, kAltX = 0x2D00;
}  // namespace key

}  // namespace qav

#endif  // QAV_PLATFORM_KEY_CODE_H_
