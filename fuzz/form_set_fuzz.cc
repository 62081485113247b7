// Any bytes as the form definition file FORMS\KARVELOT.QPN, loaded by
// LoadFormSetFrom as LoadFormSet loads the file's content. Aborts unless a
// refused file leaves the tables empty with a reason, and a loaded one keeps
// every number within the limits the forms rely on: counts, field values as
// long as their fields, and forms and lookup lists that name only forms and
// lists that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/form_set.h"
#include "frame/session.h"
#include "fuzz/fuzz_setup.h"
#include "util/packed_digits.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckLoaded() {
  const int forms = qav::FormCount();
  const int lookups = qav::LookupCount();
  Check(forms >= 2 && forms <= qav::kMaxForms);
  Check(lookups >= 1 && lookups <= qav::kMaxLookups);
  Check(qav::Form(0) == nullptr && qav::Form(forms + 1) == nullptr);
  Check(qav::Lookup(0) == nullptr && qav::Lookup(lookups + 1) == nullptr);
  Check(qav::Form(1)->fields.size() >= 4 && qav::Form(2)->fields.size() >= 1);
  for (int f = 1; f <= forms; ++f) {
    const qav::FormDef* form = qav::Form(f);
    Check(form != nullptr);
    Check(form->FieldCount == static_cast<int>(form->fields.size()));
    Check(form->FieldCount <= qav::MaxFields());
    Check(form->NextForm >= 0 && form->NextForm <= forms);
    for (int i = 1; i <= form->FieldCount; ++i) {
      const qav::FieldDef* field = qav::Field(f, i);
      Check(field != nullptr);
      Check(field->FieldLength >= 0 && field->FieldLength <= qav::kMaxFieldLength);
      Check(field->FieldLineWidth >= 0 && field->FieldLineWidth <= field->FieldLength);
      Check(field->FieldValue.size() == static_cast<size_t>(field->FieldLength));
      Check(field->FieldLookup >= 0 && field->FieldLookup <= lookups);
    }
    Check(qav::Field(f, form->FieldCount + 1) == nullptr);
  }
  for (int l = 1; l <= lookups; ++l) {
    const qav::LookupDef* lookup = qav::Lookup(l);
    Check(lookup != nullptr);
    Check(lookup->LookupFilterForm >= 0 && lookup->LookupFilterForm <= forms);
    Check(lookup->LookupNested >= 0 && lookup->LookupNested <= lookups);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qav::SetUpForFuzzing();
  qav::MutableSessionForSettings().ProgramName = "KARVELOT";
  qav::MutableSessionForSettings().WorkDate = qav::PackDigits("20260615");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const qav::Status loaded = qav::LoadFormSetFrom(std::string(content), "KARVELOT.QPN");
  if (loaded.ok()) {
    CheckLoaded();
    qav::SetFieldValue(1, 1, content);
    Check(qav::FieldValue(1, 1).size() == static_cast<size_t>(qav::Field(1, 1)->FieldLength));
  } else {
    Check(!loaded.message().empty());
    Check(qav::FormCount() == 0 && qav::LookupCount() == 0 && qav::Form(1) == nullptr);
  }
  return 0;
}
