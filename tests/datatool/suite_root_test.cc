/*
 * Checks how the suite root is found and how record files are opened or created under it.
 * ResolveRoot takes the --root option or the QAVROOT variable and gives the root with its final
 * separator, in code page 850. RecordFilePath and OpenSuiteFile place each table's file in the
 * DADES folder of that root. With create set, OpenSuiteFile builds a missing file from
 * ddf/<base>.xdf when that exists, else from the built-in definition, and reports each failure
 * with the path involved.
 */
#include "datatool/suite_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/suite_records.h"
#include "datatool_test_util.h"

namespace qav {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The option wins over QAVROOT, and an empty QAVROOT counts as unset. An option gets "/" added;
// QAVROOT gets a backslash only when it lacks a final separator. A backslash inside the option and
// a character outside code page 850 are refused.
TEST(SuiteRootTest, TheRootFromTheOptionOrQavroot) {
  struct Case {
    const char* option;
    const char* qavroot;  // null: unset
    std::string root;     // empty: an error
  } cases[] = {
      {"/srv/suite", "/other/", "/srv/suite/"},
      {"/srv/suite/", nullptr, "/srv/suite/"},
      {"/srv/Caf\xC3\xA8", nullptr, "/srv/Caf\x8A/"},  // code page 850 on the suite's side
      {"", "C:\\ROOT\\", "C:\\ROOT\\"},                // QAVROOT as given
      {"", "/srv/suite/", "/srv/suite/"},
      {"", "/srv/suite", "/srv/suite\\"},  // the separator added, as karvelot adds it
      {"", nullptr, ""},
      {"", "", ""},
      {"/srv/a\\b", nullptr, ""},
      {"/srv/\xE2\x82\xAC", nullptr, ""},
  };
  for (const Case& c : cases) {
    // Sets QAVROOT for this case or, for null, unsets it.
    ScopedEnv env("QAVROOT", c.qavroot);
    std::string root;
    const Status status = ResolveRoot(c.option, &root);
    EXPECT_EQ(status.ok(), !c.root.empty()) << c.option << " " << status.message();
    if (status.ok()) {
      EXPECT_EQ(root, c.root);
    }
  }
  ScopedEnv env("QAVROOT", nullptr);
  std::string root;
  EXPECT_EQ(ResolveRoot("", &root).message(), "no suite root: give --root DIR or set QAVROOT");
  // After the root, the path is built with backslashes: DADES, then the table's file base and
  // .dat.
  EXPECT_EQ(RecordFilePath("C:\\ROOT\\", Table::kReceipts), "C:\\ROOT\\DADES\\CobramH.dat");
}

TEST(SuiteRootTest, MissingFilesAreCreatedFromTheirDefinitions) {
  TempDir dir;
  const std::string root = dir.path() + "root/";
  std::filesystem::create_directories(root);
  // A definition file with longer records for the properties; the others
  // come from the built-in definitions.
  FileDefinition longer = PropertyFileDefinition();
  longer.record_length = 120;
  // Only the properties get a definition file, with 120-byte records; owners and receipts fall
  // back to their built-in 64 and 32.
  dir.Write("root/ddf/FinquesH.xdf", DataDefinitionFile(longer));
  struct Case {
    Table table;
    int record_length;
    size_t keys;
  } cases[] = {{Table::kProperties, 120, 2}, {Table::kOwners, 64, 1}, {Table::kReceipts, 32, 1}};
  for (const Case& c : cases) {
    DataFile file;
    // Without create, a missing file is an error; with create, the file is made.
    EXPECT_FALSE(OpenSuiteFile(root, c.table, /*create=*/false, &file).ok());
    ASSERT_TRUE(OpenSuiteFile(root, c.table, /*create=*/true, &file).ok());
    EXPECT_EQ(file.definition().record_length, c.record_length);
    EXPECT_EQ(file.definition().keys.size(), c.keys);
    EXPECT_EQ(file.host_path(), root + "DADES/" + InfoOf(c.table).file_base + ".dat");
  }
  // The files take rows; the longer records are blank-filled.
  testing::TestSuite suite;
  DataFile file;
  // Opened again without create, since the loop above made the file.
  ASSERT_TRUE(OpenSuiteFile(root, Table::kProperties, false, &file).ok());
  ImportSummary summary;
  ASSERT_TRUE(ImportCsv(Table::kProperties, suite.Csv("p.csv", "code,name\n7,A\n"), &file,
                        ImportOptions(), &summary)
                  .ok());
  std::string record;
  // ReadFirst(0, ...) gives 0 here along with the one imported record, padded with blanks after
  // its first 36 bytes.
  ASSERT_EQ(file.ReadFirst(0, &record), 0);
  EXPECT_EQ(record.size(), 120u);
  EXPECT_EQ(record.substr(36), std::string(84, ' '));
}

TEST(SuiteRootTest, AnExistingDadesFolderInOtherCaseIsUsed) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "root/dades");
  DataFile file;
  // The existing lowercase dades folder is used as it stands; no second DADES folder is made.
  ASSERT_TRUE(OpenSuiteFile(dir.path() + "root/", Table::kOwners, true, &file).ok());
  EXPECT_EQ(file.host_path(), dir.path() + "root/dades/PropietH.dat");
}

TEST(SuiteRootTest, FailuresToCreateAreTold) {
  TempDir dir;
  DataFile file;
  // The root itself is missing: it is not made.
  Status status = OpenSuiteFile(dir.path() + "missing/", Table::kOwners, true, &file);
  // The message names the root with its separator, and nothing is created for it.
  EXPECT_EQ(status.message(), "the suite root " + dir.path() + "missing/ is not a folder");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "missing"));
  // DADES is a file.
  dir.Write("root/DADES", "x");
  status = OpenSuiteFile(dir.path() + "root/", Table::kOwners, true, &file);
  EXPECT_EQ(status.message(), dir.path() + "root/DADES is not a folder");
  // A data definition cut short.
  dir.Write("root2/ddf/PropietH.xdf", std::string("\x40\x00\x01", 3));
  // Three bytes are too few for a definition, and this is reported as cut short.
  status = OpenSuiteFile(dir.path() + "root2/", Table::kOwners, true, &file);
  EXPECT_EQ(status.message(),
            "the data definition " + dir.path() + "root2/ddf/PropietH.xdf is cut short or empty");
  // A data definition the record manager refuses.
  dir.Write("root3/ddf/PropietH.xdf", std::string("\x10\x00", 2) + std::string(16, '\0'));
  // Only the start of the message is checked; the rest is the record manager's own text.
  status = OpenSuiteFile(dir.path() + "root3/", Table::kOwners, true, &file);
  EXPECT_EQ(
      status.message().rfind("cannot create " + dir.path() + "root3/DADES/PropietH.dat from " +
                                 dir.path() + "root3/ddf/PropietH.xdf: ",
                             0),
      0u)
      << status.message();
}

}  // namespace
}  // namespace qav
