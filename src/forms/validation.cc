/*
 * Shows and checks field values for the form engine, taking each field's definition from the form
 * set. DisplayField writes a value as a date, an option's description, a text wrapped over several
 * rows, or plain text. ValidateField stores an accepted text and calls DisplayField. Hooks for the
 * selection form and the property lookup list reuse these, and LookupChosen passes the chosen code
 * through ValidateField.
 */
#include "forms/validation.h"

#include <algorithm>
#include <string>

#include "data/suite_records.h"
#include "forms/form_engine.h"
#include "forms/form_set.h"
#include "forms/selection.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/windows.h"
#include "util/dates.h"
#include "util/number_mask.h"
#include "util/packed_digits.h"
#include "util/text.h"

namespace qav {
namespace {

constexpr int16_t kPropertyList = 1;

// The description of the option whose code is the value: the stored value
// is the code blank-padded to the field's length, so the code is compared
// padded the same way. False when no entry has that code.
bool OptionDescription(const std::string& options, const std::string& value,
                       std::string* description) {
  // Entries begin at each '|', so anything before the first '|' is ignored. Example: options
  // "|A,Alta|B,Baixa" and value "A  " pad the code A to "A  ", which matches and gives Alta.
  size_t start = options.find('|');
  while (start != std::string::npos) {
    const size_t next = options.find('|', start + 1);
    const std::string entry = options.substr(start + 1, next == std::string::npos ? std::string::npos
                                                                                  : next - start - 1);
    const size_t comma = entry.find(',');
    std::string code = entry.substr(0, comma);
    // A code longer than the value is not shortened, so it never matches.
    if (code.size() < value.size()) code.resize(value.size(), ' ');
    if (code == value) {
      *description = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
      return true;
    }
    start = next;
  }
  return false;
}

// The property code as the list shows it and the field receives it: three
// digits, four for a code from 1000 on, which three would make another
// property's.
std::string ShownPropertyCode() {
  // The two packed bytes give four digits, and a leading '0' is dropped. Example: 0123 gives 123,
  // and 1234 stays 1234.
  const std::string digits = UnpackDigits(std::string_view(PropertyBuffer(), 2));
  return digits[0] == '0' ? digits.substr(1) : digits;
}

}  // namespace

void DisplayField(int form, int field) {
  const FieldDef* def = Field(form, field);
  if (def == nullptr) return;
  LocateInWindow(def->FieldRow, def->FieldCol + static_cast<int>(def->FieldPrompt.size()));
  // A secret field still moves the cursor to its place.
  if (def->FieldFlags & kSecret) return;
  const std::string& value = def->FieldValue;
  if (def->FieldType == kDateField) {
    WriteText(FormatDate(ParseDateText(value), 0, "dma"));
  } else if (!def->FieldOptions.empty()) {
    std::string description;
    if (OptionDescription(def->FieldOptions, value, &description)) {
      // The description is padded or cut to the field's length plus its info width, with a
      // negative info width counted as 0.
      const size_t width = static_cast<size_t>(def->FieldLength + std::max<int16_t>(def->FieldInfoWidth, 0));
      description.resize(width, ' ');
      WriteText(description);
    }
  } else if (def->FieldLineWidth > 0) {
    const int row = CursorRow();
    const int column = CursorColumn();
    const size_t width = static_cast<size_t>(def->FieldLineWidth);
    // Each slice of FieldLineWidth characters goes on the next row at the starting column.
    // Example: width 10 and 25 characters give rows of 10, 10 and 5.
    for (size_t at = 0, line = 0; at < value.size(); at += width, ++line) {
      PutCursor(row + static_cast<int>(line), column);
      WriteText(value.substr(at, width));
    }
  } else {
    WriteText(value);
  }
}

int16_t ValidateField(int form, std::string_view text, int field) {
  const FieldDef* def = Field(form, field);
  if (def == nullptr) return -1;
  std::string value(text);
  int16_t result = 0;
  if (def->FieldType == kDateField) {
    if (IsAllChar(value, ' ')) {
      value = DateToEditText(Session().WorkDate);
      // A blank date becomes the working date's edit text, fitted to the field's length, and is
      // then checked like a typed date.
      value.resize(static_cast<size_t>(def->FieldLength), ' ');
    }
    result = IsValidDateText(value) ? 0 : -1;
  } else if (def->FieldType == kNumberField) {
    result = IsValidNumberText(value, "") ? 0 : -1;
  }
  if (result == 0) {
    // The stored value is the accepted text, or the working date that replaced a blank date.
    SetFieldValue(form, field, value);
    DisplayField(form, field);
  }
  return result;
}

bool SelectionFormCheck(int form, KeyCode key) {
  if (key == key::kEsc || form != 1) return false;
  // A reversed range asks for the form again without showing the confirmation form.
  if (!SetSelectionFromForm()) return true;
  // The answer is cleared first so that an earlier "S" does not confirm without being typed again.
  SetFieldValue(2, 1, "");
  RunForm(2, 0);
  return FieldValue(2, 1) != "S";
}

std::string LookupLineText(int16_t lookup) {
  if (lookup != kPropertyList) return std::string();
  // The name is taken as 30 bytes from offset 6 of the property buffer.
  return ShownPropertyCode() + "  " + std::string(PropertyBuffer() + 6, 30);
}

void LookupChosen(int16_t lookup, int form, int field) {
  if (lookup != kPropertyList || Field(form, field) == nullptr) return;
  // The code goes through ValidateField, so it is stored and shown just as a typed code would be.
  ValidateField(form, ShownPropertyCode(), field);
}

}  // namespace qav
