// The program on a terminal, as an operator runs it: the real `karvelot` on
// a pseudo-terminal (TERM=xterm, 80 × 25 unless a test says otherwise) over
// a suite laid out in a temporary folder, keys typed into it, and a
// stand-in print service in the programs folder that keeps a copy of every
// print file it is started on, so that what the program printed can be
// compared with what `karvelot --report` writes for the same texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_job.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

// Last: the curses and terminfo headers define many short macros.
#include <curses.h>
#include <term.h>

namespace qav {
namespace {

using testing::ProgramResult;
using testing::PtyJob;
using testing::RunProgram;
using testing::TempDir;

const std::filesystem::path kSource =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();

// Keys as xterm sends them.
constexpr char kEsc[] = "\x1b";
constexpr char kCtrlC[] = "\x03";
constexpr char kCtrlY[] = "\x19";
constexpr char kDown[] = "\x1b[B";
constexpr char kF4[] = "\x1bOS";

// What xterm's terminfo entry gives for a capability ("" when none).
std::string Xterm(const char* capability) {
  static const bool loaded = [] {
    int error = 0;
    return setupterm("xterm", STDOUT_FILENO, &error) == OK;
  }();
  if (!loaded) return "";
  const char* value = tigetstr(capability);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? "" : value;
}

// The text the terminal was sent, with every control sequence taken for one
// blank and runs of blanks made one: words drawn on one row read as written
// whether the screen library sent the blanks between them or moved over
// them.
std::string Words(const std::string& output) {
  std::string words;
  for (size_t i = 0; i < output.size(); ++i) {
    char c = output[i];
    if (c == '\x1b') {
      // CSI: parameters up to a final byte; other escapes: one more byte
      // (two for a character set choice).
      if (i + 1 < output.size() && output[i + 1] == '[') {
        i += 2;
        while (i < output.size() && (output[i] < 0x40 || output[i] > 0x7E)) ++i;
      } else if (i + 1 < output.size() && (output[i + 1] == '(' || output[i + 1] == ')')) {
        i += 2;
      } else {
        ++i;
      }
      c = ' ';
    } else if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
    if (c != ' ' || (!words.empty() && words.back() != ' ')) words.push_back(c);
  }
  return words;
}

// The small administration of testdata: properties 5, 6, 7 and 1234.
const std::string kSmall = (kSource / "tests/e2e/testdata/small").string();

// A suite as `make demo` lays it out, its record files empty.
class TerminalSuite {
 public:
  TerminalSuite() {
    namespace fs = std::filesystem;
    fs::create_directories(root() + "ddf");
    fs::create_directories(bin());
    fs::copy(kSource / "suite/FORMS", root() + "FORMS");
    fs::copy(kSource / "suite/LOCALE", root() + "LOCALE");
    for (const char* base : {"FinquesH", "PropietH", "CobramH"}) {
      fs::copy_file(testing::BinFolder() + "../suite/ddf/" + base + ".xdf",
                    root() + "ddf/" + base + ".xdf");
    }
    dir_.Write("root/Varn.ini", "[Usuari]\r\nEmpresa=Finques Montseny, SL\r\n");
    dir_.Write("work/Sessio.ini", "[Menu]\r\nTitol=Rebuts\r\n[Terminal]\r\nDir=" + work() + "\r\n");
    SetLanguage("CAT");
  }

  // Fills the record files from the CSV files of `folder`.
  void Import(const std::string& folder) const {
    for (const char* table : {"properties", "owners", "receipts"}) {
      const ProgramResult run = RunProgram(
          std::string("qavdata import ") + table + " " + folder + "/" + table + ".csv", Env());
      ASSERT_EQ(run.exit_code, 0) << run.err;
    }
  }

  std::string root() const { return dir_.path() + "root/"; }
  std::string work() const { return dir_.path() + "work/"; }
  std::string bin() const { return dir_.path() + "bin/"; }
  std::string Env() const { return "QAVROOT=" + root() + " QAVTMP=" + work() + " QAVEXE=" + bin(); }

  // The working date is 31/12/2024.
  void SetLanguage(const std::string& language) {
    dir_.Write("work/VarnTerm.ini", "[Sistema]\r\nData=20241231\r\nIdioma=" + language + "\r\n");
  }

