// The program's main loop run in this process, on the headless console, over
// a suite in a temporary folder: the selection form filled with the help of
// the pop-up tools, the report printed through a stand-in print service that
// keeps a copy of the print file, and that copy compared with what the batch
// mode writes for the same texts. (The loop on a real terminal, with the
// lookup list and the failures it survives, is tested in
// e2e/karvelot_terminal_test.cc.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/record_files.h"
#include "forms/field_editor.h"
#include "forms/form_set.h"
#include "forms/key_reader.h"
#include "forms/translate.h"
#include "frame/session.h"
#include "platform/console.h"
#include "report/batch_report.h"
#include "report/print_file.h"
#include "report/report_fixture.h"
#include "report/run_sequence.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/text_stack.h"
#include "screen/windows.h"
#include "util/dates.h"
#include "util/number_mask.h"
#include "util/text.h"

namespace qav {
namespace {

using testing::ReportSuite;

// A suite whose program runs in this process: the environment names its
// folders, the console is headless, and every process-wide state starts
// afresh and is left so. Properties 1, 2, 3 and 300, each with two
// co-owners and receipts issued on both sides of 31/01/2024.
class ProgramSuite {
 public:
  // Start-up makes the suite's root the current folder; afterwards the
  // process goes back to a folder that outlives every test's suite.
  ProgramSuite() : folder_(std::filesystem::temp_directory_path()) {
    ResetProgram();
    console_ = &StartHeadlessConsole(80, 25);
    const std::string work = suite_.Root() + "work/";
    suite_.dir.Write("work/VarnTerm.ini", "[Sistema]\r\nData=20241231\r\nIdioma=CAT\r\n");
    // The calculator keeps its tape in the terminal's folder.
    suite_.dir.Write("work/Sessio.ini", "[Terminal]\r\nDir=" + work + "\r\n");
    // The print service copies the print file to printed0, printed1, ...
    const std::string service = suite_.dir.Write(
        "bin/QAVPRINT", "#!/bin/sh\ncd '" + work + "' || exit 1\n"
                        "cp qavprint.tmp printed$(ls | grep -c '^printed')\n");
    chmod(service.c_str(), 0755);
    env_.push_back(std::make_unique<testing::ScopedEnv>("QAVROOT", suite_.Root().c_str()));
    env_.push_back(std::make_unique<testing::ScopedEnv>("QAVTMP", work.c_str()));
    env_.push_back(
        std::make_unique<testing::ScopedEnv>("QAVEXE", (suite_.Root() + "bin/").c_str()));
    const char* names[] = {"Av. Diagonal, 63", "Casa Gran", "Mas Pla", "Torre Alta"};
    const int codes[] = {1, 2, 3, 300};
    for (int i = 0; i < 4; ++i) {
      suite_.AddProperty(codes[i], names[i]);
      for (int owner = 1; owner <= 2; ++owner) {
        suite_.AddOwner(codes[i], owner, "Copropietari " + std::to_string(owner), "1r");
        suite_.AddReceipt({codes[i], owner, "20240101", 1, "20240110", 1000 * codes[i], 'C'});
        suite_.AddReceipt({codes[i], owner, "20240201", 2, "", 100 * owner, 'P'});
      }
    }
  }
  ~ProgramSuite() {
    std::filesystem::current_path(folder_);
    ResetRecordFiles();
    SetOpenFailureHandler(nullptr);
    ResetProgram();
  }

  HeadlessBackend& console() { return *console_; }
  // Writes a file of the suite, by its path under the root.
  void WriteFile(const std::string& name, const std::string& content) {
    suite_.dir.Write(name, content);
  }

  // How many times the print service ran, and what it was given the n-th time.
  int Printed() const {
    int count = 0;
    while (std::filesystem::exists(suite_.Root() + "work/printed" + std::to_string(count))) ++count;
    return count;
  }
  std::string PrintedFile(int n) const {
    return suite_.dir.Read("work/printed" + std::to_string(n));
  }

  // The print file the batch mode writes for the same texts, as
  // `karvelot --report --no-print` runs it.
  std::string BatchReport(BatchOptions options) {
    ResetProgram();
    options.print = false;
    EXPECT_EQ(RunBatchReport(options), 0);
    return suite_.dir.Read("work/qavprint.tmp");
  }

