/*
 * Streams a record file out as CSV. It checks the file's layout against the table, writes the
 * header row taken from the table's comma-separated header, then turns each record, read in key 0
 * order, into fields with CheckRecord. A record that fails is told through the callback and
 * skipped. The result names a read failure first, then a write failure, then the count of records
 * left out.
 */
#include "datatool/csv_export.h"

#include <vector>

#include "datatool/csv_writer.h"
#include "recman/status.h"

namespace qav {

Status ExportCsv(Table table, DataFile* file, std::FILE* out,
                 const std::function<void(const std::string&)>& problem) {
  const TableInfo& info = InfoOf(table);
  if (const Status fits = CheckLayout(table, file->definition()); !fits.ok()) {
    return Status::Corruption(file->host_path() + ": " + fits.message());
  }
  CsvWriter writer(out);
  std::vector<std::string> header;
  // The header is split at each comma: "a,b,c" gives the columns a, b and c, and a header with no
  // comma gives one column.
  for (size_t from = 0;;) {
    const std::string all = info.header;
    const size_t comma = all.find(',', from);
    header.push_back(
        all.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  writer.WriteRow(header);

  size_t left_out = 0;
  std::string record;
  std::vector<std::string> fields;
  int16_t status = file->ReadFirst(0, &record);
  for (; status == kRmOk; status = file->ReadNext(0, &record)) {
    if (const Status exact = CheckRecord(table, record, &fields); !exact.ok()) {
      ++left_out;
      problem(file->host_path() + ": record at position " + std::to_string(file->Position()) +
              " (" + DescribeKey(table, record) + ") left out: " + exact.message());
      continue;
    }
    writer.WriteRow(fields);
  }
  // Finish runs before the read status is tested, so the rows already written are flushed even
  // when reading stopped early.
  const bool written = writer.Finish();
  if (status != kRmEndOfFile) {
    return Status::IOError("cannot read " + file->host_path() + ": " + StatusText(status));
  }
  if (!written) return Status::IOError("cannot write the CSV: output failed");
  // A record left out fails the whole export, because the CSV written is not the whole file.
  if (left_out > 0) {
    return Status::Corruption(file->host_path() + ": " + std::to_string(left_out) +
                              " damaged record(s) left out of the export");
  }
  return Status::OK();
}

}  // namespace qav
