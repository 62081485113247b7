// The form engine: shows one form of the form set and lets the operator fill
// it field by field. It draws prompts and values, runs the field editor on
// each field, validates and stores each entry, opens help (F1) and lookup
// lists (F4), continues into a chained form, and tells through the key it
// returns how the form was left.
#ifndef QAV_FORMS_FORM_ENGINE_H_
#define QAV_FORMS_FORM_ENGINE_H_

#include "platform/key_code.h"

namespace qav {

// Runs the form; a negative number runs form -form as the continuation of
// another form. `key` is only looked at when the form has no field to edit
// (it then goes unchanged to the completion check and back); callers pass 0
// or the key their previous call returned. Returns how the form was left:
// Esc cancelled; Enter completed past the last field; End (or 2) completed
// early; PgUp, PgDn, Down or Up handed out of a chained form; any other key
// of the form's list left with that key. Field values stay in the form set.
KeyCode RunForm(int form, KeyCode key);

// Draws the title, the prompts and the values of the form.
void DrawForm(int form);

}  // namespace qav

#endif  // QAV_FORMS_FORM_ENGINE_H_
