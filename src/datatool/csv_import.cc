#include "datatool/csv_import.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>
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

}  // namespace

void SetBeforeInsertHookForTest(std::function<void()> hook) {
  BeforeInsertHook() = std::move(hook);
}

Status ImportCsv(Table table, const std::string& csv_path, DataFile* file,
                 const ImportOptions& options, ImportSummary* summary) {
  *summary = ImportSummary();
  const TableInfo& info = InfoOf(table);
  if (const Status fits = CheckLayout(table, file->definition()); !fits.ok()) {
    return Status::Corruption(file->host_path() + ": " + fits.message());
  }
  CsvReader reader;
  if (!reader.Open(csv_path)) {
    return Status::IOError("cannot open " + csv_path + ": " + std::strerror(errno));
  }
  auto at_line = [&](int line, const std::string& reason) {
    return Status::Corruption(csv_path + ":" + std::to_string(line) + ": " + reason);
  };
  // The reader's status names its fault; a read error stays an IO error.
  auto reader_failure = [&] {
    const Status& fault = reader.status();
    const std::string where = csv_path + ":" + std::to_string(reader.line()) + ": ";
    return fault.IsIOError() ? Status::IOError(where + fault.message())
                             : Status::Corruption(where + fault.message());
  };

  std::vector<std::string> fields;
  CsvReader::Result result = reader.Next(&fields);
  if (result == CsvReader::kError) return reader_failure();
  if (result == CsvReader::kEnd || Joined(fields) != info.header) {
    return at_line(reader.line(), std::string("the first row must be the header ") + info.header);
  }

  const size_t record_length = file->definition().record_length;
  std::vector<std::string> records;
  std::vector<int> lines;
  std::unordered_map<std::string, int> first_line_of_key;
  std::string record;
  while ((result = reader.Next(&fields)) == CsvReader::kRow) {
    if (const Status row = RowToRecord(table, fields, record_length, &record); !row.ok()) {
      return at_line(reader.line(), row.message());
    }
    const auto [seen, added] =
        first_line_of_key.emplace(record.substr(0, info.key_length), reader.line());
    if (!added) {
      return at_line(reader.line(), "duplicate key (" + DescribeKey(table, record) +
                                        "): also on line " + std::to_string(seen->second));
    }
    if (options.parents != nullptr && options.parents->count(ParentKey(table, record)) == 0) {
      if (summary->orphans++ == 0) summary->first_orphan_line = reader.line();
    }
    records.push_back(record);
    lines.push_back(reader.line());
  }
  if (result == CsvReader::kError) return reader_failure();
  first_line_of_key.clear();

  if (BeforeInsertHook()) BeforeInsertHook()();
  size_t failed = records.size();
  const int16_t status = file->InsertAll(records, &failed);
  if (status != kRmOk) {
    summary->orphans = 0;
    if (failed >= records.size()) {
      return Status::IOError(csv_path + ": cannot store the rows in " + file->host_path() + ": " +
                             StatusText(status));
    }
    if (status == kRmDuplicateKey) {
      return at_line(lines[failed], "duplicate key (" + DescribeKey(table, records[failed]) +
                                        "): already in " + file->host_path());
    }
    return at_line(lines[failed],
                   "cannot store the row in " + file->host_path() + ": " + StatusText(status));
  }
  summary->added = records.size();
  return Status::OK();
}

}  // namespace qav
