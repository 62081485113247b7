// What happens to a field's value around the editor: how a stored value is
// shown, how an edited text is checked and stored by the field's type (a
// date must be a valid date, a blank date taking the working date; a number
// only digits and blanks; any other text as it is), and the program's own
// glue between its forms, its lookup list and its report: the completion
// check of the selection form, and the row text and choice of the property
// list.
#ifndef QAV_FORMS_VALIDATION_H_
#define QAV_FORMS_VALIDATION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_code.h"

namespace qav {

// Shows the field's stored value at its place in the current window, in
// the colour in force. A secret field shows nothing.
void DisplayField(int form, int field);

// 0 when the text was accepted and stored (blank-padded) into the field,
// which is then shown again; non-zero when it was refused and nothing was
// stored or shown.
int16_t ValidateField(int form, std::string_view text, int field);

// The completion check the form engine runs at every way of leaving a
// form. For the selection form (form 1) left with any key but Esc: sets the
// selection bounds from its fields; a reversed range, or any answer to the
// confirmation form (form 2) other than "S", asks for the form again
// (true). Every other form and Esc end as they are (false).
bool SelectionFormCheck(int form, KeyCode key);

// The row text of lookup list `lookup` for the record in the buffer of its
// file: for the property list (1), the last three digits of the code, two
// blanks and the 30-character name; empty for any other list.
std::string LookupLineText(int16_t lookup);

// Puts the record chosen in lookup list `lookup` into field `field` of form
// `form`: for the property list, its code. A list chosen from inside
// another list has no field (form and field 0) and stores nothing.
void LookupChosen(int16_t lookup, int form, int field);

}  // namespace qav

#endif  // QAV_FORMS_VALIDATION_H_
