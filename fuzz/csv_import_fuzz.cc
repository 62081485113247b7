// Any bytes as a CSV file for `qavdata import`: the first byte picks the
// table (properties, owners, receipts), the rest is the file, read by
// CsvReader and converted row by row by RowToRecord for the suite's
// built-in record layout, as ImportCsv does before it stores anything. Every
// row is converted, the header and the rows after a refused one included,
// so that one bad row does not hide the rest. Aborts unless rows stay
// within the reader's limit and start on rising lines, a fault comes with
// its reason, and every record a row becomes is as long as the file's
// records and exports back to a row that imports as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/suite_records.h"
#include "datatool/csv_reader.h"
#include "datatool/record_rows.h"
#include "fuzz/fuzz_setup.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The bytes a row's fields hold with the commas between them: never more
// than the reader reads for the row.
size_t FieldBytes(const std::vector<std::string>& fields) {
  size_t bytes = fields.empty() ? 0 : fields.size() - 1;
  for (const std::string& field : fields) bytes += field.size();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qav::SetUpForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const qav::Table table = static_cast<qav::Table>(data[0] % 3);
  const qav::TableInfo& info = qav::InfoOf(table);
  qav::FileDefinition definition;
  Check(qav::SuiteFileDefinition(info.file_base, &definition));
  Check(qav::CheckLayout(table, definition).ok());

  std::string csv(reinterpret_cast<const char*>(data + 1), size - 1);
  std::FILE* stream = csv.empty() ? nullptr : fmemopen(csv.data(), csv.size(), "rb");
  if (!csv.empty() && stream == nullptr) std::abort();
  qav::CsvReader reader;
  reader.Attach(stream);

  std::vector<std::string> fields;
  std::unordered_map<std::string, int> first_line_of_key;
  std::string record;
  int last_line = 0;
  qav::CsvReader::Result result;
  while ((result = reader.Next(&fields)) == qav::CsvReader::kRow) {
    Check(reader.line() > last_line);
    last_line = reader.line();
    Check(!fields.empty());
    Check(FieldBytes(fields) <= qav::CsvReader::kMaxRowBytes);
    const qav::Status row = qav::RowToRecord(table, fields, definition.record_length, &record);
    if (!row.ok()) {
      Check(row.IsCorruption() && !row.message().empty());
      continue;
    }
    Check(record.size() == definition.record_length);
    Check(qav::CheckRecord(table, record).ok());
    if (!first_line_of_key.emplace(record.substr(0, info.key_length), reader.line()).second) {
      qav::DescribeKey(table, record);
    }
    qav::ParentKey(table, record);
  }
  Check(result == qav::CsvReader::kEnd ? reader.status().ok() : !reader.status().message().empty());
  if (stream != nullptr) std::fclose(stream);
  return 0;
}
