// One record file as the data tool uses it: a RecordFile (data/record_file.h)
// opened by its suite path and, when asked, created first from its data
// definition, with failures told as messages that name the file by its host
// path. Read in the order of any key, loaded with InsertAll or InsertFrom in
// one transaction, closed when the object goes.
#ifndef QAV_DATATOOL_DATA_FILE_H_
#define QAV_DATATOOL_DATA_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/suite_records.h"
#include "platform/status.h"
#include "recman/file_definition.h"

namespace qav {

class DataFile {
 public:
  // Opens the record file at a suite path. OpenOrCreate first creates a
  // missing file from the data definition file `definition_path` (a suite
  // path) when that exists, else from `builtin`; a data definition that
  // does not fit `layout` is refused and creates nothing.
  Status Open(const std::string& suite_path);
  Status OpenOrCreate(const std::string& suite_path, const std::string& definition_path,
                      const FileDefinition& builtin, const RecordLayout& layout);
  void Close() { file_.Close(); }

  bool is_open() const { return file_.is_open(); }
  const std::string& host_path() const { return host_path_; }
  // The definition read at open.
  const FileDefinition& definition() const { return file_.definition(); }
  // The number of records now in the file.
  int16_t Count(uint32_t* records) { return file_.Count(records); }

  // The first record, or the one after the last read, in the order of key
  // `key`; the record manager's status (9 at the end).
  int16_t ReadFirst(int key, std::string* record) {
    return file_.Read(kOpGetFirst, key, {}, record);
  }
  int16_t ReadNext(int key, std::string* record) {
    return file_.Read(kOpGetNext, key, {}, record);
  }
  // The position of the record last read (0 when there is none).
  uint32_t Position();

  // All the records or none; *failed is the index of the record that
  // stopped it, or records.size() when no one record did.
  int16_t InsertAll(const std::vector<std::string>& records, size_t* failed) {
    return file_.InsertAll(records, failed);
  }
  // The same, the records coming one at a time; *failed is SIZE_MAX when no
  // one record stopped it.
  int16_t InsertFrom(RecordSource* source, size_t* failed) {
    return file_.InsertFrom(source, failed);
  }

 private:
  Status Failure(const std::string& what, int16_t status) const;

  RecordFile file_;
  std::string host_path_;
};

// "text (status N)" for a record manager status.
std::string StatusText(int16_t status);

}  // namespace qav

#endif  // QAV_DATATOOL_DATA_FILE_H_
