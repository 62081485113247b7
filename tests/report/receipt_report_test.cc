#include "report/receipt_report.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/record_file.h"
#include "data/record_files.h"
#include "forms/form_set.h"
#include "forms/selection.h"
#include "forms/translate.h"
#include "frame/settings.h"
#include "recman/child_process.h"
#include "report/batch_report.h"
#include "report/print_file.h"
#include "report/report_fixture.h"
#include "report/run_sequence.h"
#include "screen/colours.h"
#include "support/fault_storage.h"
#include "util/number_mask.h"

namespace qav {
namespace {

using testing::Fault;
using testing::Receipt;
using testing::ReportSuite;
using testing::StoredCall;

class ReceiptReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    ResetTranslations();
    ResetDateSettings();
    ResetNumberMaskSettings();
    ResetPrintFile();
    ForgetRecordFiles();
    env_root_ = std::make_unique<testing::ScopedEnv>("QAVROOT", suite_.Root().c_str());
    env_tmp_ = std::make_unique<testing::ScopedEnv>("QAVTMP", (suite_.Root() + "work/").c_str());
    env_exe_ = std::make_unique<testing::ScopedEnv>("QAVEXE", (suite_.Root() + "bin/").c_str());
    suite_.dir.Write("work/VarnTerm.ini", "[Sistema]\r\nData=20241231\r\nIdioma=CAT\r\n");
  }
  void TearDown() override {
    ResetRecordFiles();
    SetAfterReadForTest(nullptr);
    SetOpenFailureHandler(nullptr);
  }

  // Starts as the program does and writes the report for the selection.
  Status Write(const SelectionBounds& bounds) {
    PrepareSession();
    const Status forms = LoadFormSet();
    EXPECT_TRUE(forms.ok()) << forms.ToString();
    EXPECT_EQ(OpenReportFiles(), 0);
    SetSelection(bounds);
    const Status result = WriteReceiptReport();
    ResetRecordFiles();
    return result;
  }

