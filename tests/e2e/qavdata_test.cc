/*
 * Runs the qavdata command-line tool as a separate program and checks its exit codes, standard
 * output and error text, with each suite laid out in a temporary folder. The suite root reaches
 * the tool either through the QAVROOT setting passed as the second argument of RunProgram or
 * through --root on the command line. The tests cover help and command-line mistakes, a generate,
 * import and export round trip with the check and stat reports, an import that fails on one row,
 * receipts whose co-owner is unknown, writing the data definitions, a root given without its final
 * separator, and reading commands run against files that do not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::RunProgram;
using testing::TempDir;

// Help must exit 0 and mention every listed command and option; each malformed command line must
// exit 2 and leave standard output empty.
TEST(QavdataTest, HelpAndCommandLineErrors) {
  auto help = RunProgram("qavdata --help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* word : {"Usage: qavdata", "import TABLE FILE.csv", "export TABLE", "generate",
                           "stat FILE", "check FILE", "ddf DIR", "--root DIR", "QAVROOT"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"", "qavdata: no command given"},
      {"frob", "qavdata: unknown command 'frob'"},
      {"--bogus", "qavdata: unknown option '--bogus'"},
      {"export owners --bogus", "qavdata: unknown option '--bogus'"},
      {"import owners", "qavdata: import needs a table and a CSV file"},
      {"export tenants", "qavdata: unknown table 'tenants'"},
      {"stat", "qavdata: stat needs a file"},
      {"generate --seed x /tmp/x", "qavdata: option --seed needs a whole number"},
      {"generate --colour 1 /tmp/x", "qavdata: unknown option '--colour'"},
      {"generate --properties 10000 /tmp/x", "qavdata: --properties must be from 0 to 9999"},
      {"generate --start 2023-13 /tmp/x", "qavdata: --start must be a month YYYY-MM"},
      {"generate --seed 1", "qavdata: generate needs a folder"},
      {"export owners --root", "qavdata: --root needs a folder"},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(std::string("qavdata ") + c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments;
    // rfind with start 0 returns 0 only when err begins with the message and its newline, so this
    // is a prefix test and any further lines after the message are allowed.
    EXPECT_EQ(run.err.rfind(std::string(c.message) + "\n", 0), 0u)
        << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Setting QAVROOT to nothing with no --root exits 1, not the 2 used for command-line mistakes.
  auto no_root = RunProgram("qavdata export owners", "QAVROOT=");
  EXPECT_EQ(no_root.exit_code, 1);
  EXPECT_EQ(no_root.err, "qavdata: no suite root: give --root DIR or set QAVROOT\n");
}

TEST(QavdataTest, GenerateImportExportAndCheck) {
  TempDir dir;
  const std::string root = dir.path() + "suite/";
  dir.Write("suite/Varn.ini", "");
  // The fixed seed makes the generated CSV files, and so the record and byte counts checked below,
  // the same on every run.
  ASSERT_EQ(RunProgram("qavdata generate --seed 5 --properties 4 --owners 6 --receipts 12 " +
                       dir.path() + "csv")
                .exit_code,
            0);
  const std::string env = "QAVROOT=" + root;
  for (const char* table : {"properties", "owners", "receipts"}) {
    const std::string csv = dir.path() + "csv/" + table + ".csv";
    auto import = RunProgram(std::string("qavdata import ") + table + " " + csv, env);
    EXPECT_EQ(import.exit_code, 0) << import.err;
    EXPECT_EQ(import.err, "");
    // Export gives back the generated file, byte for byte; --root finds the same files.
    auto exported = RunProgram(std::string("qavdata --root ") + root + " export " + table);
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(exported.out, dir.Read(std::string("csv/") + table + ".csv")) << table;
  }
  // The tool is given the table name here; just below it is given a path without .dat, and both
  // reports name the same .dat file under DADES.
  auto check = RunProgram("qavdata check receipts", env);
  EXPECT_EQ(check.exit_code, 0);
  EXPECT_EQ(check.out, root + "DADES/CobramH.dat: OK, 288 records, 1 key\n");
  auto by_path = RunProgram("qavdata check " + root + "DADES/FinquesH");
  EXPECT_EQ(by_path.out, root + "DADES/FinquesH.dat: OK, 4 records, 2 keys\n");
  auto stat = RunProgram("qavdata stat PropietH", env);
  EXPECT_EQ(stat.exit_code, 0);
  // The expected text fixes the layout: labels padded to ten columns, and each key followed by its
  // segments on an indented line.
  EXPECT_EQ(stat.out, "file      " + root +
                          "DADES/PropietH.dat\nrecords   24\nrecord    64 bytes\n"
                          "page      1024 bytes\nkey 0     4 bytes, unique\n"
                          "          segment at 1, 4 bytes\n");
  auto missing = RunProgram("qavdata stat " + dir.path() + "nothing.dat");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "qavdata: no record file " + dir.path() + "nothing.dat\n");
}

TEST(QavdataTest, ABadRowImportsNothing) {
  TempDir dir;
  const std::string root = dir.path() + "suite";
  dir.Write("suite/Varn.ini", "");
  const std::string csv = dir.Write(
      "owners.csv",
      "property,owner,name,apartment\r\n1,1,Anna Vila,1r 1a\r\n1,2,Pere Soler,1r 2a,x\r\n");
  auto run = RunProgram("qavdata --root " + root + " import owners " + csv);
  EXPECT_EQ(run.exit_code, 1);
  // The row error comes first, then the summary naming the record file, which is built from the
  // root with DADES/PropietH.dat appended.
  EXPECT_EQ(run.err, csv + ":3: expected 4 columns (property,owner,name,apartment), found 5\n" +
                         "qavdata: nothing imported into " + root + "/DADES/PropietH.dat\n");
  auto exported = RunProgram("qavdata --root " + root + " export owners");
  EXPECT_EQ(exported.out, "property,owner,name,apartment\n");
}

// Only co-owner 1 of property 1 exists, so the receipts for owners 2 and 3 match none; all 3 are
// still stored with exit 0, and the warning counts 2 and names the first one's line, 3.
TEST(QavdataTest, ReceiptsOfUnknownOwnersAreStoredWithAWarning) {
  TempDir dir;
  const std::string root = dir.path() + "suite";
  dir.Write("suite/Varn.ini", "");
  const std::string owners =
      dir.Write("o.csv", "property,owner,name,apartment\n1,1,Anna Vila,1r 1a\n");
  const std::string receipts =
      dir.Write("r.csv",
                "property,owner,issued,sequence,collected,amount_cents,state\n"
                "1,1,2024-01-01,1,,100,P\n1,2,2024-01-01,1,,100,P\n1,3,2024-01-01,1,,100,P\n");
  ASSERT_EQ(RunProgram("qavdata --root " + root + " import owners " + owners).exit_code, 0);
  auto run = RunProgram("qavdata --root " + root + " import receipts " + receipts);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, receipts + ": 3 receipts added to " + root + "/DADES/CobramH.dat\n");
  EXPECT_EQ(run.err,
            "qavdata: warning: 2 receipts belong to no co-owner in PropietH (the first on " +
                receipts + ":3); the report does not list them\n");
}

TEST(QavdataTest, WritesTheDataDefinitions) {
  TempDir dir;
  auto run = RunProgram("qavdata ddf " + dir.path() + "ddf");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (const char* file : {"ddf/FinquesH.xdf", "ddf/PropietH.xdf", "ddf/CobramH.xdf"}) {
    // Each written definition file must be longer than 18 bytes.
    EXPECT_GT(dir.Read(file).size(), 18u) << file;
  }
  // A suite with these definitions creates its files from them.
  const std::string root = dir.path();
  const std::string header = dir.Write("p.csv", "code,name\n");
  // A CSV holding only its header still creates the record file, which the export and the
  // alternate collation reported by stat then read back.
  ASSERT_EQ(RunProgram("qavdata --root " + root + " import properties " + header).exit_code, 0);
  auto exported = RunProgram("qavdata --root " + root + " export properties");
  EXPECT_EQ(exported.out, "code,name\n");
  auto stat = RunProgram("qavdata --root " + root + " stat FinquesH");
  EXPECT_NE(stat.out.find("alternate collation MAJUSC"), std::string::npos) << stat.out;
}

// QAVROOT as users write it, without its final separator: the files are
// found inside the root, as karvelot finds them.
TEST(QavdataTest, ARootWithoutItsSeparator) {
  TempDir dir;
  dir.Write("suite/Varn.ini", "");
  const std::string env = "QAVROOT=" + dir.path() + "suite";
  const std::string csv = dir.Write("p.csv", "code,name\n7,Cal Ferrer\n");
  auto import = RunProgram("qavdata import properties " + csv, env);
  EXPECT_EQ(import.exit_code, 0) << import.err;
  EXPECT_EQ(import.out, csv + ": 1 properties added to " + dir.path() + "suite/DADES/FinquesH.dat\n");
  EXPECT_EQ(RunProgram("qavdata export properties", env).out, "code,name\n7,Cal Ferrer\n");
  EXPECT_EQ(RunProgram("qavdata check properties", env).exit_code, 0);
  // Joining the root and DADES without a separator would give suiteDADES; its absence shows the
  // separator was added.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "suiteDADES"));
}

// Reading commands make nothing: a mistyped root or a missing file is told.
TEST(QavdataTest, ExportAndStatCreateNothing) {
  TempDir dir;
  dir.Write("suite/Varn.ini", "");
  const std::string root = dir.path() + "suite/";
  for (const char* command : {"export receipts", "stat receipts", "check receipts"}) {
    auto run = RunProgram("qavdata --root " + root + " " + command);
    EXPECT_EQ(run.exit_code, 1) << command;
    EXPECT_EQ(run.err, "qavdata: no record file " + root + "DADES/CobramH.dat\n") << command;
    EXPECT_EQ(run.out, "") << command;
  }
  // None of the three failed reading commands created DADES; with an empty DADES, export of owners
  // still fails with exit 1 and leaves the folder empty.
  EXPECT_FALSE(std::filesystem::exists(root + "DADES"));
  std::filesystem::create_directory(root + "DADES");
  EXPECT_EQ(RunProgram("qavdata --root " + root + " export owners").exit_code, 1);
  EXPECT_TRUE(std::filesystem::is_empty(root + "DADES"));
}

}  // namespace
}  // namespace qav
