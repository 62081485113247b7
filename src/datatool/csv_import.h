// Loads a CSV file (see record_rows.h for its columns) into one of the
// suite's record files, all of it or nothing: the rows stream into the file
// as they are read and checked, in one transaction, and the file's unique
// key refuses a key it already holds or one an earlier row brought. Any
// fault undoes the whole transaction, and a process killed in the middle
// leaves the file as it was before. Memory does not grow with the CSV file.
// A refused row is told as "FILE:LINE: reason", LINE being the line on which
// the row begins. When there are several faults, the one told is the one a
// check of every row before storing any would find first: a row refused or
// a key repeated within the CSV ("also on line N"), else the first key the
// record file already holds.
#ifndef QAV_DATATOOL_CSV_IMPORT_H_
#define QAV_DATATOOL_CSV_IMPORT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

#include "datatool/data_file.h"
#include "datatool/record_rows.h"
#include "platform/status.h"

namespace qav {

struct ImportOptions {
  // When set: the keys of the records the imported rows belong to (the
  // property codes for owners, the owner keys for receipts), so that rows
  // belonging to none can be counted. They are stored all the same.
  const std::unordered_set<std::string>* parents = nullptr;
};

struct ImportSummary {
  size_t added = 0;
  size_t orphans = 0;  // rows whose parent key is not in the parents
  int first_orphan_line = 0;
};

// `csv_path` is a host path; messages name it as given.
Status ImportCsv(Table table, const std::string& csv_path, DataFile* file,
                 const ImportOptions& options, ImportSummary* summary);

// Called once the header is read, just before the rows start going into the
// file; tests use it to stop a writer at that point or while it stores.
void SetBeforeInsertHookForTest(std::function<void()> hook);

}  // namespace qav

#endif  // QAV_DATATOOL_CSV_IMPORT_H_