  bool Start(PtyJob& job, int width = 80, int height = 25) const {
    return job.Start({testing::BinFolder() + "karvelot"}, width, height,
                     {"QAVROOT=" + root(), "QAVTMP=" + work(), "QAVEXE=" + bin()});
  }

  // The print service: copies the print file to printed0, printed1, ...
  // (each whole once it has its name) and ends with `exit_code`.
  void StandInPrintService(int exit_code = 0) const {
    const std::string path = dir_.Write(
        "bin/QAVPRINT", "#!/bin/sh\ncd '" + work() + "' || exit 1\n"
                        "cp qavprint.tmp .copy && mv .copy printed$(ls | grep -c '^printed')\n"
                        "exit " + std::to_string(exit_code) + "\n");
    chmod(path.c_str(), 0755);
  }
  // How many times the print service ran, and what it was given the n-th time.
  int Printed() const {
    int count = 0;
    while (std::filesystem::exists(work() + "printed" + std::to_string(count))) ++count;
    return count;
  }
  std::string PrintedFile(int n) const { return dir_.Read("work/printed" + std::to_string(n)); }

  // The print file `karvelot --report` writes for the same texts.
  std::string BatchReport(const std::string& options) const {
    const ProgramResult run = RunProgram("karvelot --report --no-print " + options, Env());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return dir_.Read("work/qavprint.tmp");
  }

