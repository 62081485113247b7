/*
 * Runs the qavdata commands: each Run function finds the record file, from the suite root or a
 * path named on the command line, opens it through DataFile, and hands it to the definition
 * writer, the CSV import or export, the statistics or the check. A failed Status is printed to
 * stderr and becomes exit code 1. Import first reads the parent table's keys, so the importer can
 * count rows that belong to no parent. Only import opens with create set. Export, stat and check
 * refuse a file that is missing.
 */
#include "datatool/commands.h"

#include <cstdio>
#include <unordered_set>

#include "datatool/csv_export.h"
#include "datatool/csv_import.h"
#include "datatool/data_definitions.h"
#include "datatool/data_file.h"
#include "datatool/file_check.h"
#include "datatool/suite_root.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "recman/status.h"

namespace qav {
namespace {

// Prints the message with the program's prefix and gives 1, so callers can write return Fail(...)
// as their exit code.
int Fail(const Status& status) {
  std::fprintf(stderr, "qavdata: %s\n", status.message().c_str());
  return 1;
}

// The keys of the records the table's rows belong to, from the parent file
// when it exists (none when it does not). A parent file that cannot be read
// to its end is an error: its keys would be short.
Status ParentKeys(const std::string& root, Table table, std::unordered_set<std::string>* keys) {
  // Owners belong to properties, and any other table belongs to owners. RunImport never calls this
  // for properties, so properties never reach this line.
  const Table parent = table == Table::kOwners ? Table::kProperties : Table::kOwners;
  DataFile file;
  // A missing parent file gives OK with an empty set. The caller still passes that set on, so
  // every imported row then counts as an orphan.
  if (!FileExists(RecordFilePath(root, parent))) return Status::OK();
  if (Status status = OpenSuiteFile(root, parent, /*create=*/false, &file); !status.ok()) {
    return status;
  }
  // A parent key is the first key_length bytes of each parent record, read in key 0 order.
  const size_t length = InfoOf(parent).key_length;
  std::string record;
  int16_t status = file.ReadFirst(0, &record);
  for (; status == kRmOk; status = file.ReadNext(0, &record)) {
    keys->insert(record.substr(0, length));
  }
  // The loop stops at the first status that is not OK, and only end-of-file means every key was
  // read.
  if (status != kRmEndOfFile) {
    return Status::IOError("cannot read " + file.host_path() + ": " + StatusText(status));
  }
  return Status::OK();
}

// A file named on the command line: a table under the root, or a path.
Status ResolveFile(const std::string& root_option, const std::string& name, std::string* suite_path,
                   Table* table, bool* known) {
  *known = TableByName(name, table);
  // A known table name is placed under the root, so only this branch needs a root; a plain path
  // works without one.
  if (*known) {
    std::string root;
    if (Status status = ResolveRoot(root_option, &root); !status.ok()) return status;
    *suite_path = RecordFilePath(root, *table);
    return Status::OK();
  }
  // The path goes to the suite in code page 850, so a backslash or a character outside it is
  // refused before conversion.
  if (name.find('\\') != std::string::npos || !IsCp850Representable(name)) {
    return Status::InvalidArgument(
        "the path " + name +
        " has a character the suite cannot name (\\ or outside code page 850)");
  }
  *suite_path = Utf8ToCp850(name);
  // Only the last path component is looked at. For example "data/PropietH" becomes
  // "data/PropietH.dat" and matches the table PropietH; "dir.v1/x" becomes "dir.v1/x.dat"; "x.bak"
  // is kept as it is and looked up as "x".
  const size_t slash = suite_path->rfind('/');
  std::string last = suite_path->substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = last.find('.');
  if (dot == std::string::npos) suite_path->append(".dat");
  *known = TableByName(last.substr(0, dot), table);
  return Status::OK();
}

// Opens a file named on the command line without creating it.
Status OpenNamedFile(const std::string& root_option, const std::string& name, DataFile* file,
                     Table* table, bool* known) {
  std::string path;
  if (Status status = ResolveFile(root_option, name, &path, table, known); !status.ok()) {
    return status;
  }
  // Open never creates the file; a missing file comes back as NotFound.
  return file->Open(path);
}

}  // namespace

int RunDdf(const std::string& folder) {
  if (Status status = WriteDataDefinitions(folder); !status.ok()) return Fail(status);
  return 0;
}

// The parent keys are read before the target is opened with create set, so failing to read them
// creates no file.
int RunImport(const std::string& root_option, Table table, const std::string& csv_path) {
  std::string root;
  if (Status status = ResolveRoot(root_option, &root); !status.ok()) return Fail(status);
  std::unordered_set<std::string> parents;
  ImportOptions options;
  // Properties have no parent, so options.parents stays null and no orphans are counted.
  if (table != Table::kProperties) {
    if (Status status = ParentKeys(root, table, &parents); !status.ok()) return Fail(status);
    options.parents = &parents;
  }
  DataFile file;
  if (Status status = OpenSuiteFile(root, table, /*create=*/true, &file); !status.ok()) {
    return Fail(status);
  }
  ImportSummary summary;
  const Status status = ImportCsv(table, csv_path, &file, options, &summary);
  if (!status.ok()) {
    std::fprintf(stderr, "%s\nqavdata: nothing imported into %s\n", status.message().c_str(),
                 file.host_path().c_str());
    return 1;
  }
  std::printf("%s: %zu %s added to %s\n", csv_path.c_str(), summary.added, InfoOf(table).name,
              file.host_path().c_str());
  // Orphans are only a warning: they were stored, so the command still succeeds with 0.
  if (summary.orphans > 0) {
    const bool owners = table == Table::kOwners;
    std::fprintf(stderr,
                 "qavdata: warning: %zu %s belong to no %s in %s (the first on %s:%d); "
                 "the report does not list them\n",
                 summary.orphans, owners ? "owners" : "receipts", owners ? "property" : "co-owner",
                 owners ? "FinquesH" : "PropietH", csv_path.c_str(), summary.first_orphan_line);
  }
  return 0;
}

int RunExport(const std::string& root_option, Table table) {
  std::string root;
  if (Status status = ResolveRoot(root_option, &root); !status.ok()) return Fail(status);
  DataFile file;
  // Export only reads: a root mistyped or a file missing is told, never made.
  if (Status status = OpenSuiteFile(root, table, /*create=*/false, &file); !status.ok()) {
    return Fail(status);
  }
  // Good rows go to stdout while each record left out is told on stderr. The export still fails at
  // the end when any record was left out, so the exit code is 1 even though the other rows were
  // written.
  const Status status = ExportCsv(table, &file, stdout, [](const std::string& problem) {
    std::fprintf(stderr, "qavdata: %s\n", problem.c_str());
  });
  return status.ok() ? 0 : Fail(status);
}

int RunGenerate(const SampleOptions& options, const std::string& folder) {
  if (Status status = WriteSampleFiles(options, folder); !status.ok()) return Fail(status);
  return 0;
}

int RunStat(const std::string& root_option, const std::string& name) {
  DataFile file;
  Table table;
  bool known = false;
  if (Status status = OpenNamedFile(root_option, name, &file, &table, &known); !status.ok()) {
    return Fail(status);
  }
  uint32_t records = 0;
  // A count that cannot be read is an IO error naming the host path.
  if (const int16_t status = file.Count(&records); status != kRmOk) {
    return Fail(Status::IOError("cannot read " + file.host_path() + ": " + StatusText(status)));
  }
  std::fputs(DescribeFile(file.host_path(), file.definition(), records).c_str(), stdout);
  return 0;
}

int RunCheck(const std::string& root_option, const std::string& name) {
  DataFile file;
  Table table;
  bool known = false;
  if (Status status = OpenNamedFile(root_option, name, &file, &table, &known); !status.ok()) {
    return Fail(status);
  }
  // A known table is checked against that table; a file at an unknown path is checked without one.
  const CheckReport report = CheckFile(&file, known ? &table : nullptr);
  const char* host = file.host_path().c_str();
  if (report.ok()) {
    std::printf("%s: OK, %u records, %zu key%s\n", host, report.records,
                file.definition().keys.size(), file.definition().keys.size() == 1 ? "" : "s");
    return 0;
  }
  for (const std::string& problem : report.problems) std::printf("%s: %s\n", host, problem.c_str());
  // The listed problems can be fewer than all of them. For example, 20 listed and 5 more give "and
  // 5 more problems" and then "25 problems".
  if (report.more_problems > 0) {
    std::printf("%s: and %zu more problems\n", host, report.more_problems);
  }
  std::printf("%s: %zu problem%s\n", host, report.problems.size() + report.more_problems,
              report.problems.size() + report.more_problems == 1 ? "" : "s");
  return 1;
}

}  // namespace qav
