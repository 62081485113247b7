/*
 * Holds the exit-key map, its single save slot and the echo character in one function-local state
 * that every call shares. SetExitKeys walks its command letters in order, so "+e" first saves the
 * caller's map and then empties it. Key lists are read through ParseKeyList, ParseItem and
 * ReadCode, none of which can fail. FindExitKey scans the map from the front, so the earliest
 * entry for a key decides what it reports.
 */
#include "screen/exit_keys.h"

#include <cstddef>
#include <utility>

namespace qav {
namespace {

constexpr int16_t kMaskCharacter = 'X';

ExitKeyState& State() {
  static ExitKeyState state;
  return state;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a code at the start of the text; false when there is no digit.
bool ReadCode(std::string_view text, KeyCode* code) {
  // Each digit shifts the value four bits within 16 bits, so earlier digits fall off the top:
  // "12345" keeps 0x2345. With no digit the code is 0 and false is returned.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint16_t value = 0;
  bool any = false;
  for (; i < text.size() && HexValue(text[i]) >= 0; ++i) {
    value = static_cast<uint16_t>((value << 4) | HexValue(text[i]));
    any = true;
  }
  *code = static_cast<KeyCode>(value);
  return any;
}

ExitKey ParseItem(std::string_view item) {
  size_t equals = item.find('=');
  ExitKey entry{0, 0};
  // Without "=", find gives npos and substr takes the whole item; an unreadable code leaves the
  // key at 0.
  ReadCode(item.substr(0, equals), &entry.key);
  entry.reported = entry.key;
  if (equals != std::string_view::npos) {
    KeyCode reported;
    if (ReadCode(item.substr(equals + 1), &reported)) entry.reported = reported;
  }
  return entry;
}

}  // namespace

std::vector<ExitKey> ParseKeyList(std::string_view key_list) {
  std::vector<ExitKey> entries;
  if (key_list.empty()) return entries;
  size_t start = 0;
  while (true) {
    size_t comma = key_list.find(',', start);
    // On the last item comma is npos, so the length wraps to a huge value and substr takes the
    // rest; "1b,d" gives two entries and "," two key-0 entries.
    entries.push_back(ParseItem(key_list.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return entries;
}

void SetExitKeys(std::string_view commands, std::string_view key_list) {
  ExitKeyState& state = State();
  for (char command : commands) {
    switch (command) {
      case 'E':
      case 'e':
        state.map.clear();
        break;
      case 'A':
      case 'a': {
        std::vector<ExitKey> entries = ParseKeyList(key_list);
        state.map.insert(state.map.end(), entries.begin(), entries.end());
        break;
      }
      case '+':
        // A second "+" keeps the earlier save, so a later "-" returns to the outermost map.
        if (!state.saved) state.saved = state.map;
        break;
      case '-':
        if (state.saved) {
          state.map = std::move(*state.saved);
          state.saved.reset();
        }
        break;
      case 'H':
      case 'h':
        state.echo = kMaskCharacter;
        break;
      case 'V':
      case 'v':
        state.echo = 0;
        break;
      default:
        break;
    }
  }
}

const std::vector<ExitKey>& ExitKeyMap() { return State().map; }

bool FindExitKey(KeyCode key, KeyCode* reported) {
  for (const ExitKey& entry : State().map) {
    if (entry.key == key) {
      *reported = entry.reported;
      return true;
    }
  }
  return false;
}

int16_t EchoChar() { return State().echo; }

ExitKeyState SaveExitKeyState() { return State(); }

void RestoreExitKeyState(ExitKeyState state) { State() = std::move(state); }

void ResetExitKeys() { State() = ExitKeyState{}; }

}  // namespace qav
