/*
 * Reports on one record file. DescribeFile formats its definition as aligned lines. CheckFile
 * reads the whole file once along each key and checks four things: key values come in order,
 * unique keys do not repeat, each key reads the file's count of records, and each reads the same
 * records as key 0. When a table is given and fits the definition, each record is also checked
 * against its row, and problems name the record's key. Problems keeps the first kMaxProblems texts
 * and only counts the rest.
 */
#include "datatool/file_check.h"

#include "recman/key_collation.h"
#include "recman/status.h"
#include "util/text.h"

namespace qav {
namespace {

// Folds each byte in with an xor, then multiplies, wrapping modulo 2^64. CheckFile adds these per
// key, and a sum ignores order, so two keys reading the same records in different orders give the
// same total.
uint64_t Fingerprint(std::string_view record) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : record) h = (h ^ c) * 1099511628211ull;
  return h;
}

class Problems {
 public:
  explicit Problems(CheckReport* report) : report_(report) {}
  // Past CheckReport::kMaxProblems only more_problems grows, so a badly broken file still gives a
  // bounded report.
  void Add(const std::string& text) {
    if (report_->problems.size() < CheckReport::kMaxProblems) {
      report_->problems.push_back(text);
    } else {
      ++report_->more_problems;
    }
  }

 private:
  CheckReport* report_;
};

}  // namespace

std::string DescribeFile(const std::string& host_path, const FileDefinition& definition,
                         uint32_t records) {
  std::string out = "file      " + host_path + "\n";
  out += "records   " + std::to_string(records) + "\n";
  out += "record    " + std::to_string(definition.record_length) + " bytes\n";
  out += "page      " + std::to_string(definition.page_size) + " bytes\n";
  for (size_t k = 0; k < definition.keys.size(); ++k) {
    const KeyDefinition& key = definition.keys[k];
    std::string label = "key " + std::to_string(k);
    // Pads the label to ten columns, the width of "file      " and the other headings, so the
    // values line up; "key 0" gets five blanks.
    label.resize(10, ' ');
    out += label + std::to_string(key.Length()) + " bytes, " +
           (key.duplicates ? "duplicates" : "unique") + "\n";
    for (const KeySegment& s : key.segments) {
      out += "          segment at " + std::to_string(s.position) + ", " +
             std::to_string(s.length) + " bytes";
      if ((s.flags & kSegmentBinary) != 0) out += ", binary";
      if ((s.flags & kSegmentAlternate) != 0) {
        out += ", alternate collation ";
        out += TrimTrailingBlanks(definition.alternate_name);
      }
      out += "\n";
    }
  }
  return out;
}

CheckReport CheckFile(DataFile* file, const Table* table) {
  CheckReport report;
  Problems problems(&report);
  const FileDefinition& definition = file->definition();
  // Without the count no pass can be compared, so the report ends here with this one problem.
  if (const int16_t status = file->Count(&report.records); status != kRmOk) {
    problems.Add("cannot read the number of records: " + StatusText(status));
    return report;
  }
  bool decode = table != nullptr;
  if (decode) {
    if (const Status fits = CheckLayout(*table, definition); !fits.ok()) {
      problems.Add(std::string("definition does not fit the ") + InfoOf(*table).name + ": " +
                   fits.message());
      // Records are not decoded for a definition that does not fit, so the passes check only key
      // order and counts.
      decode = false;
    }
  }
  // Locates a problem by the position of the record last read and, when decoding, by its key as
  // the operator reads it.
  auto where = [&](const std::string& record) {
    std::string text = "position " + std::to_string(file->Position());
    if (decode) text += ", " + DescribeKey(*table, record);
    return text;
  };

  uint64_t key0_fingerprint = 0;
  std::string record, previous;
  for (size_t k = 0; k < definition.keys.size(); ++k) {
    const KeyDefinition& key = definition.keys[k];
    const std::string label = "key " + std::to_string(k) + ": ";
    uint64_t fingerprint = 0;
    uint64_t count = 0;
    previous.clear();
    int16_t status = file->ReadFirst(static_cast<int>(k), &record);
    for (; status == kRmOk; status = file->ReadNext(static_cast<int>(k), &record)) {
      ++count;
      fingerprint += Fingerprint(record);
      const int key_number = static_cast<int>(k);
      // Compares collation forms, so an alternate collation orders keys as the record manager
      // does; the first record of a pass has nothing before it to compare.
      std::string value =
          CollationForm(definition, key_number, KeyValue(definition, key_number, record));
      if (count > 1) {
        if (value < previous) {
          problems.Add(label + "record " + std::to_string(count) + " in key order (" +
                       where(record) + ") is out of order");
        } else if (value == previous && !key.duplicates) {
          problems.Add(label + "record " + std::to_string(count) + " in key order (" +
                       where(record) + ") repeats the key of the record before it");
        }
      }
      previous = std::move(value);
      // Record contents are checked only in the key 0 pass, so each record is checked once.
      if (k == 0 && decode) {
        if (const Status exact = CheckRecord(*table, record); !exact.ok()) {
          problems.Add("record at " + where(record) + ": " + exact.message());
        }
      }
    }
    // A pass must end with the end-of-file status; any other status means reading broke off early.
    if (status != kRmEndOfFile) {
      problems.Add(label + "reading stopped after " + std::to_string(count) +
                   " records: " + StatusText(status));
    }
    if (count != report.records) {
      problems.Add(label + "reads " + std::to_string(count) + " records, the file counts " +
                   std::to_string(report.records));
    }
    // Key 0 sets the sum that every later key must match.
    if (k == 0) {
      key0_fingerprint = fingerprint;
    } else if (fingerprint != key0_fingerprint) {
      problems.Add(label + "does not read the same records as key 0");
    }
  }
  return report;
}

}  // namespace qav
