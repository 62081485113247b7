// One record file reached through the record manager: the one place where
// the programs call RecordManagerCall (recman/record_manager.h). It keeps
// the file's position block and its definition, read once at open, and
// hands records and key values over as byte strings. The record-access
// layer (record_files.h), the data tool and the tests all stand on it.
//
// Every operation returns the record manager's status (recman/status.h).
// Reads offer the whole record length, so the record manager's "data
// buffer too short" (22) never comes back; a read that fails changes
// nothing the caller passed.
#ifndef QAV_DATA_RECORD_FILE_H_
#define QAV_DATA_RECORD_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recman/file_definition.h"
#include "recman/record_manager.h"

namespace qav {

// Whether a read also locks the record it finds for this open (the record
// manager's lock bias), until it reads another record, unlocks or closes.
enum class ReadLock { kNone, kRecord };

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { Close(); }

  // `path` is the file's suite path with its extension.
  static int16_t Create(std::string_view path, const FileDefinition& definition,
                        bool replace = false);
  // Closes every file the process has open (the record manager's Reset):
  // the calls of every RecordFile then get kRmFileNotOpen until it opens a
  // file again.
  static int16_t CloseAll();

  // Opens the file and reads its definition. A file whose definition cannot
  // be read is closed again and the status returned.
  int16_t Open(std::string_view path, bool exclusive = false);
  // kRmFileNotOpen when there was nothing to close.
  int16_t Close();
  bool is_open() const { return open_; }
  // The file's definition as read at Open.
  const FileDefinition& definition() const { return definition_; }

  // Insert positions the file on the new record in the order of `key`;
  // Update and Delete act on the current record and keep the order of the
  // last read or insert.
  int16_t Insert(std::string_view record, int key = 0);
  int16_t Update(std::string_view record);
  int16_t Delete();
  // All the records in one transaction, or none of them (record_manager.h).
  int16_t InsertAll(const std::vector<std::string>& records, size_t* failed = nullptr);
  // The same for records that come one at a time (record_manager.h,
  // InsertRecordsFrom): memory that does not grow with the load.
  int16_t InsertFrom(RecordSource* source, size_t* failed = nullptr);

  // A read in the order of key `key`: `operation` is one of Get Equal to Get
  // Last (5 to 13); other operations are refused with kRmInvalidOperation.
  // Searches look for `key_value`, padded with zero bytes or cut to the
  // key's length. On success *record and *found_key (when given) hold the
  // record and its key value.
  int16_t Read(RecordOperation operation, int key, std::string_view key_value,
               std::string* record, std::string* found_key = nullptr,
               ReadLock lock = ReadLock::kNone);
  // Read without copies, for walks: the value searched for is read from
  // `key_buffer`, which then receives the key value found, and the record
  // goes straight to `record`. Both buffers are the caller's and must hold
  // the key's length and the record length (else the record manager's 21 or
  // 22); a read that fails changes neither.
  int16_t ReadInto(RecordOperation operation, int key, char* key_buffer, size_t key_size,
                   char* record, size_t record_size, ReadLock lock = ReadLock::kNone);
  // Get Direct: the record at `position`, which then becomes the current
  // record in the order of key `key`.
  int16_t ReadAt(uint32_t position, int key, std::string* record,
                 std::string* found_key = nullptr, ReadLock lock = ReadLock::kNone);
  int16_t Unlock();

  // The number of records now in the file (the record manager's Stat).
  int16_t Count(uint32_t* count);
  // The position of the current record.
  int16_t Position(uint32_t* position);

  // From BeginSnapshot to EndSnapshot every read sees the file as it stood
  // at BeginSnapshot (record_manager.h, operations 40 and 41).
  int16_t BeginSnapshot();
  int16_t EndSnapshot();

  // The position block, for tests that make raw calls on an open file.
  void* block() { return block_.data(); }

 private:
  int16_t KeyedRead(int16_t operation, int key, std::string_view key_value, uint32_t position,
                    std::string* record, std::string* found_key);
  int16_t Stat(FileDefinition* definition, uint32_t* count);
  int16_t Write(int16_t operation, std::string_view record);
  int16_t BlockCall(int16_t operation);

  std::array<unsigned char, kPositionBlockSize> block_{};
  bool open_ = false;
  int key_ = 0;  // the order the file was last positioned in
  FileDefinition definition_;
};

}  // namespace qav

#endif  // QAV_DATA_RECORD_FILE_H_