 private:
  static void ResetProgram() {
    ResetSession();
    ResetFormSet();
    ResetTranslations();
    ResetDateSettings();
    ResetNumberMaskSettings();
    ResetTextHelpers();
    ResetPrintFile();
    ResetWindows();
    ResetColours();
    ResetExitKeys();
    ResetTextStack();
    ResetKeyReader();
    ResetFieldEditor();
    ForgetRecordFiles();
  }

  const std::filesystem::path folder_;  // the current folder before the run
  ReportSuite suite_;
  HeadlessBackend* console_ = nullptr;
  std::vector<std::unique_ptr<testing::ScopedEnv>> env_;
};

BatchOptions Texts(const char* from, const char* to, const char* code_from, const char* code_to) {
  BatchOptions o;
  o.date_from = from;
  o.date_to = to;
  o.code_from = code_from;
  o.code_to = code_to;
  return o;
}

// A tool's result lands in its field as the operator could have typed it:
// the report is the batch mode's for the texts typed instead. Every case
// ends on the confirmation with S; Esc on the form then ends the program.
TEST(ReportDriverTest, ThePopUpToolsTypeIntoTheSelectionForm) {
  struct Case {
    const char* name;
    void (*keys)(HeadlessBackend& console);
    BatchOptions same_texts;
    int field;              // the field of form 1 the tool typed into
    const char* value;      // what it holds then
    const char* printed;    // what the report shows of it
  } cases[] = {
      // The calendar opens on the working date, 31/12/2024; Home goes to
      // January and F picks 31/1/2024, typed over the field from its
      // first position in overwrite mode.
      {"calendar",
       [](HeadlessBackend& c) {
         c.PushKey(key::kAltC, kLeftAlt);
         c.PushKey(key::kHome);
         c.PushText("F\r\r\r\r");
       },
       Texts("31/01/2024", "31/12/2024", "1", "999"), 1, "31/1/2024 ",
       "EMESOS ENTRE 31/1/2024  I 31/12/2024"},
      // The calculator's total 3 is typed as hundredths, 300; F2, not a key
      // of the form, still does nothing afterwards.
      {"calculator",
       [](HeadlessBackend& c) {
         c.PushText("01/01/2024\r\r");
         c.PushKey(key::kCtrlY);
         c.PushKey(key::kAltX, kLeftAlt);
         c.PushText("2+1=F");
         c.PushKey(key::kF2);
         c.PushText("\r");
         c.PushKey(key::kCtrlY);
         c.PushText("300\r");
       },
       Texts("01/01/2024", "31/12/2024", "300", "300"), 3, "300 ",
       "CORRESPONENTS A LA FINCA 300 - Torre Alta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSuite suite;
    c.keys(suite.console());
    suite.console().PushText("S\r");
    suite.console().PushKey(key::kEsc);
    EXPECT_EQ(RunKarvelot(), 0);
    EXPECT_EQ(suite.console().Pending(), 0u);
    EXPECT_EQ(suite.console().ExhaustedReads(), 0);
    EXPECT_EQ(FieldValue(1, c.field), c.value);
    ASSERT_EQ(suite.Printed(), 1);
    const std::string printed = suite.PrintedFile(0);
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    EXPECT_EQ(printed, suite.BatchReport(c.same_texts));
  }
}

// Without a data file it can use the program does not run: the operator is
// told which file (the record-access layer's fatal open error), and after
// one key the run ends with exit code 1, every file closed.
TEST(ReportDriverTest, ARunWithoutItsDataFilesEndsWithExitCode1) {
  ProgramSuite suite;
  suite.WriteFile("DADES/PropietH.dat", "this is not a record file at all");
  EXPECT_EQ(RunKarvelot(), 1);
  EXPECT_EQ(suite.console().Beeps(), 1);
  EXPECT_EQ(suite.console().ExhaustedReads(), 1);  // the one key, and no form after it
  EXPECT_EQ(ReadByKey(kPropertyFile, 0, "", 1), kFileNotOpen);
  EXPECT_EQ(suite.Printed(), 0);
}

}  // namespace
}  // namespace qav