  // Changes a record file behind the record manager's back, as damage would.
  void Damage(const char* base, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((suite_.Root() + "DADES/" + base + ".dat").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Runs the batch report without the print service; the print file's lines.
  std::vector<std::string> Run(BatchOptions options, int expected_exit = 0) {
    options.print = false;
    EXPECT_EQ(RunBatchReport(options), expected_exit);
    std::vector<std::string> lines;
    const std::string file = suite_.dir.Read("work/qavprint.tmp");
    size_t start = 0;
    while (start < file.size()) {
      const size_t end = file.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(file.substr(start) + "<no CR LF>");
        break;
      }
      lines.push_back(file.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  ReportSuite suite_;
  std::unique_ptr<testing::ScopedEnv> env_root_, env_tmp_, env_exe_;
};

BatchOptions Range(const char* from, const char* to, const char* code_from, const char* code_to) {
  BatchOptions o;
  o.date_from = from;
  o.date_to = to;
  o.code_from = code_from;
  o.code_to = code_to;
  return o;
}

TEST_F(ReceiptReportTest, OnePropertyLaidOutInFull) {
  suite_.AddProperty(12, "Edifici Sant Jordi");
  suite_.AddOwner(12, 3, "N\xA3ria Puig i Ferrer", "1r 2a");
  suite_.AddReceipt({12, 3, "20240101", 7, "20240105", 12345, 'C'});
  suite_.AddReceipt({12, 3, "20240201", 8, "", 6050, 'P'});
  const std::vector<std::string> lines = Run(Range("01/01/2024", "31/12/2024", "1", "999"));
  const std::vector<std::string> expected = {
      "DEVICE",
      "PAGE 66 ",
      "*@e",
      " 1 ,Finques Montseny, SL, 0 ",
      "JUSD",
      " 85 ,P\xB7GINA    1, 2 ",
      " 14 ,RELACI\xE0 DE REBUTS D'HORITZONTAL EMESOS ENTRE 1/1/2024   I 31/12/2024, 1 ",
      " 23 ,CORRESPONENTS A LA FINCA 012 - Edifici Sant Jordi, 2 ",
      "*q",
      " 1 ,REBUT, 0 ",
      " 18 ,DEPART., 0 ",
      " 36 ,COPROPIETARI, 0 ",
      " 74 ,D.EXPED., 0 ",
      " 90 ,D.COBR., 0 ",
      "JUSD",
      " 107 ,    COBRAT, 0 ",
      " 126 ,   PENDENT, 1 ",
      " 1 ," + std::string(135, '-') + ", 1 ",
      " 1 ,012003H07, 0 ",
      " 18 ,1r 2a     , 0 ",
      " 36 ,N\xA3ria Puig i Ferrer           , 0 ",
      " 74 ,1/1/2024  , 0 ",
      " 90 ,5/1/2024  , 0 ",
      "JUSD",
      " 107 ,    123'45, 1 ",
      " 1 ,012003H08, 0 ",
      " 18 ,1r 2a     , 0 ",
      " 36 ,N\xA3ria Puig i Ferrer           , 0 ",
      " 74 ,1/2/2024  , 0 ",
      " 90 ," + FormatDate(kZeroDate, 0, "dma") + ", 0 ",
      "JUSD",
      " 126 ,     60'50, 1 ",
      " 107 ," + std::string(29, '-') + ", 1 ",
      " 74 ,TOTAL, 0 ",
      "JUSD",
      " 107 ,    123'45, 0 ",
      " 126 ,     60'50, 1 ",
      " 74 ," + std::string(62, '=') + ", 1 ",
  };
  EXPECT_EQ(lines, expected);
}

// The item lines whose text starts with `prefix` (and the page lines too
// when `with_pages`).
std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix,
                                  bool with_pages = false) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    const size_t comma = line.find(',');
    if ((with_pages && line.rfind("PAGE", 0) == 0) || (comma != std::string::npos && line.compare(comma + 1, prefix.size(), prefix) == 0)) {
      found.push_back(line);
    }
  }
  return found;
}

TEST_F(ReceiptReportTest, PageBreaksAndTheTotalsPlace) {
  // Receipts per property: 54 fill the first page (61 lines), so the total
  // rule stays and TOTAL opens page 2; the 55th receipt opens page 2 itself
  // and the totals follow it; with 53 and 52 the page stands at 60 and 59
  // lines before the total rule: TOTAL goes to a new page; with 51 (58) the
  // totals stay on the page.
  struct Case {
    int receipts;
    int pages;          // page lines for the property
    bool total_moved;   // TOTAL after a new heading
  } cases[] = {{54, 2, true}, {55, 2, false}, {53, 2, true}, {52, 2, true}, {51, 1, false}};
  int code = 1;
  for (const Case& c : cases) {
    suite_.AddProperty(code, "Finca " + std::to_string(code));
    suite_.AddOwner(code, 1, "Owner", "1r");
    for (int i = 0; i < c.receipts; ++i) {
      const std::string day = ZeroPad(1 + i % 28, 2), month = ZeroPad(1 + i / 28, 2);
      suite_.AddReceipt({code, 1, ("2024" + month + day).c_str(), i % 100, "", 100, 'C'});
    }
    ++code;
  }
  int index = 0;
  for (const Case& c : cases) {
    ++index;
    SCOPED_TRACE(c.receipts);
    ResetPrintFile();
    ForgetRecordFiles();
    const std::string text = std::to_string(index);
    const auto lines = Run(Range("01/01/2024", "31/12/2024", text.c_str(), text.c_str()));
    const auto pages = Matching(lines, "P\xB7GINA", /*with_pages=*/true);
    ASSERT_EQ(pages.size(), static_cast<size_t>(2 * c.pages));
    EXPECT_EQ(pages.back(), " 85 ,P\xB7GINA    " + std::to_string(c.pages) + ", 2 ");
    // What stands just before TOTAL: the rule of the heading, or the total rule.
    size_t total = 0;
    while (total < lines.size() && lines[total] != " 74 ,TOTAL, 0 ") ++total;
    ASSERT_LT(total, lines.size());
    EXPECT_EQ(lines[total - 1] == " 1 ," + std::string(135, '-') + ", 1 ", c.total_moved);
    // The total rule is always written before any new heading.
    size_t rule = 0;
    while (rule < lines.size() && lines[rule] != " 107 ," + std::string(29, '-') + ", 1 ") ++rule;
    EXPECT_LT(rule, total);
  }
}

TEST_F(ReceiptReportTest, StatesBoundsAndCodes) {
  suite_.AddProperty(5, "Casa Gran");
  suite_.AddProperty(6, "No receipts in range");
  suite_.AddProperty(7, "Other");
  suite_.AddOwner(5, 1234, "Owner A", "Baixos");
  suite_.AddOwner(6, 1, "Owner B", "1r");
  suite_.AddOwner(7, 1, "Owner C", "1r");
  // Issued on both bounds and just outside them.
  suite_.AddReceipt({5, 1234, "20231231", 1, "", 1, 'C'});
  suite_.AddReceipt({5, 1234, "20240101", 2, "20240110", 1000, 'C'});
  suite_.AddReceipt({5, 1234, "20240102", 3, "20240110", 2000, 'I'});
  suite_.AddReceipt({5, 1234, "20240103", 4, "", 4000, 'P'});
  suite_.AddReceipt({5, 1234, "20240104", 5, "", 8000, 'D'});
  suite_.AddReceipt({5, 1234, "20240105", 6, "", 16000, ' '});
  suite_.AddReceipt({5, 1234, "20240630", 7, "", 32000, 'X'});
  suite_.AddReceipt({5, 1234, "20240701", 8, "", 64000, 'C'});
  suite_.AddReceipt({6, 1, "20250101", 1, "", 5, 'C'});
  suite_.AddReceipt({7, 1, "20240201", 1, "", 5, 'C'});
  const auto lines = Run(Range("1/1/24", "30/06/2024", "5", "6"));
  // Receipt numbers keep the owner's last three digits; both bounds listed.
  const auto numbers = Matching(lines, "005", /*with_pages=*/true);
  const std::vector<std::string> expected_numbers = {
      "PAGE 66 ", " 1 ,005234H02, 0 ", " 1 ,005234H03, 0 ", " 1 ,005234H04, 0 ",
      " 1 ,005234H05, 0 ", " 1 ,005234H06, 0 ", " 1 ,005234H07, 0 "};
  EXPECT_EQ(numbers, expected_numbers);
  // Column by the letters P and D; total by C and I.
  std::vector<std::string> columns;
  for (const std::string& line : lines) {
    if (line.find("'00, 1 ") != std::string::npos || line.find("'00, 0 ") != std::string::npos) {
      columns.push_back(line);
    }
  }
  const std::vector<std::string> expected_columns = {
      " 107 ,     10'00, 1 ",  " 107 ,     20'00, 1 ", " 126 ,     40'00, 1 ",
      " 126 ,     80'00, 1 ",  " 107 ,    160'00, 1 ", " 107 ,    320'00, 1 ",
      " 107 ,     30'00, 0 ",  // collected: C and I
      " 126 ,    600'00, 1 ",  // pending: P, D, blank and X
  };
  EXPECT_EQ(columns, expected_columns);
  // Property 6 has no receipt in the range: no heading for it; 7 is out.
  EXPECT_TRUE(Matching(lines, "CORRESPONENTS A LA FINCA 006").empty());
  EXPECT_TRUE(Matching(lines, "CORRESPONENTS A LA FINCA 007").empty());
}

TEST_F(ReceiptReportTest, NothingInRangeLeavesTheDestinationOnly) {
  suite_.AddProperty(1, "A");
  suite_.AddOwner(1, 1, "O", "1");
  suite_.AddReceipt({1, 1, "20240101", 1, "", 1, 'C'});
  suite_.dir.Write("work/VarnTerm.ini", "[Sistema]\r\nData=20241231\r\nSortida=PDF\r\n");
  EXPECT_EQ(Run(Range("1/1/2025", "31/1/2025", "1", "999")), std::vector<std::string>{"DEVICEPDF"});
}

TEST_F(ReceiptReportTest, LanguagesAndConventions) {
  suite_.AddProperty(1, "Finca");
  suite_.AddOwner(1, 1, "O", "1");
  suite_.AddReceipt({1, 1, "20240403", 1, "", 123456, 'P'});
  struct Case {
    const char* language;
    const char* varn;
    const char* page;
    const char* date;
    const char* amount;
  } cases[] = {
      {"CAT", "", "P\xB7GINA    1", "3/4/2024  ", "  1.234'56"},
      {"SPA", "", "P\xB5GINA    1", "3/4/2024  ", "  1.234'56"},
      {"GLG", "", "P\xB5XINA    1", "3/4/2024  ", "  1.234'56"},
      {"OCI", "", "P\xB7GINA    1", "3/4/2024  ", "  1.234'56"},
      {"SPA", "DecCaracter=,\r\nMilCaracter=.\r\nDatCaracter=-\r\nDatOrdre=AMD\r\n", "P\xB5GINA    1",
       "2024-4-3  ", "  1.234,56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ResetPrintFile();
    ResetTranslations();
    ResetDateSettings();
    ResetNumberMaskSettings();
    ForgetRecordFiles();
    suite_.SetVarn(std::string("[Usuari]\r\n") + c.varn);
    suite_.dir.Write("work/VarnTerm.ini",
                     std::string("[Sistema]\r\nData=20241231\r\nIdioma=") + c.language + "\r\n");
    const auto lines = Run(Range("01/01/2024", "31/12/2024", "1", "9"));
    EXPECT_EQ(lines[3], " 1 ,, 0 ");  // no organisation in Varn.ini
    EXPECT_EQ(lines[5], std::string(" 85 ,") + c.page + ", 2 ");
    EXPECT_EQ(Matching(lines, c.date).size(), 1u);    // the issue date
    EXPECT_EQ(Matching(lines, c.amount).size(), 2u);  // the line and the pending total
  }
}

TEST_F(ReceiptReportTest, RefusedInputsWriteNothing) {
  suite_.AddProperty(1, "A");
  struct Case {
    BatchOptions options;
    int exit;
  } cases[] = {
      {Range("31/04/2024", "30/06/2024", "1", "9"), 2},
      {Range("01/01/2024", "30/06/2024", "1a", "9"), 2},
      {Range("01/01/2024", "30/06/2024", "-1", "9"), 2},
      {Range("01/01/2024", "30/06/2024", "12345", "9"), 2},     // longer than the field
      {Range("01/01/2024 ", "30/06/2024", "1", "9"), 2},        // 11 characters
      {Range("31/12/2024", "01/01/2024", "1", "9"), 2},         // reversed dates
      {Range("01/01/2024", "31/12/2024", "010", "005"), 2},     // reversed codes
  };
  for (const Case& c : cases) {
    std::filesystem::remove(suite_.Root() + "work/qavprint.tmp");
    ResetPrintFile();
    ForgetRecordFiles();
    BatchOptions o = c.options;
    o.print = false;
    EXPECT_EQ(RunBatchReport(o), c.exit);
    EXPECT_FALSE(std::filesystem::exists(suite_.Root() + "work/qavprint.tmp"));
  }
  // Left out: the initial values (working date twice, 1 to 999); a blank
  // date: the working date.
  ResetPrintFile();
  ForgetRecordFiles();
  BatchOptions blank;
  blank.date_from = "";
  blank.print = false;
  EXPECT_EQ(RunBatchReport(blank), 0);
  EXPECT_EQ(Selection().SelDateFrom, PackDigits("20241231"));
  EXPECT_EQ(Selection().SelDateTo, PackDigits("20241231"));
  EXPECT_EQ(Selection().SelCodeFrom, PackDigits("0001"));
  EXPECT_EQ(Selection().SelCodeTo, PackDigits("0999"));
}

// The print file and the files beside it in the work folder.
std::vector<std::string> WorkFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ReceiptReportTest, AReadThatFailsEndsTheReportWithTheFilesMessage) {
  for (int code = 1; code <= 3; ++code) {
    suite_.AddProperty(code, "Finca");
    for (int owner = 1; owner <= 3; ++owner) {
      suite_.AddOwner(code, owner, "Owner", "1r");
      for (int month = 1; month <= 3; ++month) {
        suite_.AddReceipt({code, owner, ("20240" + std::to_string(month) + "01").c_str(), month,
                           "", 100, 'C'});
      }
    }
  }
  // A whole report first: a failed one leaves it as it was.
  const std::vector<std::string> whole = Run(Range("01/01/2024", "31/12/2024", "1", "3"));
  ASSERT_EQ(Matching(whole, "TOTAL").size(), 3u);
  const SelectionBounds all{PackDigits("20240101"), PackDigits("20241231"), PackDigits("0001"),
                            PackDigits("0003")};
  // Each file with a record cut short in the middle of the walk over it.
  struct Case {
    const char* base;
    int position;
  } cases[] = {{"CobramH", 14}, {"PropietH", 5}, {"FinquesH", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const std::string path = suite_.Root() + "DADES/" + c.base + ".dat";
    std::filesystem::copy_file(path, path + ".sound");
    Damage(c.base, "UPDATE records SET data = substr(data, 1, 3) WHERE position = " +
                       std::to_string(c.position));
    ResetPrintFile();
    const Status result = Write(all);
    EXPECT_TRUE(result.IsIOError()) << result.ToString();
    EXPECT_EQ(result.message(),
              "NO ES POT ACCEDIR AL FITXER " + suite_.Root() + "DADES\\" + c.base + " (30)");
    EXPECT_EQ(WorkFiles(suite_.Root() + "work"),
              (std::vector<std::string>{"VarnTerm.ini", "qavprint.tmp"}));
    EXPECT_EQ(Run(Range("01/01/2024", "31/12/2024", "1", "3"), 1), whole);
    // Mended for the next case.
    std::filesystem::rename(path + ".sound", path);
  }
  const Status result = Write(all);
  EXPECT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(result.message(), "");
}

// The storage under the files fails as a disk or a damaged file would, on
// the first step, a later search or the snapshot of one file: the report
// ends with the access layer's message for that file and puts no print
// file in place.
TEST_F(ReceiptReportTest, AStorageFaultEndsTheReportWithTheFilesMessage) {
  for (int code = 1; code <= 3; ++code) {
    suite_.AddProperty(code, "Finca");
    for (int owner = 1; owner <= 2; ++owner) {
      suite_.AddOwner(code, owner, "Owner", "1r");
      for (int month = 1; month <= 3; ++month) {
        suite_.AddReceipt({code, owner, ("20240" + std::to_string(month) + "01").c_str(), month,
                           "", 100, 'C'});
      }
    }
  }
  const SelectionBounds all{PackDigits("20240101"), PackDigits("20241231"), PackDigits("0001"),
                            PackDigits("0003")};
  struct Case {
    const char* base;
    Fault fault;
    StoredCall call;
    int skip;  // calls that go through first
    int16_t status;
  } const cases[] = {
      {"FinquesH", Fault::kIoError, StoredCall::kScan, 1, kRmIoError},
      {"PropietH", Fault::kDamagedRecord, StoredCall::kScan, 1, kRmNotARecordFile},
      {"PropietH", Fault::kIoError, StoredCall::kScan, 2, kRmIoError},
      {"CobramH", Fault::kIoError, StoredCall::kScan, 5, kRmIoError},
      {"CobramH", Fault::kDamagedRecord, StoredCall::kScan, 0, kRmNotARecordFile},
      {"CobramH", Fault::kIoError, StoredCall::kBeginSnapshot, 0, kRmIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " after " + std::to_string(c.skip));
    testing::FaultStorage storage(suite_.Root());
    storage.Inject(c.fault, c.call, std::string(c.base) + ".dat", c.skip);
    ResetPrintFile();
    const Status result = Write(all);
    EXPECT_EQ(storage.injected(), 1);
    EXPECT_TRUE(result.IsIOError()) << result.ToString();
    EXPECT_EQ(result.message(), "NO ES POT ACCEDIR AL FITXER " + suite_.Root() + "DADES\\" +
                                  c.base + " (" + std::to_string(c.status) + ")");
    EXPECT_EQ(WorkFiles(suite_.Root() + "work"), std::vector<std::string>{"VarnTerm.ini"});
  }
  ResetPrintFile();
  const Status result = Write(all);
  EXPECT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(WorkFiles(suite_.Root() + "work"),
            (std::vector<std::string>{"VarnTerm.ini", "qavprint.tmp"}));
}

// A report reads its snapshots without record locks, so locks it could not
// have (taken by another workstation, or lost) never hold it up, whatever
// lock mode the files are in.
TEST_F(ReceiptReportTest, AReportAsksForNoRecordLocks) {
  suite_.AddProperty(1, "A");
  suite_.AddOwner(1, 1, "O", "1r");
  suite_.AddReceipt({1, 1, "20240101", 1, "", 100, 'C'});
  testing::FaultStorage storage(suite_.Root());
  storage.Inject(Fault::kLostLock, StoredCall::kLockRecord, "", 0, testing::FaultStorage::kEvery);
  PrepareSession();
  const Status forms = LoadFormSet();
  ASSERT_TRUE(forms.ok()) << forms.ToString();
  ASSERT_EQ(OpenReportFiles(), 0);
  for (int16_t file : {kPropertyFile, kOwnerFile, kReceiptFile}) SetLockMode(file, "a");
  SetSelection({PackDigits("20240101"), PackDigits("20241231"), PackDigits("0001"),
                PackDigits("0001")});
  const Status result = WriteReceiptReport();
  EXPECT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(storage.injected(), 0);
  // Outside the report the same read in lock mode 2 meets the lost lock.
  SetLockMode(kReceiptFile, "b");
  EXPECT_EQ(ReadByKey(kReceiptFile, 0, ReportSuite::OwnerKey(1, 1), 1), kRmRecordInUse);
  ResetRecordFiles();
}

TEST_F(ReceiptReportTest, ARecordFileOfAnotherLayoutIsRefusedAtOpen) {
  suite_.AddProperty(1, "A");
  suite_.AddOwner(1, 1, "O", "1r");
  std::filesystem::copy_file(suite_.Root() + "DADES/PropietH.dat",
                             suite_.Root() + "DADES/CobramH.dat",
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> failures;
  SetOpenFailureHandler([&](const std::string& message, int16_t status) {
    failures.push_back(message + " / " + std::to_string(status));
  });
  PrepareSession();
  const Status forms = LoadFormSet();
  EXPECT_TRUE(forms.ok()) << forms.ToString();
  EXPECT_EQ(OpenReportFiles(), kWrongLayout);
  EXPECT_EQ(failures, std::vector<std::string>{
                          "NO ES POT ACCEDIR AL FITXER " + suite_.Root() +
                          "DADES\\CobramH (1005): key 0 is not the first 9 bytes of the record, "
                          "unique and compared byte by byte / 1005"});
}

TEST_F(ReceiptReportTest, TheWorkingDateMustBeARealDateWhereADateIsLeftOut) {
  suite_.AddProperty(1, "A");
  suite_.AddOwner(1, 1, "O", "1r");
  suite_.AddReceipt({1, 1, "20241231", 1, "", 100, 'C'});
  struct Case {
    const char* terminal;  // VarnTerm.ini
    BatchOptions options;
    int exit;
  } cases[] = {
      {"[Sistema]\r\nData=20241301\r\n", Range("01/01/2024", "31/12/2024", "1", "9"), 1},
      {"[Sistema]\r\nData=2024123\r\n", BatchOptions(), 1},
      {"[Sistema]\r\n", BatchOptions(), 2},
      {"[Sistema]\r\n", Range("", "31/12/2024", "1", "9"), 2},
      {"[Sistema]\r\n", Range("01/01/2024", "31/12/2024", "1", "9"), 0},
      {"\xEF\xBB\xBF[Sistema]\r\nData=20241231\r\n", BatchOptions(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    suite_.dir.Write("work/VarnTerm.ini", c.terminal);
    std::filesystem::remove(suite_.Root() + "work/qavprint.tmp");
    ResetSession();
    ResetPrintFile();
    BatchOptions options = c.options;
    options.print = false;
    EXPECT_EQ(RunBatchReport(options), c.exit);
    const bool written = std::filesystem::exists(suite_.Root() + "work/qavprint.tmp");
    EXPECT_EQ(written, c.exit == 0);
    if (written) {
      EXPECT_EQ(Matching(Run(options), "TOTAL").size(), 1u);  // the receipt of the working date
    }
  }
}

// An import commits a file while a report reads it: the report lists the
// file as it stood when the report began, never a mix of before and after.
TEST_F(ReceiptReportTest, AReportBesideAnImportReadsEachFileAsItWasWhenItBegan) {
  suite_.AddProperty(1, "A");
  suite_.AddOwner(1, 1, "O", "1r");
  for (int month = 1; month <= 6; ++month) {
    suite_.AddReceipt({1, 1, ("20240" + std::to_string(month) + "01").c_str(), month, "", 100,
                       'C'});
  }
  const std::string path = suite_.Root() + "DADES/CobramH.dat";
  // The importer: receipts on the 15th of the same months, all in one commit.
  testing::ChildProcess importer([path](const testing::Channel& parent) {
    if (parent.Receive() != 'g') return 1;
    RecordFile file;
    if (file.Open(path) != 0) return 2;
    std::vector<std::string> records;
    for (int month = 1; month <= 6; ++month) {
      ReceiptRecord r;
      r.owner_key = ReportSuite::OwnerKey(1, 1);
      r.issued = PackDigits("20240" + std::to_string(month) + "15");
      r.sequence = PackDigits(ZeroPad(50 + month, 2));
      r.collected = std::string(kZeroDate);
      r.amount_cents = 1;
      r.state = 'P';
      records.push_back(EncodeReceipt(r));
    }
    if (file.InsertAll(records) != 0) return 3;
    parent.Send('c');
    return 0;
  });
  ASSERT_TRUE(importer.started());
  const BatchOptions range = Range("01/01/2024", "31/12/2024", "1", "1");
  const std::vector<std::string> before = Run(range);
  ASSERT_EQ(Matching(before, "001001H").size(), 6u);

  // The import commits between the report's second and third reads of the
  // receipts.
  int receipt_reads = 0;
  SetAfterReadForTest([&](int16_t file) {
    if (file == kReceiptFile && ++receipt_reads == 2) {
      importer.Send('g');
      ASSERT_EQ(importer.Receive(), 'c');
    }
  });
  ResetPrintFile();
  const std::vector<std::string> during = Run(range);
  SetAfterReadForTest(nullptr);
  EXPECT_GT(receipt_reads, 2);
  EXPECT_EQ(importer.Wait(), 0);
  EXPECT_EQ(during, before);
  // The next report lists what the import added.
  ResetPrintFile();
  EXPECT_EQ(Matching(Run(range), "001001H").size(), 12u);
}

}  // namespace
}  // namespace qav
