#include "forms/form_engine.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "forms/field_editor.h"
#include "forms/form_set.h"
#include "forms/help.h"
#include "forms/lookup_lists.h"
#include "forms/validation.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/frame.h"
#include "screen/windows.h"
#include "util/text.h"

namespace qav {
namespace {

// The key code that, like End, completes a form early from any field.
constexpr KeyCode kCompleteKey = 2;

bool Has(const FieldDef& field, int16_t flag) { return (field.FieldFlags & flag) != 0; }

int ValueColumn(const FieldDef& field) {
  return field.FieldCol + static_cast<int>(field.FieldPrompt.size());
}

// The first and last fields the cursor can reach; first > last when every
// field is display-only.
struct Reach {
  int first = 1;
  int last = 0;
};

Reach EditableFields(const FormDef& form) {
  Reach reach;
  reach.first = form.FieldCount + 1;
  for (int n = 1; n <= form.FieldCount; ++n) {
    if (!Has(form.fields[n - 1], kDisplayOnly)) {
      reach.first = n;
      break;
    }
  }
  for (int n = form.FieldCount; n >= 1; --n) {
    if (!Has(form.fields[n - 1], kDisplayOnly)) {
      reach.last = n;
      break;
    }
  }
  return reach;
}

void WriteAt(int row, int column, const std::string& text) {
  LocateInWindow(row, column);
  WriteText(text);
}

// One field's turn: the field is edited until its entry is accepted (or the
// ending key needs no entry), and the key that ended it is left in *key. A
// display-only field is not edited and leaves the key as it came, so the
// cursor goes on in the same direction.
void FieldStep(int form_number, int field_number, KeyCode* key) {
  const FormDef& form = *Form(form_number);
  const FieldDef& field = form.fields[field_number - 1];
  // The field's keys are the form's plus F1. The whole exit-key state is
  // kept and put back at the end, so that the map outside the form is the
  // one in force before it even when its caller holds a map in the one save
  // slot; within the step the slot holds the outer map, as "+" would leave it.
  ExitKeyState outer = SaveExitKeyState();
  RestoreExitKeyState({outer.map, std::nullopt, outer.echo});
  SetExitKeys("+ea", form.FormKeys + ",3b00");
  const int row = field.FieldRow;
  const int column = ValueColumn(field);
  const bool blank_entry = Has(field, kBlankEntry) || Has(field, kSecret);
  FieldEdit edit;
  edit.row = static_cast<int16_t>(row);
  edit.column = static_cast<int16_t>(column);
  edit.line_width = field.FieldLineWidth;
  edit.text = blank_entry ? std::string(static_cast<size_t>(field.FieldLength), ' ')
                          : FieldValue(form_number, field_number);
  if (Has(field, kSecret)) SetExitKeys("h", "");
  const bool has_info = field.FieldInfoWidth != 0 && !Has(field, kDisplayOnly);
  const std::string info_blanks(static_cast<size_t>(field.FieldInfoWidth > 0 ? field.FieldInfoWidth : 0),
                                ' ');
  if (has_info) WriteAt(row, column + field.FieldLength, info_blanks);

  while (!Has(field, kDisplayOnly)) {
    SetEditOptions(field.FieldOptions);
    edit.position = Has(field, kCursorAtEnd)
                        ? static_cast<int16_t>(TrimTrailingBlanks(edit.text).size() + 1)
                        : int16_t{1};
    EditField(&edit);
    *key = edit.key;
    bool refused = false;
    if (*key == key::kF1) {
      const std::string topic(TrimTrailingBlanks(Session().MenuName));
      if (!topic.empty()) ShowHelp(topic);
      *key = 0;
    } else if (*key == key::kF4) {
      *key = 0;
      if (field.FieldLookup > 0 && OpenLookupList(field.FieldLookup) == 0) {
        LookupChosen(field.FieldLookup, form_number, field_number);
        const bool last_of_chain = field_number == form.FieldCount && form.NextForm == 0;
        *key = last_of_chain ? key::kEnter : key::kDown;
      }
    } else {
      if (has_info) WriteAt(row, column, edit.text + info_blanks);
      if (*key == key::kEsc) {
        DisplayField(form_number, field_number);
      } else {
        if (blank_entry && IsAllChar(edit.text, ' ')) edit.text = FieldValue(form_number, field_number);
        refused = ValidateField(form_number, edit.text, field_number) != 0;
      }
    }
    if (!refused) break;
    Beep();
  }
  RestoreExitKeyState(std::move(outer));
}

// The field whose prompt, value or information area holds a click, or 0.
int FieldAtClick(const FormDef& form, KeyCode click) {
  const int cell = -static_cast<int>(click);
  const int row = cell % 100 - form.FormWindow[0];
  const int column = cell / 100 - form.FormWindow[1];
  for (int n = 1; n <= form.FieldCount; ++n) {
    const FieldDef& field = form.fields[n - 1];
    if (Has(field, kDisplayOnly)) continue;
    int height = 1;
    int width = field.FieldLength;
    if (field.FieldLineWidth > 0) {
      height = field.FieldLength / field.FieldLineWidth;
      width = field.FieldLineWidth;
    }
    const int right = ValueColumn(field) + width + field.FieldInfoWidth - 1;
    if (row >= field.FieldRow && row <= field.FieldRow + height - 1 && column >= field.FieldCol &&
        column <= right) {
      return n;
    }
  }
  return 0;
}

bool HandsOutOfChain(KeyCode key) {
  return key == key::kPgUp || key == key::kPgDn || key == key::kEnd || key == kCompleteKey ||
         key == key::kEnter || key == key::kDown || key == key::kUp;
}

}  // namespace

void DrawForm(int form_number) {
  const FormDef* form = Form(form_number);
  if (form == nullptr) return;
  SetColour("rh");
  const std::string& title = Session().MenuTitle;
  // 41 - length / 2, a half rounded to the even neighbour.
  int half = static_cast<int>(title.size()) / 2;
  if (title.size() % 2 == 1 && half % 2 == 1) ++half;
  PutCursor(1, std::max(1, 41 - half));
  WriteText(title);
  SetColour("n");
  for (const FieldDef& field : form->fields) WriteAt(field.FieldRow, field.FieldCol, field.FieldPrompt);
  SetColour("h");
  for (int n = 1; n <= form->FieldCount; ++n) DisplayField(form_number, n);
}

KeyCode RunForm(int form_number, KeyCode key) {
  const bool top_level = form_number >= 0;
  const int number = std::abs(form_number);
  const FormDef* form = Form(number);
  if (form == nullptr) return key::kEsc;
  const bool windowed = form->FormWindow[0] != 0;
  if (windowed) {
    SetColour("+n");
    OpenWindow(form->FormWindow[0], form->FormWindow[1], form->FormWindow[2], form->FormWindow[3]);
    DrawFrame(2);
    SetColour("-");
  }
  DrawForm(number);
  Reach reach = EditableFields(*form);
  int current = reach.first;
  while (true) {
    bool leave = false;
    while (!leave && current >= reach.first && current <= reach.last) {
      FieldStep(number, current, &key);
      reach = EditableFields(*form);
      if (key == key::kPgUp) {
        current = reach.first;
      } else if (key == key::kPgDn) {
        current = reach.last;
      } else if (key == key::kEnd || key == kCompleteKey) {
        leave = true;
      } else if (key == key::kEsc) {
        if (current > reach.first) {
          current = reach.first;
        } else {
          leave = true;
        }
      } else if (key == key::kEnter || key == key::kDown || key == key::kF2) {
        if ((current == reach.last || key == key::kF2) && form->NextForm > 0) {
          const KeyCode chained = RunForm(-form->NextForm, key);
          if (HandsOutOfChain(chained)) leave = true;
          key = chained;
        } else if (key == key::kEnter || (key == key::kDown && current < reach.last)) {
          ++current;
        }
      } else if (key == key::kUp) {
        if (current > reach.first) {
          --current;
        } else if (!top_level) {
          key = key::kEsc;
          leave = true;
        }
      } else if (key < 0) {
        if (const int hit = FieldAtClick(*form, key); hit != 0) current = hit;
      } else if (key != 0) {
        leave = true;
      }
    }
    // Completion: the check may send the operator back to the first field;
    // a form with nothing to edit cannot be restarted.
    if (!SelectionFormCheck(number, key) || reach.first > reach.last) break;
    current = reach.first;
  }
  if (windowed) CloseWindow();
  return key;
}

}  // namespace qav
