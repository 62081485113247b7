// The lookup list that F4 opens on a field: one row per record of a record
// file, in the order of one of its keys, in a double-framed window with the
// list's heading on its top line. Up, Down, PgUp and PgDn move the
// highlight, Left and Right show the texts 8 columns further left or right,
// Enter chooses the highlighted record and reads it again into the file's
// record buffer, Esc (or any other key) closes the list without a choice,
// and F4 opens the list's nested list in its place when it has one.
//
// Everything a list needs comes from its lookup definition in the form set
// (forms/form_set.h). The list may first run a filter form, so it is built
// above the form engine, which reaches it through the hook that
// InstallLookupList puts in place (forms/lookup_lists.h).
//
// Whichever way the list is left, the screen under its window, the colour,
// the exit-key map and the file's lock mode are as they were before it, and
// Browse.tmp is gone.
#ifndef QAV_LOOKUP_LOOKUP_LIST_H_
#define QAV_LOOKUP_LOOKUP_LIST_H_

#include <cstdint>
#include <functional>
#include <string>

namespace qav {

// Where a list starts and what bounds it: a non-zero status cancels the
// list with that status; otherwise it starts at the first key greater or
// equal to `start_key` and ends past the keys that begin with
// `range_prefix` (empty: at the end of the file).
struct LookupStart {
  int16_t status = 0;
  std::string start_key;
  std::string range_prefix;
};

// The program's own parts of a list.
struct LookupHooks {
  // The row text of the record now in the list file's record buffer; a
  // blank text leaves the record out.
  std::function<std::string(int16_t lookup)> row_text;
  // After a record was chosen in a nested list: the nested lookup, form 0
  // and field 0.
  std::function<void(int16_t lookup, int form, int field)> chosen;
  std::function<LookupStart(int16_t lookup)> prepare;
};

// This program's: the property list's row text and choice (forms/
// validation.h), and every list from the first record of its key to the
// end of the file.
LookupHooks ProgramLookupHooks();

// Runs lookup list `lookup`. 0: a record was chosen and read again into the
// record buffer of the list's file, positioned in the list's key (for a
// list without a file: an entry was chosen); -1: the list was left without
// a choice (Esc or another key, Enter on an empty list, Esc in the filter
// form, a list that does not exist or whose window does not fit on the
// screen); any other value: the status of reading the chosen record again,
// or of the start that cancelled the list.
int16_t RunLookup(int16_t lookup, const LookupHooks& hooks);
int16_t RunLookup(int16_t lookup);  // with ProgramLookupHooks()

// Makes F4 in the forms open RunLookup. Start-up calls it once.
void InstallLookupList();

}  // namespace qav

#endif  // QAV_LOOKUP_LOOKUP_LIST_H_