  TempDir dir_;
};

// The keys that fill the selection form and confirm it with S.
std::string Selection(const std::string& from, const std::string& to, const std::string& code_from,
                      const std::string& code_to) {
  return from + "\r" + to + "\r" + kCtrlY + code_from + "\r" + kCtrlY + code_to + "\r";
}

bool WaitForWords(PtyJob& job, const std::string& words) {
  return job.WaitUntil([&] { return Words(job.output()).find(words) != std::string::npos; });
}

// True when `sequence` was sent and none of `undone_by` after it.
bool SentLast(const std::string& output, const std::string& sequence,
              const std::string& undone_by) {
  const size_t at = output.rfind(sequence);
  if (sequence.empty() || at == std::string::npos) return false;
  const size_t undone = output.rfind(undone_by);
  return undone == std::string::npos || undone < at;
}

// Waits for the selection form to be drawn, up to its last value (the
// initial last property code), in any language.
bool WaitForForm(PtyJob& job) { return WaitForWords(job, " 999 \u2551"); }

// The terminal given back as it was: the alternate screen left with nothing
// drawn after it, the cursor shown, mouse reporting off. Called once the job
// has ended; what it sent last may still be on its way then.
void ExpectTerminalRestored(PtyJob& job) {
  job.WaitUntil([&] { return SentLast(job.output(), Xterm("rmcup"), Xterm("smcup")); });
  const std::string& output = job.output();
  ASSERT_TRUE(SentLast(output, Xterm("rmcup"), Xterm("smcup"))) << output;
  EXPECT_EQ(Words(output.substr(output.rfind(Xterm("rmcup")))), "") << output;
  EXPECT_TRUE(SentLast(output, Xterm("cnorm"), Xterm("civis"))) << output;
  EXPECT_TRUE(SentLast(output, "\x1b[?1000l", "\x1b[?1000h")) << output;
}

TEST(KarvelotTerminalTest, AConfirmedSelectionIsPrintedAsTheBatchModeWritesIt) {
  TerminalSuite suite;
  suite.Import(kSmall);
  suite.StandInPrintService();
  PtyJob job;
  ASSERT_TRUE(suite.Start(job));
  ASSERT_TRUE(WaitForForm(job)) << job.output();
  // N on the confirmation: back to the selection form, nothing printed.
  job.Type(Selection("01/01/2024", "30/06/2024", "5", "6"));
  ASSERT_TRUE(WaitForWords(job, "la selecci\u00F3?")) << Words(job.output());
  job.Type("N\r");
  // The form kept the values: Enter through it and S print them.
  job.Type("\r\r\r\rS\r");
  ASSERT_TRUE(job.WaitUntil([&] { return suite.Printed() == 1; })) << Words(job.output());
  EXPECT_EQ(suite.PrintedFile(0),
            suite.BatchReport("--from 01/01/2024 --to 30/06/2024 --code-from 5 --code-to 6"));
  job.Type(kEsc);
  EXPECT_EQ(job.WaitForExit(), 0) << Words(job.output());
  EXPECT_EQ(suite.Printed(), 1);
  ExpectTerminalRestored(job);
}

// F4 on each property field opens the list of properties (5, 6, 7, 1234);
// Down and Enter choose the second, then Down three times the last, whose
// code has four digits; the choices are printed as if their codes had been
// typed.
TEST(KarvelotTerminalTest, PropertiesChosenFromTheLookupList) {
  TerminalSuite suite;
  suite.Import(kSmall);
  suite.StandInPrintService();
  PtyJob job;
  ASSERT_TRUE(suite.Start(job));
  ASSERT_TRUE(WaitForForm(job)) << job.output();
  // Keys typed while the list reads its rows are not for it: each waits
  // for the list on the screen.
  const std::string list_heading = "Codi\u2550\u2550Nom\u2550de\u2550la\u2550finca";
  job.Type(std::string("01/01/2024\r\r") + kF4);
  ASSERT_TRUE(WaitForWords(job, list_heading)) << Words(job.output());
  job.Forget();
  job.Type(std::string(kDown) + "\r" + kF4);
  ASSERT_TRUE(WaitForWords(job, list_heading)) << Words(job.output());
  job.Forget();
  job.Type(std::string(kDown) + kDown + kDown + "\r");
  // The choice on the last field goes on to the confirmation.
  ASSERT_TRUE(WaitForWords(job, "la selecci\u00F3?")) << Words(job.output());
  job.Type("S\r");
  ASSERT_TRUE(job.WaitUntil([&] { return suite.Printed() == 1; })) << Words(job.output());
  EXPECT_EQ(suite.PrintedFile(0),
            suite.BatchReport("--from 01/01/2024 --to 31/12/2024 --code-from 6 --code-to 1234"));
  job.Type(kEsc);
  EXPECT_EQ(job.WaitForExit(), 0) << Words(job.output());
}

// The loop goes on whatever became of a report: a print service that cannot
// be started or fails is told in a message box, and so is a report that
// cannot be made whole, which is then not printed.
TEST(KarvelotTerminalTest, AReportThatCannotBeMadeOrPrintedIsToldAndTheFormComesBack) {
  TerminalSuite suite;
  suite.Import(kSmall);
  PtyJob job;
  ASSERT_TRUE(suite.Start(job));
  ASSERT_TRUE(WaitForForm(job)) << job.output();
  const std::string service = suite.bin() + "QAVPRINT";
  job.Type(Selection("01/01/2024", "31/12/2024", "5", "7") + "S\r");
  ASSERT_TRUE(WaitForWords(job, "NO ES POT ENGEGAR EL SERVEI D'IMPRESSI\u00D3 " + service))
      << Words(job.output());
  job.Forget();
  job.Type("\r");  // the message goes; the form is back with its values
  suite.StandInPrintService(3);
  job.Type("\r\r\r\rS\r");
  ASSERT_TRUE(WaitForWords(job, "EL SERVEI D'IMPRESSI\u00D3 HA ACABAT AMB ERROR 3"))
      << Words(job.output());
  EXPECT_EQ(suite.Printed(), 1);
  job.Type("\r");
  suite.StandInPrintService(0);
  job.Type("\r\r\r\rS\r");
  ASSERT_TRUE(job.WaitUntil([&] { return suite.Printed() == 2; })) << Words(job.output());
  EXPECT_EQ(suite.PrintedFile(1),
            suite.BatchReport("--from 01/01/2024 --to 31/12/2024 --code-from 5 --code-to 7"));
  job.Type(kEsc);
  EXPECT_EQ(job.WaitForExit(), 0) << Words(job.output());
}

TEST(KarvelotTerminalTest, AReportOverADamagedFileIsToldAndNotPrinted) {
  TerminalSuite suite;
  ASSERT_EQ(RunProgram("qavdata generate --seed 3 --properties 4 --owners 5 --receipts 150 " +
                       suite.dir_.path() + "csv")
                .exit_code,
            0);
  suite.Import(suite.dir_.path() + "csv");
  suite.StandInPrintService();
  // Pages in the middle of the receipts overwritten: the file opens, but
  // cannot be read to its end.
  const std::string receipts = suite.root() + "DADES/CobramH.dat";
  {
    std::fstream file(receipts, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(receipts) / 2));
    file << std::string(4 * 4096, '\xFF');
  }
  PtyJob job;
  ASSERT_TRUE(suite.Start(job));
  ASSERT_TRUE(WaitForForm(job)) << job.output();
  job.Type(Selection("01/01/2000", "31/12/2099", "1", "9999") + "S\r");
  const std::string message = "NO ES POT ACCEDIR AL FITXER " + suite.root() + "DADES\\CobramH (30)";
  ASSERT_TRUE(WaitForWords(job, message)) << Words(job.output());
  job.Forget();
  job.Type("\r");
  // The form is back: Enter through it asks for the confirmation again.
  job.Type("\r\r\r\r");
  ASSERT_TRUE(WaitForWords(job, "la selecci\u00F3?")) << Words(job.output());
  job.Type("N\r");
  job.Type(kEsc);
  EXPECT_EQ(job.WaitForExit(), 0) << Words(job.output());
  EXPECT_EQ(suite.Printed(), 0);
}

// The forms need 80 × 25: on a smaller terminal the program says so in the
// operator's language (through the language file), and the operator can
// leave with Esc, interrupt it with Ctrl+C or make the terminal larger.
TEST(KarvelotTerminalTest, ATerminalTooSmallForTheForms) {
  struct Case {
    const char* language;
    const char* notice;  // UTF-8
    const char* action;  // "Esc", "Ctrl+C" or "grow"
    int exit_code;
  } cases[] = {
      {"CAT",
       "LA FINESTRA \u00C9S MASSA PETITA: EL PROGRAMA NECESSITA 80 COLUMNES I 25 FILES. "
       "AMPLIEU-LA, O PREMEU ESC PER SORTIR.",
       "Esc", 0},
      {"SPA",
       "LA VENTANA ES DEMASIADO PEQUE\u00D1A: EL PROGRAMA NECESITA 80 COLUMNAS Y 25 FILAS. "
       "AMPL\u00CDELA O PULSE ESC PARA SALIR.",
       "Ctrl+C", 128 + SIGINT},
      {"GLG",
       "A XANELA \u00C9 DEMASIADO PEQUENA: O PROGRAMA PRECISA 80 COLUMNAS E 25 LI\u00D1AS. "
       "AMPL\u00CDEA OU PREMA ESC PARA SA\u00CDR.",
       "grow", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TerminalSuite suite;
    suite.Import(kSmall);
    suite.SetLanguage(c.language);
    PtyJob job;
    ASSERT_TRUE(suite.Start(job, 80, 24));
    ASSERT_TRUE(WaitForWords(job, c.notice)) << Words(job.output());
    const std::string action = c.action;
    if (action == "Esc") job.Type(kEsc);
    if (action == "Ctrl+C") job.Type(kCtrlC);
    if (action == "grow") {
      job.Forget();
      job.Resize(80, 25);
      ASSERT_TRUE(WaitForForm(job)) << Words(job.output());
      job.Type(kEsc);
    }
    EXPECT_EQ(job.WaitForExit(), c.exit_code) << Words(job.output());
    ExpectTerminalRestored(job);
  }
}

// Without its forms or a data file the program cannot run: the message
// names the file and the key that ends it; a key ends it with exit code 1.
TEST(KarvelotTerminalTest, FilesItCannotUseEndTheProgram) {
  struct Case {
    const char* name;
    void (*spoil)(const TerminalSuite& suite);
    const char* message;  // how the message begins after the root folder
  } cases[] = {
      {"a form file that is no form file",
       [](const TerminalSuite& suite) {
         suite.dir_.Write("root/FORMS/KARVELOT.QPN", "2,4\r\nnot a form\r\n");
       },
       "FORMS\\KARVELOT.QPN, line 3: the field count:"},
      {"a missing data file without its data definition",
       [](const TerminalSuite& suite) {
         std::filesystem::remove(suite.root() + "DADES/CobramH.dat");
         std::filesystem::remove(suite.root() + "ddf/CobramH.xdf");
       },
       "DADES\\CobramH (28)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSuite suite;
    suite.Import(kSmall);
    c.spoil(suite);
    PtyJob job;
    ASSERT_TRUE(suite.Start(job));
    ASSERT_TRUE(WaitForWords(job, suite.root() + c.message)) << Words(job.output());
    ASSERT_TRUE(WaitForWords(job, " PREMEU UNA TECLA PER ACABAR.")) << Words(job.output());
    job.Type("x");
    EXPECT_EQ(job.WaitForExit(), 1) << Words(job.output());
    ExpectTerminalRestored(job);
  }
}

}  // namespace
}  // namespace qav
