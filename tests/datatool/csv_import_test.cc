/*
 * Tests the CSV import into the record files of a temporary suite. Cases cover round trips with
 * export, the row faults that stop an import with nothing stored, and keys that repeat within the
 * CSV or collide with stored records. They also cover rows counted as orphans, a file whose layout
 * does not fit the table, and a writer killed while inserting. Each case builds its own TestSuite
 * so no records carry over between cases. Failures are matched by exact message, which begins with
 * the CSV path and the CSV line number.
 */
#include "datatool/csv_import.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unordered_set>

#include "data/record_file.h"
#include "data/suite_records.h"
#include "datatool/file_check.h"
#include "datatool/sample_data.h"
#include "datatool_test_util.h"
#include "platform/suite_path.h"
#include "recman/status.h"

namespace qav {
namespace {

using testing::TestSuite;

// Rows include quoted fields holding commas, one CR LF row end and a name beyond ASCII. 9999 is
// the largest code the import accepts, as the bad-row cases show.
const char kProperties[] =
    "code,name\n"
    "1,Edifici Sant Jordi\n"
    "2,\"C. Major, 12\"\n"
    "12,\"Av. Diagonal, 340\"\r\n"
    "9999,Els Til\xC2\xB7lers\n";
const char kOwners[] =
    "property,owner,name,apartment\n"
    "1,1,N\xC3\xBAria Puig i Ferrer,1r 2a\n"
    "1,2,\"Josep \"\"Pep\"\" Vila\",Baixos 1a\n"
    "2,1,Marta Soler,\xC3\x80tic\n";
// Rows include an empty collected date, a negative amount, an empty state, a leap day and the
// largest 32-bit amount. These values must all survive the round trip unchanged.
const char kReceipts[] =
    "property,owner,issued,sequence,collected,amount_cents,state\n"
    "1,1,2023-01-01,1,2023-01-05,8750,C\n"
    "1,1,2023-02-01,2,,8750,P\n"
    "1,2,2023-01-01,1,,-1200,\n"
    "2,1,2024-02-29,99,2024-03-10,2147483647,I\n";

TEST(CsvImportTest, ImportThenExportGivesTheSameCsv) {
  TestSuite suite;
  struct Case {
    Table table;
    std::string csv;
    size_t rows;
  } cases[] = {{Table::kProperties, kProperties, 4},
               {Table::kOwners, kOwners, 3},
               {Table::kReceipts, kReceipts, 4}};
  for (const Case& c : cases) {
    ImportSummary summary;
    ASSERT_TRUE(suite.Import(c.table, suite.Csv("in.csv", c.csv), &summary).ok());
    EXPECT_EQ(summary.added, c.rows);
    std::string expected = c.csv;  // export writes LF only
    // Removes the CR of each CR LF pair, so a CSV written with CR LF still compares equal to the
    // LF-only export.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
    EXPECT_EQ(suite.Export(c.table), expected);
  }
}

TEST(CsvImportTest, ExportThenImportIntoAnEmptySuiteGivesTheSameFiles) {
  TestSuite first, second;
  SampleOptions options;
  options.properties = 3;
  options.owners = 5;
  options.receipts = 6;
  // The record counts expected at the end are 3, 15 and 90. These equal 3, 3×5 and 3×5×6, so
  // owners and receipts here are counts per parent record.
  ASSERT_TRUE(WriteSampleFiles(options, first.dir().path() + "sample").ok());
  for (Table table : {Table::kProperties, Table::kOwners, Table::kReceipts}) {
    const std::string csv = first.dir().path() + "sample/" + InfoOf(table).name + ".csv";
    ASSERT_TRUE(first.Import(table, csv).ok());
    const std::string exported = first.Export(table);
    // The second suite imports the first suite's export, not the sample CSV. Anything the export
    // loses therefore shows up as a record difference below.
    ASSERT_TRUE(second.Import(table, second.Csv("again.csv", exported)).ok());
  }
  for (Table table : {Table::kProperties, Table::kOwners, Table::kReceipts}) {
    // Every record, byte for byte and in key order, in both files.
    DataFile a, b;
    ASSERT_TRUE(OpenSuiteFile(first.root(), table, false, &a).ok());
    ASSERT_TRUE(OpenSuiteFile(second.root(), table, false, &b).ok());
    std::string ra, rb;
    // Both files are read in key 0 order in step. The loop stops when either side stops returning
    // kRmOk, so a file with fewer records fails the end-of-file checks that follow.
    int16_t sa = a.ReadFirst(0, &ra), sb = b.ReadFirst(0, &rb);
    size_t n = 0;
    for (; sa == kRmOk && sb == kRmOk; sa = a.ReadNext(0, &ra), sb = b.ReadNext(0, &rb), ++n) {
      ASSERT_EQ(ra, rb);
    }
    EXPECT_EQ(sa, kRmEndOfFile);
    EXPECT_EQ(sb, kRmEndOfFile);
    EXPECT_EQ(n, table == Table::kProperties ? 3u : table == Table::kOwners ? 15u : 90u);
  }
}

TEST(CsvImportTest, ABadRowStopsItAndNothingIsStored) {
  struct Case {
    Table table;
    std::string csv;
    std::string message;  // after "FILE:"
  } cases[] = {
      {Table::kProperties, "", "1: the first row must be the header code,name"},
      {Table::kProperties, "name,code\n1,a\n", "1: the first row must be the header code,name"},
      {Table::kProperties, "code,name\n1,a\n2\n", "3: expected 2 columns (code,name), found 1"},
      {Table::kProperties, "code,name\n1,a\n\n\n10000,b\n",
       "5: code must be a whole number from 0 to 9999"},
      {Table::kProperties, "code,name\n1,\"a, b\"\n2,\"x\"y\n", "3: text after a closing quote"},
      {Table::kProperties, "code,name\n1,a\n2,\"open\n", "3: quoted field not closed"},
      {Table::kProperties, "code,name\n1,\xE2\x82\xAC\n",
       "2: name has a character outside code page 850 (U+20AC)"},
      {Table::kProperties, "code,name\n1,\"two\nlines\"\n", "2: name has a control character"},
      {Table::kProperties, "code,name\n1,a\n01,b\n",
       "3: duplicate key (property 1): also on line 2"},
      {Table::kOwners, "property,owner,name,apartment\n1,1,a,b\n1,1,c,d\n",
       "3: duplicate key (property 1, owner 1): also on line 2"},
      {Table::kReceipts,
       "property,owner,issued,sequence,collected,amount_cents,state\n"
       "1,1,2023-01-01,1,,5,P\n1,1,2023-01-01,2,,5,P\n1,1,2023-01-01,1,,6,C\n",
       "4: duplicate key (property 1, owner 1, issued 2023-01-01, sequence 1): also on line 2"},
      {Table::kReceipts,
       "property,owner,issued,sequence,collected,amount_cents,state\n1,1,2023-02-30,1,,5,P\n",
       "2: issued is not a real date (2023-02-30)"},
  };
  for (const Case& c : cases) {
    TestSuite suite;
    const std::string path = suite.Csv("bad.csv", c.csv);
    const Status status = suite.Import(c.table, path);
    EXPECT_EQ(status.message(), path + ":" + c.message);
    EXPECT_EQ(suite.Count(c.table), 0u) << c.message;
  }
}

TEST(CsvImportTest, AKeyAlreadyInTheFileStopsItAndNothingIsStored) {
  TestSuite suite;
  ASSERT_TRUE(suite.Import(Table::kReceipts, suite.Csv("first.csv", kReceipts)).ok());
  const std::string before = suite.Export(Table::kReceipts);
  const std::string path = suite.Csv("second.csv",
                                     "property,owner,issued,sequence,collected,amount_cents,state\n"
                                     "3,1,2023-01-01,1,,100,P\n"
                                     "3,2,2023-01-01,1,,100,P\n"
                                     "1,2,2023-01-01,1,2023-01-02,100,C\n"
                                     "3,3,2023-01-01,1,,100,P\n");
  const Status status = suite.Import(Table::kReceipts, path);
  EXPECT_EQ(
      status.message(),
      path + ":4: duplicate key (property 1, owner 2, issued 2023-01-01, sequence 1): already in " +
          HostPath(RecordFilePath(suite.root(), Table::kReceipts)));
  // Still the four rows of the first import, and the export below proves they are byte for byte
  // unchanged.
  EXPECT_EQ(suite.Count(Table::kReceipts), 4u);
  EXPECT_EQ(suite.Export(Table::kReceipts), before);
}

// Rows stream into the file, which refuses a key it holds as soon as it
// meets it; the fault told is still the first one a check of every row
// would find before storing any, and nothing is stored.
TEST(CsvImportTest, AFaultOfTheRowsIsToldBeforeAKeyAlreadyInTheFile) {
  const std::string header = "property,owner,issued,sequence,collected,amount_cents,state\n";
  const std::string in_file = "1,2,2023-01-01,1,,100,P\n";  // a key kReceipts holds
  struct Case {
    const char* what;
    std::string rows;
    std::string message;  // after "FILE:"
  } cases[] = {
      {"a row refused after it", in_file + "3,1,2023-01-01,1,,1.5,P\n",
       "3: amount_cents must be a whole number from -2147483648 to 2147483647"},
      {"a key repeated after it", in_file + "7,7,2023-01-01,1,,1,P\n7,7,2023-01-01,1,,2,P\n",
       "4: duplicate key (property 7, owner 7, issued 2023-01-01, sequence 1): also on line 3"},
      {"the same key again", in_file + "3,3,2023-01-01,1,,1,P\n" + in_file,
       "4: duplicate key (property 1, owner 2, issued 2023-01-01, sequence 1): also on line 2"},
      {"the earliest repeat of several",
       in_file + "8,2,2023-01-01,1,,1,P\n8,3,2023-01-01,1,,1,P\n8,3,2023-01-01,1,,1,P\n"
                 "8,2,2023-01-01,1,,1,P\n8,3,2023-01-01,1,,1,P\n",
       "5: duplicate key (property 8, owner 3, issued 2023-01-01, sequence 1): also on line 4"},
      {"a repeat before a row refused",
       "4,1,2023-01-01,1,,1,P\n4,1,2023-01-01,1,,1,P\n4,1,2023-02-30,1,,1,P\n",
       "3: duplicate key (property 4, owner 1, issued 2023-01-01, sequence 1): also on line 2"},
      {"a row refused before a repeat",
       in_file + "4,1,2023-01-01,1,,1,P\n4,1,2023-02-30,1,,1,P\n4,1,2023-01-01,1,,1,P\n",
       "4: issued is not a real date (2023-02-30)"},
  };
  for (const Case& c : cases) {
    TestSuite suite;
    ASSERT_TRUE(suite.Import(Table::kReceipts, suite.Csv("first.csv", kReceipts)).ok());
    const std::string path = suite.Csv("second.csv", header + c.rows);
    EXPECT_EQ(suite.Import(Table::kReceipts, path).message(), path + ":" + c.message) << c.what;
    EXPECT_EQ(suite.Count(Table::kReceipts), 4u) << c.what;
  }
}

// Long files go into the file many rows to a statement; a key refused among
// them is still told on its own line.
TEST(CsvImportTest, AKeyRefusedAmongManyRowsIsToldOnItsLine) {
  // Every row has property 5 and differs only in owner, so the owner alone decides whether a key
  // repeats.
  auto row = [](int owner) { return "5," + std::to_string(owner) + ",2023-01-01,1,,1,P\n"; };
  auto rows = [&](int from, int to) {
    std::string text;
    for (int owner = from; owner <= to; ++owner) text += row(owner);
    return text;
  };
  const std::string header = "property,owner,issued,sequence,collected,amount_cents,state\n";
  const std::string key = "duplicate key (property 5, owner ";
  const std::string rest = ", issued 2023-01-01, sequence 1): ";
  struct Case {
    const char* what;
    std::string rows;
    std::string message;  // after "FILE:"; the file's path follows "already in "
  } cases[] = {
      {"a key repeated", rows(1, 200) + row(150) + rows(201, 300),
       "202: " + key + "150" + rest + "also on line 151"},
      {"a key in the file", rows(1000, 1170) + row(7) + rows(1171, 1300),
       "173: " + key + "7" + rest + "already in "},
      {"the last rows", rows(1000, 1299) + row(7), "302: " + key + "7" + rest + "already in "},
  };
  for (const Case& c : cases) {
    TestSuite suite;
    ASSERT_TRUE(suite.Import(Table::kReceipts, suite.Csv("first.csv", header + rows(1, 10))).ok());
    const std::string path = suite.Csv("second.csv", header + c.rows);
    std::string expected = path + ":" + c.message;
    // A message ending in "already in " is completed with the record file's host path, which is
    // known only once the suite exists.
    if (expected.back() == ' ') {
      expected += HostPath(RecordFilePath(suite.root(), Table::kReceipts));
    }
    EXPECT_EQ(suite.Import(Table::kReceipts, path).message(), expected) << c.what;
    EXPECT_EQ(suite.Count(Table::kReceipts), 10u) << c.what;
  }
}

TEST(CsvImportTest, RowsWithoutAParentAreCountedAndStored) {
  TestSuite suite;
  DataFile file;
  ASSERT_TRUE(OpenSuiteFile(suite.root(), Table::kReceipts, true, &file).ok());
  const std::unordered_set<std::string> owners = {"\x80\x81\x80\x81"};  // property 1, owner 1
  ImportOptions options;
  options.parents = &owners;
  ImportSummary summary;
  ASSERT_TRUE(
      ImportCsv(Table::kReceipts, suite.Csv("r.csv", kReceipts), &file, options, &summary).ok());
  EXPECT_EQ(summary.added, 4u);
  EXPECT_EQ(summary.orphans, 2u);
  EXPECT_EQ(summary.first_orphan_line, 4);
}

TEST(CsvImportTest, AFileWhoseLayoutDoesNotFitIsLeftAlone) {
  TestSuite suite;
  // A data definition whose key 0 is not the receipt key creates no file.
  FileDefinition other;
  // A single key of four bytes from byte 1, where the receipts need key 0 to be their first 9
  // bytes.
  other.record_length = 32;
  other.AddKey({{1, 4, 0}}, true);
  // The definition takes the base name of the receipts' data file checked below, so the import
  // finds this layout instead of its own.
  suite.dir().Write("root/ddf/CobramH.xdf", DataDefinitionFile(other));
  Status status = suite.Import(Table::kReceipts, suite.Csv("r.csv", kReceipts));
  EXPECT_NE(status.message().find("does not fit the receipts: key 0 is not the first 9 bytes"),
            std::string::npos)
      << status.message();
  const std::string path = suite.root() + "DADES/CobramH.dat";
  // The layout is refused before the data file would be created.
  EXPECT_FALSE(std::filesystem::exists(path));
  // A file of that layout already there takes no rows.
  ASSERT_EQ(RecordFile::Create(path, other), 0);
  status = suite.Import(Table::kReceipts, suite.Csv("r.csv", kReceipts));
  EXPECT_NE(status.message().find("key 0 is not the first 9 bytes"), std::string::npos)
      << status.message();
  EXPECT_EQ(suite.Count(Table::kReceipts), 0u);
}

// Returns the size in bytes, or 0 when stat fails. A write-ahead log not yet created therefore
// reads as empty.
int64_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// A writer killed while it stores a big import leaves a readable file that
// holds all of the import or none of it. The child tells when its rows are
// checked and the insert begins; the test kills it then, or once the
// transaction has written a given amount to the database's write-ahead log
// (that is, while the insert is under way), or not at all.
TEST(CsvImportTest, AKilledWriterLeavesAllOrNothing) {
  TestSuite suite;
  SampleOptions options;
  options.properties = 80;
  options.owners = 20;
  options.receipts = 25;
  // 80 properties times 20 owners times 25 receipts each, which is the number of rows in
  // receipts.csv.
  const size_t rows = 80 * 20 * 25;
  ASSERT_TRUE(WriteSampleFiles(options, suite.dir().path() + "big").ok());
  const std::string csv = suite.dir().path() + "big/receipts.csv";
  // SQLite keeps the write-ahead log beside the database under the same name plus "-wal".
  const std::string wal = HostPath(RecordFilePath(suite.root(), Table::kReceipts)) + "-wal";
  // Create the file before any child runs, so that each starts alike.
  ASSERT_EQ(suite.Count(Table::kReceipts), 0u);

  struct Case {
    const char* when;
    int64_t log_bytes;  // -1: kill at the signal; 0: let it finish
  } cases[] = {{"at the start of the insert", -1},
               {"with 256 KiB in the log", 256 << 10},
               {"with 1 MiB in the log", 1 << 20},
               {"never", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // The log may still hold bytes from earlier cases, so the kill threshold is measured from its
    // size now.
    const int64_t log_start = SizeOf(wal);
    const pid_t child = fork();
    // The child ends with _exit, which skips the destructors and atexit handlers it shares with
    // the parent's copy of the test process. Exit code 3 means the open failed and 4 means the
    // import failed.
    if (child == 0) {
      close(pipe_fds[0]);
      // The hook runs once the rows are checked and the insert is about to begin. The byte it
      // writes releases the parent's blocking read.
      SetBeforeInsertHookForTest([&] {
        const char started = 's';
        (void)!write(pipe_fds[1], &started, 1);
      });
      DataFile file;
      if (!OpenSuiteFile(suite.root(), Table::kReceipts, true, &file).ok()) _exit(3);
      ImportSummary summary;
      const bool ok = ImportCsv(Table::kReceipts, csv, &file, ImportOptions(), &summary).ok();
      file.Close();
      _exit(ok ? 0 : 4);
    }
    close(pipe_fds[1]);
    char started = 0;
    // Blocks until the hook fires. If the child exits first, its write end closes and read returns
    // 0, which fails the assertion.
    ASSERT_EQ(read(pipe_fds[0], &started, 1), 1);
    close(pipe_fds[0]);
    int status = 0;
    if (c.log_bytes != 0) {
      bool ended = false;
      // Polls the log size. If the child finishes first, WNOHANG reaps it and no kill is sent. For
      // log_bytes of -1 the loop body never runs, so the kill follows at once.
      while (c.log_bytes > 0 && !ended && SizeOf(wal) < log_start + c.log_bytes) {
        ended = waitpid(child, &status, WNOHANG) == child;
      }
      if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
    } else {
      waitpid(child, &status, 0);
      // Left alone, the child must finish its import and exit with code 0.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    DataFile file;
    ASSERT_TRUE(OpenSuiteFile(suite.root(), Table::kReceipts, false, &file).ok());
    const Table table = Table::kReceipts;
    // Wherever the kill struck, the reopened file must check sound and hold either none or all of
    // the rows.
    const CheckReport report = CheckFile(&file, &table);
    EXPECT_TRUE(report.ok()) << (report.problems.empty() ? "" : report.problems[0]);
    EXPECT_TRUE(report.records == 0 || report.records == rows) << report.records;
    if (c.log_bytes == 0) {
      EXPECT_EQ(report.records, rows);
    }
    // Each case expects to start from an empty file. After a complete import, the database and its
    // -wal and -shm files are deleted, and Count creates the file anew.
    if (report.records == rows) {
      // Start the next case from an empty file again.
      file.Close();
      std::remove(HostPath(RecordFilePath(suite.root(), Table::kReceipts)).c_str());
      std::remove(wal.c_str());
      std::remove((HostPath(RecordFilePath(suite.root(), Table::kReceipts)) + "-shm").c_str());
      ASSERT_EQ(suite.Count(Table::kReceipts), 0u);
    }
  }
}

}  // namespace
}  // namespace qav
