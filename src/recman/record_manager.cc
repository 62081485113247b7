/*
 * Carries out the record manager's single call. RecordManagerCall packs the raw arguments into a
 * Call, takes a process-wide mutex and dispatches on the operation number, taking the lock bias
 * off locked reads first. Open, Create and Reset work without an open file. Every other operation
 * finds its OpenFile through the position block. Reads go through KeyCursor lookups, and the
 * position moves only after DoRead has taken any lock and copied the record. Writes give
 * StoredFile the record with the collation form of every key. The bulk inserts feed records
 * through the same collation step under the same mutex.
 */
#include "recman/record_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/bytes.h"
#include "recman/file_definition.h"
#include "recman/key_collation.h"
#include "recman/open_file_table.h"
#include "recman/status.h"
#include "recman/storage.h"

namespace qav {
namespace {

// How often a locked read looks again when the record it found is deleted
// between finding and locking it; beyond that the record counts as in use.
constexpr int kLockedReadAttempts = 16;

std::mutex& CallMutex() {
  static std::mutex mutex;
  return mutex;
}

// The arguments of one call, with the buffers' sizes made safe to use: a
// missing buffer has size 0.
struct Call {
  void* block;
  unsigned char* data;
  uint32_t* data_length;
  // The buffer's capacity, read from *data_length on entry; *data_length itself then receives the
  // answer's length.
  size_t data_size;
  unsigned char* key;
  size_t key_size;
  int16_t key_number;

