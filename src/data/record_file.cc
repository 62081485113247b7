/*
 * Wraps the record manager for one open file. Create and Open name the file by its path, sent as
 * the key buffer with a zero byte after it; every other call passes the file's position block.
 * Open reads the file's layout through Stat into definition_. KeyedRead later uses that layout to
 * size the record buffer and to cut the key value it found. key_ holds the key order of the last
 * successful read or insert, which Write and Delete send back, so Update and Delete keep that
 * order.
 */
#include "data/record_file.h"

#include <algorithm>

#include "platform/bytes.h"
#include "recman/status.h"

namespace qav {
namespace {

// The owner name the suite's files are opened with; the record manager
// keeps no owner names, so any file opens with it.
constexpr char kOwnerName[] = "QAVH";

// A call that names the file by its path, up to a zero byte.
int16_t PathCall(int16_t operation, void* block, std::string data, std::string_view path,
                 int16_t key_number) {
  // The zero byte counts in the key length: a 10-byte path is sent as 11 bytes.
  std::string key(path);
  key.push_back('\0');
  // data is taken by value, so the record manager writes into this copy and never into the
  // caller's string.
  uint32_t length = static_cast<uint32_t>(data.size());
  return RecordManagerCall(operation, block, data.data(), &length, key.data(),
                           static_cast<int16_t>(key.size()), key_number);
}

bool IsKeyedRead(RecordOperation operation) {
  // Relies on the keyed read codes being one unbroken range.
  return operation >= kOpGetEqual && operation <= kOpGetLast;
}

}  // namespace

int16_t RecordFile::Create(std::string_view path, const FileDefinition& definition,
                           bool replace) {
  // Create has no position block yet; `replace` is sent as the key number and chooses between
  // replacing and new-only creation.
  return PathCall(kOpCreate, nullptr, EncodeFileDefinition(definition), path,
                  replace ? kCreateReplace : kCreateNew);
}

int16_t RecordFile::CloseAll() {
  return RecordManagerCall(kOpReset, nullptr, nullptr, nullptr, nullptr, 0, 0);
}

int16_t RecordFile::Open(std::string_view path, bool exclusive) {
  // A RecordFile that is opened again first releases the file it had; the kRmFileNotOpen from a
  // first open is ignored.
  Close();
  // The length 5 takes the four letters and the array's closing zero byte.
  const int16_t status = PathCall(kOpOpen, block_.data(), std::string(kOwnerName, 5), path,
                                  exclusive ? kOpenExclusive : kOpenNormal);
  if (status != kRmOk) return status;
  // open_ is set before Stat so that the Close on a failed Stat really closes the block; the
  // record count is thrown away.
  open_ = true;
  uint32_t count = 0;
  const int16_t stat = Stat(&definition_, &count);
  if (stat != kRmOk) Close();
  return stat;
}

int16_t RecordFile::Stat(FileDefinition* definition, uint32_t* count) {
  // The buffer offers the largest layout; the record manager lowers `length` to the bytes it
  // wrote, and resize trims to them before parsing.
  std::string layout(FileDefinition::kMaxLayoutSize, '\0');
  uint32_t length = static_cast<uint32_t>(layout.size());
  const int16_t status =
      RecordManagerCall(kOpStat, block_.data(), layout.data(), &length, nullptr, 0, 0);
  if (status != kRmOk) return status;
  layout.resize(length);
  return ParseFileDefinition(layout, definition, count) == kRmOk ? kRmOk : kRmNotARecordFile;
}

int16_t RecordFile::Close() {
  if (!open_) return kRmFileNotOpen;
  // State is cleared before the close call, so the object counts as closed even if that call
  // fails.
  open_ = false;
  key_ = 0;
  definition_ = FileDefinition();
  return BlockCall(kOpClose);
}

int16_t RecordFile::BlockCall(int16_t operation) {
  return RecordManagerCall(operation, block_.data(), nullptr, nullptr, nullptr, 0, 0);
}

int16_t RecordFile::Write(int16_t operation, std::string_view record) {
  std::string data(record);
  // Writes send a zeroed key buffer of the longest key length, with key_ as the key number.
  std::string key_buffer(FileDefinition::kMaxKeyLength, '\0');
  uint32_t length = static_cast<uint32_t>(data.size());
  return RecordManagerCall(operation, block_.data(), data.data(), &length, key_buffer.data(),
                           static_cast<int16_t>(key_buffer.size()), static_cast<int16_t>(key_));
}

int16_t RecordFile::Insert(std::string_view record, int key) {
  // Setting key_ first makes the insert position the file in the order of `key`, which later
  // Update and Delete calls keep.
  key_ = key;
  return Write(kOpInsert, record);
}

int16_t RecordFile::InsertAll(const std::vector<std::string>& records, size_t* failed) {
  return InsertRecords(block_.data(), records, failed);
}

int16_t RecordFile::InsertFrom(RecordSource* source, size_t* failed) {
  return InsertRecordsFrom(block_.data(), source, failed);
}

int16_t RecordFile::Update(std::string_view record) { return Write(kOpUpdate, record); }

int16_t RecordFile::Delete() {
  return RecordManagerCall(kOpDelete, block_.data(), nullptr, nullptr, nullptr, 0,
                           static_cast<int16_t>(key_));
}

int16_t RecordFile::Unlock() { return BlockCall(kOpUnlock); }

int16_t RecordFile::BeginSnapshot() { return BlockCall(kOpBeginSnapshot); }

int16_t RecordFile::EndSnapshot() { return BlockCall(kOpEndSnapshot); }

int16_t RecordFile::Read(RecordOperation operation, int key, std::string_view key_value,
                         std::string* record, std::string* found_key, ReadLock lock) {
  if (!IsKeyedRead(operation)) return kRmInvalidOperation;
  // A locked read adds kLockBias to the operation code.
  const int code = lock == ReadLock::kRecord ? operation + kLockBias : operation;
  return KeyedRead(static_cast<int16_t>(code), key, key_value, 0, record, found_key);
}

int16_t RecordFile::ReadInto(RecordOperation operation, int key, char* key_buffer,
                             size_t key_size, char* record, size_t record_size, ReadLock lock) {
  if (!IsKeyedRead(operation)) return kRmInvalidOperation;
  const int code = lock == ReadLock::kRecord ? operation + kLockBias : operation;
  uint32_t length = static_cast<uint32_t>(record_size);
  const int16_t status = RecordManagerCall(
      static_cast<int16_t>(code), block_.data(), record, &length, key_buffer,
      static_cast<int16_t>(std::min<size_t>(key_size, INT16_MAX)), static_cast<int16_t>(key));
  // key_ changes only on success, so a failed read keeps the previous order.
  if (status == kRmOk) key_ = key;
  return status;
}

int16_t RecordFile::ReadAt(uint32_t position, int key, std::string* record,
                           std::string* found_key, ReadLock lock) {
  const int code = lock == ReadLock::kRecord ? kOpGetDirect + kLockBias : kOpGetDirect;
  return KeyedRead(static_cast<int16_t>(code), key, {}, position, record, found_key);
}

int16_t RecordFile::KeyedRead(int16_t operation, int key, std::string_view key_value,
                              uint32_t position, std::string* record, std::string* found_key) {
  // Get Direct takes the position in the data buffer's first 4 bytes.
  std::string data(std::max<size_t>(definition_.record_length, 4), '\0');
  WriteLittleEndian32(position, data.data());
  // The value is cut to the longest key length, then padded with zero bytes up to it.
  std::string key_buffer(key_value.substr(0, FileDefinition::kMaxKeyLength));
  key_buffer.resize(FileDefinition::kMaxKeyLength, '\0');
  uint32_t length = static_cast<uint32_t>(data.size());
  const int16_t status =
      RecordManagerCall(operation, block_.data(), data.data(), &length, key_buffer.data(),
                        static_cast<int16_t>(key_buffer.size()), static_cast<int16_t>(key));
  if (status != kRmOk) return status;
  key_ = key;
  if (record != nullptr) {
    // `length` now holds the bytes the record manager returned.
    data.resize(length);
    *record = std::move(data);
  }
  if (found_key != nullptr) {
    // Cuts the key buffer to the length of key `key` in the layout read at Open.
    key_buffer.resize(static_cast<size_t>(definition_.keys[static_cast<size_t>(key)].Length()));
    *found_key = std::move(key_buffer);
  }
  return kRmOk;
}

int16_t RecordFile::Count(uint32_t* count) {
  FileDefinition definition;
  // A scratch definition keeps definition_ unchanged.
  return Stat(&definition, count);
}

int16_t RecordFile::Position(uint32_t* position) {
  char data[4];
  uint32_t length = sizeof data;
  const int16_t status =
      RecordManagerCall(kOpGetPosition, block_.data(), data, &length, nullptr, 0, 0);
  if (status != kRmOk) return status;
  *position = ReadLittleEndian32(data);
  return kRmOk;
}

}  // namespace qav
