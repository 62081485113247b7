/*
 * Tests the CSV export through a TestSuite that captures the output in memory. An empty table
 * yields only its header row. Records that fail a check are left out and reported through the
 * problem callback, while the rest are still written and the status counts what was dropped. A
 * write failure on the output stream becomes an error status.
 */
#include "datatool/csv_export.h"

#include <gtest/gtest.h>

#include "data/suite_records.h"
#include "datatool_test_util.h"
#include "platform/suite_path.h"

namespace qav {
namespace {

using testing::TestSuite;

TEST(CsvExportTest, AnEmptyFileGivesTheHeader) {
  TestSuite suite;
  struct Case {
    Table table;
    const char* csv;
  } cases[] = {
      {Table::kProperties, "code,name\n"},
      {Table::kOwners, "property,owner,name,apartment\n"},
      {Table::kReceipts, "property,owner,issued,sequence,collected,amount_cents,state\n"},
  };
  for (const Case& c : cases) {
    Status status;
    // TestSuite::Export opens the file with create set, so an empty file exists and only the
    // header is expected. A null problems pointer is accepted.
    EXPECT_EQ(suite.Export(c.table, nullptr, &status), c.csv);
    EXPECT_TRUE(status.ok());
  }
}

TEST(CsvExportTest, DamagedRecordsAreLeftOutAndTold) {
  TestSuite suite;
  {
    DataFile file;
    ASSERT_TRUE(OpenSuiteFile(suite.root(), Table::kProperties, true, &file).ok());
    // This record is encoded whole and then one byte is changed at offset 40, outside the exported
    // columns. The export must refuse the record, since the CSV has nowhere to carry that byte.
    std::string reserved = EncodeProperty({"\x80\x83", "Kept elsewhere"});
    reserved[40] = 'X';  // data of another program, which the CSV cannot carry
    size_t failed = 0;
    // All three records are accepted by the store, so none fails here. The damage is found only
    // when exporting.
    ASSERT_EQ(file.InsertAll({EncodeProperty({"\x80\x81", "Edifici Sant Jordi"}),
                              EncodeProperty({"\x80\x02", "Bad code"}), reserved},
                             &failed),
              0);
  }
  std::vector<std::string> problems;
  Status status;
  // Only the first record is written. The second has a code that is not packed digits, and the
  // third has the foreign byte.
  EXPECT_EQ(suite.Export(Table::kProperties, &problems, &status),
            "code,name\n1,Edifici Sant Jordi\n");
  const std::string path = HostPath(RecordFilePath(suite.root(), Table::kProperties));
  EXPECT_EQ(
      problems,
      (std::vector<std::string>{
          path + ": record at position 2 (property 2) left out: property code is not packed digits",
          path + ": record at position 3 (property 3) left out: bytes outside the "
                 "exported columns are not blanks"}));
  // The status is not OK even though a CSV was produced. Its message counts the omitted records,
  // so a partial export does not pass for a complete one.
  EXPECT_EQ(status.message(), path + ": 2 damaged record(s) left out of the export");
}

TEST(CsvExportTest, AFailedWriteIsAFailure) {
  TestSuite suite;
  DataFile file;
  ASSERT_TRUE(OpenSuiteFile(suite.root(), Table::kProperties, true, &file).ok());
  // /dev/full opens normally, but every write to it fails, so the export's final flush or write
  // must turn into an error.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // The problem callback ignores its argument; only the returned status matters here.
  const Status status = ExportCsv(Table::kProperties, &file, full, [](const std::string&) {});
  std::fclose(full);
  EXPECT_EQ(status.message(), "cannot write the CSV: output failed");
}

}  // namespace
}  // namespace qav
