// What the record manager needs of the place its records are kept: files
// created from a definition and opened, rows kept by position with one
// collation form per key, scans in (collation form, position) order, the
// record locks and the open modes, and a stamp telling whether anything may
// have changed. The call dispatch, the key handling and the statuses sit
// above this interface, so another backend (a database server) fits under
// them unchanged. Every operation returns a status of status.h.
#ifndef QAV_RECMAN_STORAGE_H_
#define QAV_RECMAN_STORAGE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recman/file_definition.h"

namespace qav {

// Positions run from 1 to kMaxPosition and are never reused in a file.
constexpr int64_t kMaxPosition = 0x7FFFFFFF;

struct StoredRow {
  uint32_t position = 0;
  std::string data;
  std::string collation;  // of the key the row was looked up by
};

// A row where the backend keeps it, for reading without a copy; valid as
// long as the call that produced it says.
struct RowView {
  uint32_t position = 0;
  std::string_view data;
  std::string_view collation;  // of the key the row was looked up by
};

// A record with the collation form of each of its keys, in key order.
struct NewRecord {
  std::string data;
  std::vector<std::string> collations;
};

// The records of one InsertFrom, handed over one at a time, so that an
// insert needs memory that does not grow with the number of records.
class NewRecordSource {
 public:
  virtual ~NewRecordSource() = default;
  // kRmOk with *record pointing at the next record (valid until the next
  // call), kRmEndOfFile when there are no more, or any other status, which
  // stops the insert and undoes it.
  virtual int16_t Next(const NewRecord** record) = 0;
};

// *failed of an insert that no one record stopped.
constexpr size_t kNoFailedRecord = static_cast<size_t>(-1);

class StoredFile {
 public:
  virtual ~StoredFile() = default;

  virtual const FileDefinition& definition() const = 0;
  virtual int16_t Count(uint32_t* count) = 0;

  // Up to `limit` rows of `key` in order: forward, those whose (collation,
  // position) is greater than (*collation, position), ascending; backward,
  // those less, descending. A null collation starts at the first (forward)
  // or last (backward) row. Fewer than `limit` rows means the end was met.
  virtual int16_t Scan(int key, bool forward, const std::string* collation, int64_t position,
                       size_t limit, std::vector<StoredRow>* rows) = 0;
  // kRmInvalidPosition when no row has that position.
  virtual int16_t Fetch(int key, uint32_t position, StoredRow* row) = 0;

  // A walk: the rows Scan would give with no limit, handed out one at a time
  // from a read kept open between calls, so that a long walk costs one
  // search and then one step per row instead of a search per batch. Only
  // while this open holds a snapshot, when nothing can change under it;
  // otherwise, and on a backend without walks, OpenWalk gives
  // kRmInvalidOperation and the caller scans instead. NextInWalk gives
  // kRmEndOfFile after the last row (and from then on); its row stays valid
  // until the walk moves, is opened again or closed. Count, Scan and Fetch
  // leave the walk where it is. EndSnapshot closes it.
  virtual int16_t OpenWalk(int key, bool forward, const std::string* collation,
                           int64_t position);
  virtual int16_t NextInWalk(RowView* row);
  virtual void CloseWalk() {}

  // Each write is one transaction: all of it or nothing.
  virtual int16_t Insert(const NewRecord& record, uint32_t* position) = 0;
  // All the source's records in one transaction. Stops at the first failing
  // record or source status, inserting none; *failed is that record's index
  // (counting from 0 in the source's order), else kNoFailedRecord.
  virtual int16_t InsertFrom(NewRecordSource* source, size_t* failed) = 0;
  virtual int16_t Update(uint32_t position, const NewRecord& record) = 0;
  virtual int16_t Delete(uint32_t position) = 0;

  // Record locks of this open; false when another open holds the record.
  virtual bool TryLockRecord(uint32_t position) = 0;
  virtual void UnlockRecord(uint32_t position) = 0;

  // Equal stamps read before two lookups mean no write to the file began or
  // ended between them, so rows read ahead are still what a lookup would
  // return.
  virtual uint64_t ChangeStamp() = 0;

  // From BeginSnapshot to EndSnapshot every Count, Scan and Fetch of this
  // open sees the file as it stood at BeginSnapshot, whatever other opens
  // write meanwhile. The caller makes no write of its own in between.
  virtual int16_t BeginSnapshot() = 0;
  virtual int16_t EndSnapshot() = 0;
};

// Paths are suite paths, as the record manager's callers write them ("\"
// or "/", any case); each backend finds its own place for them.
class Storage {
 public:
  virtual ~Storage() = default;
  // replace: an existing file is replaced (kRmFileInUse while it is open);
  // otherwise an existing file gives kRmFileExists.
  virtual int16_t Create(const std::string& path, const FileDefinition& definition,
                         bool replace) = 0;
  virtual int16_t Open(const std::string& path, bool exclusive,
                       std::unique_ptr<StoredFile>* file) = 0;
};

// The backend that keeps the record file at a suite path: the one placed
// under a folder the path lies in, else SQLite files on this host. The one
// place where a backend is chosen.
Storage& StorageFor(std::string_view path);

// Places `storage` under every record file whose suite path begins with
// `folder` ("\" and "/" alike), in place of SQLite files, until
// ResetStorages; the innermost folder, then the latest placed, wins. Tests
// place a backend that injects faults under their own folder. A file keeps
// the backend it was opened by until it is closed.
void PlaceStorage(const std::string& folder, Storage* storage);
void ResetStorages();

}  // namespace qav

#endif  // QAV_RECMAN_STORAGE_H_