  // Clamped to data_size, so parsing never reads past the caller's buffer.
  std::string_view Data(size_t size) const {
    return {reinterpret_cast<const char*>(data), std::min(size, data_size)};
  }
  void SetLength(uint32_t length) const {
    if (data_length != nullptr) *data_length = length;
  }
  // Up to the first zero byte.
  std::string_view Text() const {
    // A null key or a non-positive length gives an empty name, which Open and Create refuse.
    if (key_size == 0) return {};
    const auto* begin = reinterpret_cast<const char*>(key);
    const auto* end = static_cast<const char*>(std::memchr(begin, 0, key_size));
    // With no zero byte, the whole buffer is the text.
    return {begin, end ? static_cast<size_t>(end - begin) : key_size};
  }
};

bool IsRead(int operation) {
  // Reads from kOpGetEqual through kOpGetLast form one run of numbers; Get Direct stands apart.
  return (operation >= kOpGetEqual && operation <= kOpGetLast) || operation == kOpGetDirect;
}

int16_t FailRead(const Call& call, int16_t status) {
  // A failed read always reports a data length of 0.
  call.SetLength(0);
  return status;
}

// Copies as much of `bytes` as the data buffer takes; 22 when cut.
int16_t ReturnData(const Call& call, std::string_view bytes) {
  // A 200-byte record with a 150-byte buffer copies 150 bytes, reports 150 and returns
  // kRmDataBufferTooShort.
  const size_t size = std::min(bytes.size(), call.data_size);
  if (size > 0) std::memcpy(call.data, bytes.data(), size);
  call.SetLength(static_cast<uint32_t>(size));
  return size < bytes.size() ? kRmDataBufferTooShort : kRmOk;
}

// The key value straight from the record's segments into the key buffer.
void ReturnKey(const Call& call, const FileDefinition& definition, int key,
               std::string_view record) {
  // Relies on CheckKey for the key buffer's size and on the record having the file's length. The
  // segments are copied in the same order KeyValue joins them.
  unsigned char* out = call.key;
  for (const KeySegment& segment : definition.keys[key].segments) {
    std::memcpy(out, record.data() + segment.position - 1, segment.length);
    out += segment.length;
  }
}

// The key number and key buffer a call names: kRmOk or the status that refuses them.
int16_t CheckKey(const Call& call, const FileDefinition& definition) {
  if (call.key_number < 0 || static_cast<size_t>(call.key_number) >= definition.keys.size()) {
    return kRmInvalidKeyNumber;
  }
  // A key of a 4-byte segment and a 10-byte segment needs a key buffer of at least 14 bytes.
  if (call.key_size < static_cast<size_t>(definition.keys[call.key_number].Length())) {
    return kRmKeyBufferTooShort;
  }
  return kRmOk;
}

// The record of an Insert or Update with the collation form of every key.
int16_t NewRecordOf(const Call& call, const FileDefinition& definition, NewRecord* record) {
  // Exactly one record: with a record length of 100, a length of 99 or 101 is refused.
  if (call.data == nullptr || call.data_length == nullptr ||
      *call.data_length != definition.record_length) {
    return kRmInvalidRecordLength;
  }
  record->data.assign(reinterpret_cast<const char*>(call.data), definition.record_length);
  record->collations.clear();
  // One collation form per key, in key order, so that the storage can order the record in every
  // key.
  for (size_t k = 0; k < definition.keys.size(); ++k) {
    record->collations.push_back(CollationForm(definition, static_cast<int>(k),
                                               KeyValue(definition, static_cast<int>(k),
                                                        record->data)));
  }
  return kRmOk;
}

int16_t DoOpen(const Call& call) {
  // A block that already names an open file is refused rather than overwritten.
  if (call.block == nullptr || FindOpenFile(call.block) != nullptr) return kRmInvalidOperation;
  // For Open, the key number carries the open mode.
  if (call.key_number != kOpenNormal && call.key_number != kOpenExclusive) {
    return kRmInvalidOperation;
  }
  const std::string path(call.Text());
  if (path.empty()) return kRmInvalidFileName;
  std::unique_ptr<StoredFile> stored;
  const int16_t status =
      StorageFor(path).Open(path, call.key_number == kOpenExclusive, &stored);
  if (status != kRmOk) return status;
  AddOpenFile(std::make_unique<OpenFile>(std::move(stored)), call.block);
  return kRmOk;
}

int16_t DoCreate(const Call& call) {
  // For Create, the key number chooses between replacing a file and making a new one only.
  if (call.key_number != kCreateReplace && call.key_number != kCreateNew) {
    return kRmInvalidOperation;
  }
  const std::string path(call.Text());
  if (path.empty()) return kRmInvalidFileName;
  FileDefinition definition;
  // Only the offered bytes are parsed, and any record count they hold is not read.
  const size_t offered = call.data_length ? *call.data_length : 0;
  if (const int16_t status = ParseFileDefinition(call.Data(offered), &definition);
      status != kRmOk) {
    return status;
  }
  return StorageFor(path).Create(path, definition, call.key_number == kCreateReplace);
}

// Finds the record a read asks for, without moving anything.
int16_t Lookup(OpenFile& file, int operation, const Call& call, const RowView** row) {
  // Next and Previous step from the position, First and Last seek an end, and Direct fetches by
  // record position. Every other read seeks with the collation form of the key buffer's first
  // key-length bytes.
  const FileDefinition& definition = file.file->definition();
  const int key = call.key_number;
  KeyCursor& cursor = file.cursor;
  switch (operation) {
    case kOpGetNext:
      return cursor.Step(key, /*forward=*/true, row);
    case kOpGetPrevious:
      return cursor.Step(key, /*forward=*/false, row);
    case kOpGetFirst:
      return cursor.Seek(KeySeek::kFirst, key, {}, row);
    case kOpGetLast:
      return cursor.Seek(KeySeek::kLast, key, {}, row);
    case kOpGetDirect: {
      // Get Direct takes the record position from the first 4 bytes of the data buffer,
      // little-endian.
      if (call.data_size < 4) return kRmInvalidPosition;
      return cursor.Direct(key, ReadLittleEndian32(call.data), row);
    }
    default:
      break;
  }
  // CheckKey has already made sure the key buffer holds this many bytes.
  const std::string_view value(reinterpret_cast<const char*>(call.key),
                               definition.keys[key].Length());
  const std::string collation = CollationForm(definition, key, value);
  static constexpr KeySeek kSeeks[] = {KeySeek::kEqual, KeySeek::kEqual, KeySeek::kEqual,
                                       KeySeek::kGreater, KeySeek::kGreaterOrEqual,
                                       KeySeek::kLess, KeySeek::kLessOrEqual};
  // kSeeks is indexed by the distance from kOpGetEqual, so it depends on the order of the read
  // operation numbers.
  return cursor.Seek(kSeeks[operation - kOpGetEqual], key, collation, row);
}

int16_t DoRead(OpenFile& file, int operation, bool lock, const Call& call) {
  const FileDefinition& definition = file.file->definition();
  if (const int16_t status = CheckKey(call, definition); status != kRmOk) {
    return FailRead(call, status);
  }
  // A lock is taken to change the record, which a snapshot's reader cannot.
  if (lock && file.snapshot) return FailRead(call, kRmInvalidOperation);
  StoredRow fresh;
  RowView fresh_view;
  // The loop repeats only when a key read's record is deleted between the lookup and the lock, at
  // most kLockedReadAttempts times.
  for (int attempt = 0;; ++attempt) {
    const RowView* row = nullptr;
    if (const int16_t status = Lookup(file, operation, call, &row); status != kRmOk) {
      return FailRead(call, status);
    }
    // Reading again the record this open already holds locked takes no new lock.
    const bool newly_locked = lock && file.locked != row->position;
    if (newly_locked) {
      if (!file.file->TryLockRecord(row->position)) return FailRead(call, kRmRecordInUse);
      // A write that ended between the lookup and the lock may have changed
      // the record: return it as it is now that nobody else can write it.
      if (file.file->ChangeStamp() != file.cursor.LookupStamp()) {
        const int16_t status = file.file->Fetch(call.key_number, row->position, &fresh);
        if (status != kRmOk) {
          file.file->UnlockRecord(row->position);
          // A vanished record is looked up again for key reads; Get Direct returns the invalid
          // position as it is. After 16 tries, a key read reports the record as in use.
          if (status == kRmInvalidPosition && operation != kOpGetDirect &&
              attempt + 1 < kLockedReadAttempts) {
            continue;  // deleted meanwhile: look again
          }
          return FailRead(call, status == kRmInvalidPosition && operation != kOpGetDirect
                                    ? kRmRecordInUse
                                    : status);
        }
        // fresh outlives this pass of the loop, so the view stays valid through the copy below.
        fresh_view = RowView{fresh.position, fresh.data, fresh.collation};
        row = &fresh_view;
      }
    }
    // The stored bytes are never trusted to have the file's length: the key
    // is copied from them by the definition's segment positions.
    if (row->data.size() != definition.record_length) {
      // Only a lock this read took is given back.
      if (newly_locked) file.file->UnlockRecord(row->position);
      return FailRead(call, kRmNotARecordFile);
    }
    // An open holds one record lock at most. Any read, locked or not, that lands on another record
    // gives up the one it held.
    if (file.locked != 0 && file.locked != row->position) {
      file.file->UnlockRecord(file.locked);
      file.locked = 0;
    }
    if (newly_locked) file.locked = row->position;
    ReturnKey(call, definition, call.key_number, row->data);
    const int16_t status = ReturnData(call, row->data);
    // The position moves even when the data was cut and the status is kRmDataBufferTooShort.
    file.cursor.MoveTo(call.key_number, *row);
    return status;
  }
}

// Takes the record lock for a write unless this open holds it already.
// *taken tells whether the caller must give it back.
bool LockForWrite(OpenFile& file, uint32_t position, bool* taken) {
  *taken = false;
  // Already held by this open: *taken stays false, so the caller keeps the lock.
  if (file.locked == position) return true;
  if (!file.file->TryLockRecord(position)) return false;
  *taken = true;
  return true;
}

int16_t DoInsert(OpenFile& file, const Call& call) {
  const FileDefinition& definition = file.file->definition();
  NewRecord record;
  // The record length is checked before the key number and key buffer.
  if (const int16_t status = NewRecordOf(call, definition, &record); status != kRmOk) {
    return status;
  }
  if (const int16_t status = CheckKey(call, definition); status != kRmOk) return status;
  uint32_t position = 0;
  if (const int16_t status = file.file->Insert(record, &position); status != kRmOk) {
    return status;
  }
  ReturnKey(call, definition, call.key_number, record.data);
  const RowView row{position, record.data, record.collations[call.key_number]};
  // This row was not handed out by the cursor, so MoveTo drops any read-ahead.
  file.cursor.MoveTo(call.key_number, row);
  return kRmOk;
}

int16_t DoUpdate(OpenFile& file, const Call& call) {
  const FileDefinition& definition = file.file->definition();
  // Update and Delete act on the current record. After a delete both refuse until a read or insert
  // sets a new one.
  if (!file.cursor.on_record()) return kRmNoCurrentRecord;
  NewRecord record;
  if (const int16_t status = NewRecordOf(call, definition, &record); status != kRmOk) {
    return status;
  }
  if (const int16_t status = CheckKey(call, definition); status != kRmOk) return status;
  const uint32_t position = file.cursor.position();
  bool taken = false;
  // A record locked by another open refuses the write with kRmRecordInUse.
  if (!LockForWrite(file, position, &taken)) return kRmRecordInUse;
  const int16_t status = file.file->Update(position, record);
  // A lock taken only for this write is given back whatever the outcome; a lock held from a locked
  // read stays.
  if (taken) file.file->UnlockRecord(position);
  if (status != kRmOk) return status;
  ReturnKey(call, definition, call.key_number, record.data);
  const RowView row{position, record.data, record.collations[call.key_number]};
  file.cursor.MoveTo(call.key_number, row);
  return kRmOk;
}

int16_t DoDelete(OpenFile& file) {
  if (!file.cursor.on_record()) return kRmNoCurrentRecord;
  const uint32_t position = file.cursor.position();
  bool taken = false;
  if (!LockForWrite(file, position, &taken)) return kRmRecordInUse;
  const int16_t status = file.file->Delete(position);
  // After a successful delete, the lock this open held on that record is given back as well, since
  // the record is gone.
  if (taken || (status == kRmOk && file.locked == position)) {
    file.file->UnlockRecord(position);
    if (file.locked == position) file.locked = 0;
  }
  // The position is kept, so Next and Previous go on from where the record was.
  if (status == kRmOk) file.cursor.ForgetRecord();
  return status;
}

int16_t DoStat(OpenFile& file, const Call& call) {
  uint32_t count = 0;
  if (const int16_t status = file.file->Count(&count); status != kRmOk) {
    call.SetLength(0);
    return status;
  }
  // A buffer shorter than the layout gets a cut copy and kRmDataBufferTooShort.
  return ReturnData(call, EncodeFileDefinition(file.file->definition(), count));
}

int16_t DoGetPosition(OpenFile& file, const Call& call) {
  if (!file.cursor.on_record()) {
    call.SetLength(0);
    return kRmNoCurrentRecord;
  }
  char bytes[4];
  // The same 4-byte little-endian form that Get Direct reads.
  WriteLittleEndian32(file.cursor.position(), bytes);
  return ReturnData(call, std::string_view(bytes, 4));
}

int16_t DoBeginSnapshot(OpenFile& file) {
  // A snapshot already begun on this open is refused rather than nested.
  if (file.snapshot) return kRmInvalidOperation;
  const int16_t status = file.file->BeginSnapshot();
  if (status != kRmOk) return status;
  file.snapshot = true;
  // Set only after the storage has begun the snapshot, so a refusal leaves the cursor as it was.
  file.cursor.SetWalking(true);
  return kRmOk;
}

int16_t DoEndSnapshot(OpenFile& file) {
  // Ending without a snapshot is not an error.
  if (!file.snapshot) return kRmOk;
  // Rows read in the snapshot may be older than the file now; the walk
  // closes before the snapshot's read ends.
  file.cursor.SetWalking(false);
  const int16_t status = file.file->EndSnapshot();
  // If the storage fails to end the snapshot, the flag stays set, and writes stay refused.
  if (status != kRmOk) return status;
  file.snapshot = false;
  return kRmOk;
}

int16_t DoUnlock(OpenFile& file) {
  // Unlocking when nothing is locked is not an error.
  if (file.locked != 0) file.file->UnlockRecord(file.locked);
  file.locked = 0;
  return kRmOk;
}

int16_t Dispatch(int16_t operation, const Call& call) {
  int op = operation;
  bool lock = false;
  // A biased number that is not a read keeps its value and is judged as it stands below.
  if (op >= kLockBias && IsRead(op - kLockBias)) {
    op -= kLockBias;
    lock = true;
  }
  switch (op) {
    case kOpOpen:
      return DoOpen(call);
    case kOpCreate:
      return DoCreate(call);
    case kOpReset:
      // Closes every open file of the process, whatever the block; the block is not read.
      CloseAllOpenFiles();
      return kRmOk;
    default:
      break;
  }
  // Any other number is refused before the position block is looked at.
  const bool known = IsRead(op) || op == kOpClose || op == kOpInsert || op == kOpUpdate ||
                     op == kOpDelete || op == kOpStat || op == kOpGetPosition ||
                     op == kOpUnlock || op == kOpBeginSnapshot || op == kOpEndSnapshot;
  const bool write = op == kOpInsert || op == kOpUpdate || op == kOpDelete;
  if (!known) return kRmInvalidOperation;
  OpenFile* file = FindOpenFile(call.block);
  // A read on an unknown block also reports a data length of 0.
  if (file == nullptr) return IsRead(op) ? FailRead(call, kRmFileNotOpen) : kRmFileNotOpen;
  if (IsRead(op)) return DoRead(*file, op, lock, call);
  // Locked reads in a snapshot are refused in DoRead; other writes are refused here.
  if (write && file->snapshot) return kRmInvalidOperation;
  switch (op) {
    case kOpClose:
      CloseOpenFile(call.block);
      return kRmOk;
    case kOpInsert:
      return DoInsert(*file, call);
    case kOpUpdate:
      return DoUpdate(*file, call);
    case kOpDelete:
      return DoDelete(*file);
    case kOpStat:
      return DoStat(*file, call);
    case kOpGetPosition:
      return DoGetPosition(*file, call);
    case kOpBeginSnapshot:
      return DoBeginSnapshot(*file);
    case kOpEndSnapshot:
      return DoEndSnapshot(*file);
    default:
      // Only kOpUnlock can reach here, since unknown numbers were refused above.
      return DoUnlock(*file);
  }
}

}  // namespace

int16_t RecordManagerCall(int16_t operation, void* position_block, void* data,
                          uint32_t* data_length, void* key, int16_t key_length,
                          int16_t key_number) {
  Call call;
  call.block = position_block;
  call.data = static_cast<unsigned char*>(data);
  call.data_length = data_length;
  // The caller passes its buffer size in *data_length and receives the answer's length there.
  call.data_size = data != nullptr && data_length != nullptr ? *data_length : 0;
  call.key = static_cast<unsigned char*>(key);
  // A zero or negative key length counts as no key buffer.
  call.key_size = key != nullptr && key_length > 0 ? static_cast<size_t>(key_length) : 0;
  call.key_number = key_number;
  // One call at a time per process; the mutex covers the table and every open file.
  std::lock_guard<std::mutex> guard(CallMutex());
  return Dispatch(operation, call);
}

namespace {

// Hands the caller's records to the storage with their collation forms,
// filling one NewRecord over and over.
class CollatingSource : public NewRecordSource {
 public:
  CollatingSource(const FileDefinition& definition, RecordSource* records)
      : definition_(definition), records_(records) {
    // Sized once; each Next overwrites every form in place.
    record_.collations.resize(definition.keys.size());
  }

