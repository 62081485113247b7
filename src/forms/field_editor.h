// The field editor: lets the operator change one text of fixed length at a
// fixed place of the current window until a key of the exit-key map (or a
// click outside the field) ends the edit. It serves plain one-line fields,
// multi-line fields shown in lines of a given width, and option fields,
// where the operator picks one entry of an option list instead of typing.
// The text never changes length while it is edited.
#ifndef QAV_FORMS_FIELD_EDITOR_H_
#define QAV_FORMS_FIELD_EDITOR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_code.h"

namespace qav {

// One edit's parameters, all read and written back by EditField.
struct FieldEdit {
  int16_t row = 0;         // in the current window; 0: the cursor's row
  int16_t column = 0;      // in the current window; 0: the cursor's column
  int16_t line_width = 0;  // characters per line; 0: one line
  std::string text;        // the edit text, blank-padded to its length
  int16_t position = 1;    // the cursor in the text, 1 to length + 1
  KeyCode key = 0;         // out: the key that ended the edit, translated
};

// The option list of the edits that follow ("|code,description|..."):
// empty for a plain field. The form engine hands each field's list over
// before it edits the field.
void SetEditOptions(std::string_view options);

// Edits until a key of the exit-key map ends it (every key when the map is
// empty) or a click falls outside the field. A click ends the edit with the
// key -(column × 100 + row) in absolute screen terms.
void EditField(FieldEdit* edit);

// No option list, as at start; for tests.
void ResetFieldEditor();

}  // namespace qav

#endif  // QAV_FORMS_FIELD_EDITOR_H_
