// The lookup lists that F4 opens on a field. The list runs filter forms
// through the form engine, so it is built above the forms; the engine
// reaches it through this hook, which start-up installs. Until it does, no
// list opens.
#ifndef QAV_FORMS_LOOKUP_LISTS_H_
#define QAV_FORMS_LOOKUP_LISTS_H_

#include <cstdint>
#include <functional>

namespace qav {

// Runs lookup list `lookup`: 0 when a record was chosen (it is then in the
// record buffer of the list's file), -1 when the list was left without a
// choice, any other value the status of reading the chosen record again.
using LookupRunner = std::function<int16_t(int16_t lookup)>;

void InstallLookupLists(LookupRunner runner);

// The installed runner's answer; -1 when none is installed.
int16_t OpenLookupList(int16_t lookup);

}  // namespace qav

#endif  // QAV_FORMS_LOOKUP_LISTS_H_
