/*
 * Keeps the pair in force and a stack of saved pairs in one function-local state, and turns letter
 * specs into a pair number whose two colours come from the session's colour table. SetColour
 * pushes before it selects, so "+rn" saves the old pair and then selects 3, and a later "-" pops
 * it back.
 */
#include "screen/colours.h"

#include <utility>
#include <vector>

#include "frame/session.h"
#include "platform/console.h"
#include "util/text.h"

namespace qav {
namespace {

ColourState& State() {
  static ColourState state;
  return state;
}

// True when the colour letters hold the letter, in either case.
bool Holds(std::string_view letters, char upper) {
  for (char c : letters) {
    if (AsciiUpper(c) == upper) return true;
  }
  return false;
}

void SelectPair(int16_t pair) {
  const auto& colours = Session().ColourTable[pair];
  SetTextColour(colours[0], colours[1]);
  State().current = pair;
}

}  // namespace

void SetColour(std::string_view spec) {
  if (IsAllChar(spec, ' ')) return;
  ColourState& state = State();
  // Saving comes before the pop below, so "+-" pushes the current pair and pops it straight back,
  // reselecting it.
  if (spec.find('+') != std::string_view::npos) state.stack.push_back(state.current);
  int16_t pair;
  if (spec.find('-') != std::string_view::npos) {
    pair = 0;
    if (!state.stack.empty()) {
      pair = state.stack.back();
      state.stack.pop_back();
    }
  } else if (Holds(spec, 'U')) {
    pair = 4;
  } else {
    pair = static_cast<int16_t>((Holds(spec, 'R') ? 2 : 0) + (Holds(spec, 'N') ? 1 : 0));
  }
  SelectPair(pair);
}

int16_t CurrentColour() { return State().current; }

size_t ColourStackDepth() { return State().stack.size(); }

ColourState SaveColourState() { return State(); }

void RestoreColourState(ColourState state) {
  // The pair is read before the move, because the moved-from state can no longer be relied on.
  const int16_t pair = state.current;
  State() = std::move(state);
  SelectPair(pair);
}

void ResetColours() { State() = ColourState{}; }

}  // namespace qav
