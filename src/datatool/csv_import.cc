#include "datatool/csv_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "datatool/csv_reader.h"
#include "recman/status.h"

namespace qav {
namespace {

std::function<void()>& BeforeInsertHook() {
  static std::function<void()> hook;
  return hook;
}

std::string Joined(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += fields[i];
  }
  return out;
}

// The rows of an import file after its header, as records, one at a time;
// a row refused is told as "FILE:LINE: reason".
class RowReader {
 public:
  RowReader(Table table, const std::string& csv_path, size_t record_length)
      : table_(table), csv_path_(csv_path), record_length_(record_length) {}

  // Opens the file and reads its header.
  Status Open() {
    if (!reader_.Open(csv_path_)) {
      return Status::IOError("cannot open " + csv_path_ + ": " + std::strerror(errno));
    }
    const CsvReader::Result result = reader_.Next(&fields_);
    if (result == CsvReader::kError) return ReaderFailure();
    const char* header = InfoOf(table_).header;
    if (result == CsvReader::kEnd || Joined(fields_) != header) {
      return AtLine(reader_.line(), std::string("the first row must be the header ") + header);
    }
    return Status::OK();
  }

  // The next row's record (valid until the next call); false at the end of
  // the file, or at a row refused, which fault() then tells.
  bool Next(std::string_view* record) {
    const CsvReader::Result result = reader_.Next(&fields_);
    if (result == CsvReader::kEnd) return false;
    if (result == CsvReader::kError) {
      fault_ = ReaderFailure();
      return false;
    }
    if (Status row = RowToRecord(table_, fields_, record_length_, &record_); !row.ok()) {
      fault_ = AtLine(reader_.line(), row.message());
      return false;
    }
    *record = record_;
    return true;
  }

  // The line on which the last row read begins.
  int line() const { return reader_.line(); }
  const Status& fault() const { return fault_; }

  Status AtLine(int line, const std::string& reason) const {
    return Status::Corruption(csv_path_ + ":" + std::to_string(line) + ": " + reason);
  }

 private:
  // The reader's status names its fault; a read error stays an IO error.
  Status ReaderFailure() const {
    const Status& fault = reader_.status();
    const std::string where = csv_path_ + ":" + std::to_string(reader_.line()) + ": ";
    return fault.IsIOError() ? Status::IOError(where + fault.message())
                             : Status::Corruption(where + fault.message());
  }

  const Table table_;
  const std::string& csv_path_;
  const size_t record_length_;
  CsvReader reader_;
  std::vector<std::string> fields_;
  std::string record_;
  Status fault_;
};

// Hands the rows to the record file as they are read, counting those that
// belong to no parent. A row refused stops the insert (fault() tells why).
class ImportSource : public RecordSource {
 public:
  ImportSource(Table table, RowReader* rows, const ImportOptions& options, ImportSummary* summary)
      : table_(table), rows_(rows), parents_(options.parents), summary_(summary) {}

  int16_t Next(std::string_view* record) override {
    if (!rows_->Next(record)) return rows_->fault().ok() ? kRmEndOfFile : kRmInvalidOperation;
    if (parents_ != nullptr && parents_->count(ParentKey(table_, *record)) == 0) {
      if (summary_->orphans++ == 0) summary_->first_orphan_line = rows_->line();
    }
    ++given_;
    return kRmOk;
  }

  size_t given() const { return given_; }

 private:
  const Table table_;
  RowReader* rows_;
  const std::unordered_set<std::string>* parents_;
  ImportSummary* summary_;
  size_t given_ = 0;
};

// The first fault of the file's rows read on their own, as a check of the
// whole file before storing anything would find it: the first row refused,
// unless a row before it repeats the key of an earlier row (the first such
// row is told). OK when there is none. This runs only once the file has
// refused a row, to tell what the rows themselves get wrong first: it reads
// the file again from its start and keeps each key with its line. The row
// of index `wanted` (from 0), when there is one, is left in *wanted_line
// and *wanted_record.
Status FirstRowFault(Table table, const std::string& csv_path, size_t record_length, size_t wanted,
                     int* wanted_line, std::string* wanted_record) {
  RowReader rows(table, csv_path, record_length);
  if (Status status = rows.Open(); !status.ok()) return status;
  const size_t key_length = InfoOf(table).key_length;
  std::string keys;
  std::vector<int> lines;
  for (std::string_view record; rows.Next(&record);) {
    if (lines.size() == wanted) {
      *wanted_line = rows.line();
      wanted_record->assign(record);
    }
    keys.append(record.substr(0, key_length));
    lines.push_back(rows.line());
  }
  auto key = [&](uint32_t row) {
    return std::string_view(keys).substr(row * key_length, key_length);
  };
  // Equal keys end up side by side in file order; the row told is the
  // second of a key that comes first in the file.
  std::vector<uint32_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  size_t repeat = lines.size(), first = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    if (key(order[i]) == key(order[i - 1]) && (repeat == lines.size() || order[i] < repeat)) {
      repeat = order[i];
      first = order[i - 1];
    }
  }
  if (repeat < lines.size()) {
    return rows.AtLine(lines[repeat], "duplicate key (" + DescribeKey(table, key(repeat)) +
                                          "): also on line " + std::to_string(lines[first]));
  }
  return rows.fault();
}

}  // namespace

void SetBeforeInsertHookForTest(std::function<void()> hook) {
  BeforeInsertHook() = std::move(hook);
}

Status ImportCsv(Table table, const std::string& csv_path, DataFile* file,
                 const ImportOptions& options, ImportSummary* summary) {
  *summary = ImportSummary();
  if (const Status fits = CheckLayout(table, file->definition()); !fits.ok()) {
    return Status::Corruption(file->host_path() + ": " + fits.message());
  }
  const size_t record_length = file->definition().record_length;
  RowReader rows(table, csv_path, record_length);
  if (Status status = rows.Open(); !status.ok()) return status;

  if (BeforeInsertHook()) BeforeInsertHook()();
  ImportSource source(table, &rows, options, summary);
  size_t failed = SIZE_MAX;
  const int16_t status = file->InsertFrom(&source, &failed);
  if (status == kRmOk && rows.fault().ok()) {
    summary->added = source.given();
    return Status::OK();
  }
  summary->orphans = 0;
  // What is wrong with the rows themselves is told before what the file
  // refused, wherever in the file it is. A row refused may stop the insert
  // before the file has met a key repeated in an earlier row of the batch
  // being filled: the rows are read again for that too.
  int line = 0;
  std::string record;
  if (Status fault = FirstRowFault(table, csv_path, record_length, failed, &line, &record);
      !fault.ok()) {
    return fault;
  }
  if (!rows.fault().ok()) return rows.fault();
  if (failed == SIZE_MAX || line == 0) {
    return Status::IOError(csv_path + ": cannot store the rows in " + file->host_path() + ": " +
                           StatusText(status));
  }
  if (status == kRmDuplicateKey) {
    return rows.AtLine(line, "duplicate key (" + DescribeKey(table, record) + "): already in " +
                                 file->host_path());
  }
  return rows.AtLine(line,
                     "cannot store the row in " + file->host_path() + ": " + StatusText(status));
}

}  // namespace qav
