// karvelot: the receipt report program of the suite. Without options it runs
// on the terminal; the options below answer without touching the terminal.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "frame/session.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "report/batch_report.h"
#include "report/run_sequence.h"

namespace {

// Shared by --help, which prints it on standard output, and by both unknown-option paths, which
// add it after the error on standard error.
constexpr char kUsage[] =
    "Usage: karvelot [--help | --version | --settings]\n"
    "       karvelot --report [--from TEXT] [--to TEXT] [--code-from TEXT]\n"
    "                         [--code-to TEXT] [--no-print]\n"
    "\n"
    "The receipt report of the suite: lists the receipts issued to the co-owners\n"
    "of a range of properties within a range of issue dates.\n"
    "\n"
    "Without options it runs on the terminal (at least 80 x 25).\n"
    "  --report    writes the report without the terminal: each TEXT is what an\n"
    "              operator would type into the selection form's field (issue\n"
    "              dates as 01/01/2024 or 010124, property codes as digits); a\n"
    "              field left out keeps its initial value (the working date,\n"
    "              properties 1 to 999), a blank date is the working date.\n"
    "              The print file qavprint.tmp is written in the work folder and\n"
    "              the print service QAVPRINT of the programs folder is started\n"
    "              on it, unless --no-print is given.\n"
    "              Exit code 0 when written (and printed); 2 when a text is\n"
    "              refused (nothing is written); 1 when the report cannot be\n"
    "              made whole (an invalid working date, a file that cannot be\n"
    "              used or read to its end) or the print service fails.\n"
    "  --settings  print the session values read from the environment and the\n"
    "              settings files, and end\n"
    "  --version   print the version and end\n"
    "  --help      print this text and end\n"
    "\n"
    "Environment: QAVROOT (the suite's root folder), QAVEXE (the programs\n"
    "folder), QAVTMP (the work folder); a folder without its final \\ or / gets\n"
    "one. Settings: Sessio.ini and VarnTerm.ini in the work folder, Varn.ini in\n"
    "the root folder.\n";

// Prepares the session first, because Session() is read right after. Each value is converted from
// code page 850 to UTF-8 for the terminal and printed as a padded name and a quoted value.
void PrintSettings() {
  qav::PrepareSession();
  const qav::SessionValues& s = qav::Session();
  auto show = [](const char* name, const std::string& value) {
    std::printf("%-16s \"%s\"\n", name, qav::Cp850ToUtf8(value).c_str());
  };
  show("RootDir", s.RootDir);
  show("ExeDir", s.ExeDir);
  show("WorkDir", s.WorkDir);
  show("TerminalDir", s.TerminalDir);
  show("MenuTitle", s.MenuTitle);
  show("MenuName", s.MenuName);
  std::string colours;
  for (const auto& slot : s.ColourTable) {
    // Each colour slot becomes "first/second ". For example, slots {15,1} and {7,0} build "15/1
    // 7/0 ", and the pop_back below removes the last blank.
    colours += std::to_string(slot[0]) + "/" + std::to_string(slot[1]) + " ";
  }
  colours.pop_back();
  show("ColourTable", colours);
  std::string work_date;
  // The working date is shown byte by byte as two upper-case hex digits, so every byte value
  // prints readably. For example, byte 0x1A gives "1A". The hex buffer holds the two digits and
  // the terminator.
  for (unsigned char b : s.WorkDate) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    work_date += hex;
  }
  show("WorkDate", work_date);
  show("PrintDevice", s.PrintDevice);
  show("SessionLanguage", s.SessionLanguage);
  show("RunEnvironment", s.RunEnvironment);
  show("CurrentCurrency", s.CurrentCurrency);
  show("ProgramName", s.ProgramName);
}

}  // namespace

// karvelot --report [--from TEXT] ...; returns the exit code.
int RunReport(int argc, char** argv) {
  qav::BatchOptions options;
  // Starts at 2 because main sends here only when argv[1] is --report. A repeated text option
  // keeps its last value.
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    // Maps each text option to the BatchOptions field it fills. nullptr means the word takes no
    // text, and it is checked by the branches below.
    std::optional<std::string>* target = option == "--from"        ? &options.date_from
                                         : option == "--to"        ? &options.date_to
                                         : option == "--code-from" ? &options.code_from
                                         : option == "--code-to"   ? &options.code_to
                                                                   : nullptr;
    if (target != nullptr) {
      // A text option given as the last word has nothing to read, so the program ends with exit
      // code 2 before any report runs.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "karvelot: %s needs a text\n", option.c_str());
        return 2;
      }
      *target = qav::Utf8ToCp850(argv[++i]);
    } else if (option == "--no-print") {
      options.print = false;
    } else {
      std::fprintf(stderr, "karvelot: unknown option '%s'\n\n%s", option.c_str(), kUsage);
      return 2;
    }
  }
  // The report's own exit code is passed through unchanged.
  return qav::RunBatchReport(options);
}

int main(int argc, char** argv) {
  // --report counts only as the first word, and RunReport reads every word after it.
  if (argc > 1 && std::strcmp(argv[1], "--report") == 0) return RunReport(argc, argv);
  if (argc > 1) {
    const char* option = argv[1];
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
      std::printf("karvelot %s\n", QAV_VERSION);
      return 0;
    }
    // --settings must stand alone. With more words it falls through to the unknown-option error
    // below and exit code 2. --help and --version ignore whatever follows them.
    if (std::strcmp(option, "--settings") == 0 && argc == 2) {
      PrintSettings();
      return 0;
    }
    std::fprintf(stderr, "karvelot: unknown option '%s'\n\n%s", option, kUsage);
    return 2;
  }
  // On failure the console was never started, so StopConsole is not called and the exit code is 1.
  if (const qav::Status terminal = qav::StartTerminalConsole(); !terminal.ok()) {
    std::fprintf(stderr, "karvelot: cannot use the terminal: %s\n", terminal.message().c_str());
    return 1;
  }
  const int code = qav::RunKarvelot();
  // The console is stopped before returning, so the terminal is restored whatever code RunKarvelot
  // gives.
  qav::StopConsole();
  return code;
}