  int16_t Next(const NewRecord** record) override {
    std::string_view bytes;
    // End of file or a failure of the caller's source is passed on unchanged.
    if (const int16_t status = records_->Next(&bytes); status != kRmOk) return status;
    if (bytes.size() != definition_.record_length) {
      // refused_ counts from 0: if the third record has the wrong length, given_ is 2 and so is
      // refused_.
      refused_ = given_;
      return kRmInvalidRecordLength;
    }
    ++given_;
    record_.data.assign(bytes);
    for (size_t k = 0; k < definition_.keys.size(); ++k) {
      const int key = static_cast<int>(k);
      record_.collations[k] = CollationForm(definition_, key, KeyValue(definition_, key, bytes));
    }
    *record = &record_;
    return kRmOk;
  }

  // The index of a record of the wrong length, else kNoFailedRecord.
  size_t refused() const { return refused_; }

 private:
  const FileDefinition& definition_;
  RecordSource* records_;
  NewRecord record_;
  size_t given_ = 0;
  size_t refused_ = kNoFailedRecord;
};

// The record length of the file open at `position_block`; false when none is.
bool OpenRecordLength(void* position_block, size_t* length) {
  // Takes the mutex on its own and releases it before the insert takes it again.
  std::lock_guard<std::mutex> guard(CallMutex());
  OpenFile* file = FindOpenFile(position_block);
  if (file == nullptr) return false;
  *length = file->file->definition().record_length;
  return true;
}

}  // namespace

int16_t InsertRecordsFrom(void* position_block, RecordSource* source, size_t* failed) {
  std::lock_guard<std::mutex> guard(CallMutex());
  size_t ignored = 0;
  if (failed == nullptr) failed = &ignored;
  *failed = kNoFailedRecord;
  OpenFile* file = FindOpenFile(position_block);
  if (file == nullptr) return kRmFileNotOpen;
  // Bulk inserts are refused in a snapshot, like the other writes.
  if (file->snapshot) return kRmInvalidOperation;
  CollatingSource collating(file->file->definition(), source);
  const int16_t status = file->file->InsertFrom(&collating, failed);
  // A wrong length found by the collating source takes the place of whatever index the storage
  // reported.
  if (collating.refused() != kNoFailedRecord) *failed = collating.refused();
  return status;
}

int16_t InsertRecords(void* position_block, const std::vector<std::string>& records,
                      size_t* failed) {
  class VectorSource : public RecordSource {
   public:
    // Hands out views into the caller's strings, which stay alive for the whole insert.
    explicit VectorSource(const std::vector<std::string>& records) : records_(records) {}
    int16_t Next(std::string_view* record) override {
      if (next_ == records_.size()) return kRmEndOfFile;
      *record = records_[next_++];
      return kRmOk;
    }

   private:
    const std::vector<std::string>& records_;
    size_t next_ = 0;
  };
  size_t ignored = 0;
  if (failed == nullptr) failed = &ignored;
  // Records at hand are all checked for their length before any goes in,
  // so that a wrong length is told before a duplicate key met earlier.
  if (size_t length = 0; OpenRecordLength(position_block, &length)) {
    // With a record length of 100, records of 100, 100 and 99 bytes stop here with *failed = 2
    // before any record goes in. If no file is open, the check is skipped and the insert reports
    // it.
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].size() != length) {
        *failed = i;
        return kRmInvalidRecordLength;
      }
    }
  }
  VectorSource source(records);
  const int16_t status = InsertRecordsFrom(position_block, &source, failed);
  // When no record was named, *failed becomes the number of records, such as 5 for five.
  if (*failed == kNoFailedRecord) *failed = records.size();
  return status;
}

}  // namespace qav
