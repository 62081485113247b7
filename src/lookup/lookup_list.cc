#include "lookup/lookup_list.h"

#include <array>
#include <utility>

#include "data/record_files.h"
#include "forms/form_engine.h"
#include "forms/form_set.h"
#include "forms/key_reader.h"
#include "forms/lookup_lists.h"
#include "forms/validation.h"
#include "frame/session.h"
#include "lookup/lookup_pages.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/frame.h"
#include "screen/windows.h"

namespace qav {
namespace {

// The keys the list acts on; F4 joins them when the list has a nested list.
constexpr char kListKeys[] = "d,1b,4800,5000,4900,5100,4b00,4d00";
constexpr char kNestedListKey[] = "3e00";

// This program starts every list at the first record of its key and lets
// it run to the end of the file.
LookupStart PrepareLookup(int16_t) { return LookupStart{}; }

// A window that OpenWindow would refuse, or with no room inside its frame,
// could show no list.
bool WindowFits(const std::array<int16_t, 4>& w) {
  const int top = w[0], left = w[1], bottom = w[2], right = w[3];
  auto within = [](int value, int last) { return value >= 1 && value <= last; };
  return within(top, ScreenHeight()) && within(bottom, ScreenHeight()) &&
         within(left, ScreenWidth()) && within(right, ScreenWidth()) && bottom - top - 1 >= 1 &&
         right - left - 1 >= 1;
}

// The colours and the whole exit-key state, taken when a list starts and
// put back however it ends. The filter form selects colours and uses the
// exit-key map's one save slot as every form does, and a list opened while
// a field is edited finds that slot in use; so both are kept whole rather
// than through their save-and-restore letters.
class KeptState {
 public:
  KeptState() : colours_(SaveColourState()), exit_keys_(SaveExitKeyState()) {}
  ~KeptState() {
    RestoreExitKeyState(std::move(exit_keys_));
    RestoreColourState(std::move(colours_));
  }
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

 private:
  ColourState colours_;
  ExitKeyState exit_keys_;
};

// Moves over the list until a key other than the moving ones; returns it.
KeyCode RunListKeys(LookupPages& pages) {
  while (true) {
    SetColour("u");
    pages.DrawCurrentRow();
    const KeyCode key = KeyWait();
    SetColour("h");
    pages.DrawCurrentRow();
    switch (key) {
      case key::kUp: pages.Up(); break;
      case key::kDown: pages.Down(); break;
      case key::kPgUp: pages.PageUp(); break;
      case key::kPgDn: pages.PageDown(); break;
      case key::kLeft: pages.Left(); break;
      case key::kRight: pages.Right(); break;
      default: return key;
    }
  }
}

}  // namespace

LookupHooks ProgramLookupHooks() {
  LookupHooks hooks;
  hooks.row_text = LookupLineText;
  hooks.chosen = LookupChosen;
  hooks.prepare = PrepareLookup;
  return hooks;
}

int16_t RunLookup(int16_t lookup, const LookupHooks& hooks) {
  const LookupDef* found = Lookup(lookup);
  if (found == nullptr || !WindowFits(found->LookupWindow)) return -1;
  const LookupDef def = *found;
  const KeptState kept;
  if (def.LookupFilterForm != 0 && RunForm(def.LookupFilterForm, 0) == key::kEsc) return -1;
  const LookupStart start = hooks.prepare(lookup);
  if (start.status != 0) return start.status;

  const int16_t file = def.LookupFile;
  if (file > 0) SetLockMode(file, "+d");  // read without locking
  const std::array<int16_t, 4>& w = def.LookupWindow;
  SetColour("n");
  OpenWindow(w[0], w[1], w[2], w[3]);
  DrawFrame(2);
  SetColour("h");
  SetExitKeys("ea", kListKeys);
  const bool nested = def.LookupNested != 0;
  if (nested) SetExitKeys("a", kNestedListKey);

  LookupSource source{file, def.LookupKey, start.start_key, start.range_prefix,
                      [&hooks, lookup] { return hooks.row_text(lookup); }};
  LookupPages pages(std::move(source), w[2] - w[0] - 1, w[3] - w[1] - 1, def.LookupHeading);
  pages.Open(Session().WorkDir + "Browse.tmp");
  const KeyCode key = RunListKeys(pages);

  int16_t status = -1;
  if (key == key::kEnter) {
    const CacheEntry& chosen = pages.current();
    if (file == 0) {
      if (!chosen.text.empty()) status = 0;
    } else if (chosen.record != 0) {
      status = static_cast<int16_t>(RecordPosition(file, chosen.record));
    }
  }
  pages.Close();
  // A list without a nested list takes F4 as any other key.
  if (key == key::kF4 && nested) {
    status = RunLookup(def.LookupNested, hooks);
    if (status == 0) hooks.chosen(def.LookupNested, 0, 0);
  }

  CloseWindow();
  if (file > 0) SetLockMode(file, "-");
  return status;
}

int16_t RunLookup(int16_t lookup) { return RunLookup(lookup, ProgramLookupHooks()); }

void InstallLookupList() {
  InstallLookupLists([](int16_t lookup) { return RunLookup(lookup); });
}

}  // namespace qav
