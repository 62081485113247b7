#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/pty_job.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::RunProgram;

std::string SampleReport() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "qavprint" /
                       "testdata" / "receipts_short.tmp",
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample report with another destination line.
std::string SampleReportTo(const std::string& destination) {
  std::string report = SampleReport();
  return "DEVICE" + destination + report.substr(report.find("\r\n"));
}

TEST(QavprintTest, CommandLine) {
  struct Case {
    const char* arguments;
    int exit_code;
    const char* out;  // expected in standard output
    const char* err;  // expected in standard error
  };
  const Case cases[] = {
      {"--help", 0, "Usage: QAVPRINT [FILE [--to DESTINATION]]", ""},
      {"--version", 0, "QAVPRINT ", ""},
      {"--bogus", 2, "", "QAVPRINT: unknown option '--bogus'"},
      {"a.tmp --to", 2, "", "QAVPRINT: --to needs a destination"},
      {"--to PDF", 2, "", "QAVPRINT: --to goes with a print file"},
      {"a.tmp b.tmp", 2, "", "QAVPRINT: only one print file can be given"},
      {"/nonexistent/qavprint.tmp", 1, "",
       "QAVPRINT: the print file /nonexistent/qavprint.tmp does not exist"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram(std::string("QAVPRINT ") + c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

TEST(QavprintTest, AFileGivenOnTheCommandLine) {
  testing::TempDir dir;
  const std::string file = dir.Write("listings/rebuts.tmp", SampleReport());
  auto text = RunProgram("QAVPRINT " + file + " --to TXT:" + dir.path() + "r.txt");
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "QAVPRINT: text written to " + dir.path() + "r.txt (2 pages)\n");
  EXPECT_NE(dir.Read("r.txt").find("RELACI\u00D3 DE REBUTS"), std::string::npos);

  // Without a path of its own the PDF goes next to the print file.
  auto pdf = RunProgram("QAVPRINT " + file + " --to pdf");
  EXPECT_EQ(pdf.exit_code, 0) << pdf.err;
  EXPECT_EQ(pdf.out, "QAVPRINT: PDF written to " + dir.path() + "listings/qavprint.pdf (2 pages)\n");
  EXPECT_EQ(dir.Read("listings/qavprint.pdf").substr(0, 5), "%PDF-");
}

// What is not a print file, or a destination that is the print file itself,
// is refused: exit code 1, nothing written, the file as it was.
TEST(QavprintTest, RefusesWhatItCannotPrint) {
  testing::TempDir dir;
  const std::string report = dir.Write("rebuts.tmp", SampleReport());
  const std::string csv = dir.Write("owners.csv", "code,name\r\n1,GARCIA\r\n");
  const std::string empty = dir.Write("empty.tmp", "");
  ASSERT_EQ(symlink(report.c_str(), (dir.path() + "link.tmp").c_str()), 0);
  struct Case {
    std::string arguments;
    std::string err;
  };
  const Case cases[] = {
      {csv + " --to TXT:" + dir.path() + "out.txt",
       csv + " is not a print file: its first line is not a destination line (DEVICE)"},
      {empty + " --to PDF:" + dir.path() + "out.pdf", "the print file " + empty + " is empty"},
      {report + " --to TXT:" + report, "the output file " + report + " is the print file itself"},
      {report + " --to PDF:" + dir.path() + "link.tmp",
       "the output file " + dir.path() + "link.tmp is the print file itself"},
      {report + " --to TXT:" + dir.path() + "x/../rebuts.tmp",
       "the output file " + dir.path() + "x/../rebuts.tmp is the print file itself"},
  };
  std::filesystem::create_directory(dir.path() + "x");
  for (const Case& c : cases) {
    const auto run = RunProgram("QAVPRINT " + c.arguments);
    EXPECT_EQ(run.exit_code, 1) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_NE(run.err.find("QAVPRINT: " + c.err), std::string::npos)
        << c.arguments << "\n" << run.err;
  }
  EXPECT_EQ(dir.Read("rebuts.tmp"), SampleReport());
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "out.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "out.pdf"));
}

// Where DejaVu Sans Mono is missing, the PDF is still written, in the font
// that stands in, and the operator is told which. Fontconfig is shown only
// DejaVu Sans, from fonts-dejavu-core.
TEST(QavprintTest, APdfWithoutItsFontSaysSo) {
  const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(std::filesystem::exists(sans)) << "fonts-dejavu-core is needed: scripts/install-deps";
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "fonts");
  std::filesystem::create_symlink(sans, dir.path() + "fonts/DejaVuSans.ttf");
  const std::string config = dir.Write(
      "fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                    "<fontconfig><dir>" + dir.path() + "fonts</dir><cachedir>" + dir.path() +
                    "cache</cachedir></fontconfig>\n");
  const std::string report = dir.Write("rebuts.tmp", SampleReport());
  const auto run = RunProgram("QAVPRINT " + report + " --to PDF:" + dir.path() + "r.pdf",
                              "FONTCONFIG_FILE=" + config);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "QAVPRINT: PDF written to " + dir.path() + "r.pdf (2 pages)\n");
  EXPECT_EQ(run.err,
            "QAVPRINT: warning: the font DejaVu Sans Mono is not installed (Debian package "
            "fonts-dejavu-core); the PDF is set in DejaVu Sans instead\n");
  EXPECT_EQ(dir.Read("r.pdf").substr(0, 5), "%PDF-");
}

// The preview on a terminal: from 80 x 24, the size most terminal windows
// open with, down to its minimum of 40 x 8 it shows the page, its status
// and its keys; below that it says the terminal is too small. At every size
// Esc, q and Ctrl+C leave it.
TEST(QavprintTest, ThePreviewOnTerminalsOfEverySize) {
  testing::TempDir dir;
  const std::string report = dir.Write("rebuts.tmp", SampleReportTo("PANTALLA"));
  struct Case {
    int columns, rows;
    const char* shown;
    const char* key;
  };
  const Case cases[] = {
      {80, 24, "Esc surt", "\x1b"},
      {80, 24, "Esc surt", "q"},
      {40, 8, "Esc surt", "\x03"},
      {30, 6, "needs at least 40", "\x1b"},
      {30, 6, "needs at least 40", "q"},
      {80, 5, "needs at least 40 columns and 8 rows", "\x03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + ", key " +
                 std::to_string(c.key[0]));
    testing::PtyJob job;
    ASSERT_TRUE(job.Start({testing::BinFolder() + "QAVPRINT", report}, c.columns, c.rows));
    EXPECT_TRUE(job.WaitForOutput(c.shown)) << job.output();
    if (std::string(c.shown) == "Esc surt") {
      EXPECT_EQ(job.output().find("needs at least"), std::string::npos) << job.output();
    }
    job.Type(c.key);
    EXPECT_EQ(job.WaitForExit(), 0) << job.output();
  }
}

// Started as the suite starts it: no arguments, the environment naming the
// folders, no terminal (a new session), input not a terminal.
class SuiteRunTest : public ::testing::Test {
 protected:
  testing::ProgramResult RunInSuite(const std::string& extra_env = "") {
    return RunProgram("QAVPRINT", "QAVROOT=" + dir_.path() + "root/ QAVTMP=work/ QAVEXE=" +
                                      dir_.path() + "bin/ exec setsid -w env " + extra_env);
  }
  std::string Work() const { return dir_.path() + "root/work/"; }
  testing::TempDir dir_;
};

TEST_F(SuiteRunTest, FindsTheWorkFolderAsTheReportDoes) {
  // QAVTMP relative to the root: the print service looks where the report wrote.
  dir_.Write("root/work/qavprint.tmp", SampleReportTo("PDF"));
  const auto run = RunInSuite();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "QAVPRINT: PDF written to work/qavprint.pdf (2 pages)\n");
  EXPECT_EQ(dir_.Read("root/work/qavprint.pdf").substr(0, 5), "%PDF-");
}

TEST_F(SuiteRunTest, DestinationsWithoutTheirDevice) {
  // The preview without a terminal, and printers the system cannot reach:
  // not rendered, but the text is kept in the work folder.
  const std::string lp_refuses = dir_.Write("lp/lp", "#!/bin/sh\necho 'lp: no such queue' >&2\nexit 1\n");
  chmod(lp_refuses.c_str(), 0755);
  struct Case {
    const char* destination;
    std::string env;
    const char* err;
  };
  const Case cases[] = {
      {"", "", "QAVPRINT: no terminal for the preview ("},
      {"PANTALLA", "", "the text rendering is in work/qavprint.txt"},
      {"LPT1", "PATH=" + dir_.path() + "lp:/usr/bin:/bin",
       "QAVPRINT: not printed on the default printer queue: the print spooler refused the print: "
       "lp: no such queue; the text rendering is kept in work/qavprint.txt"},
      {"Oficina", "PATH=" + dir_.path() + "nothing",
       "QAVPRINT: not printed on the printer queue Oficina: this system has no print spooler"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Work() + "qavprint.txt");
    dir_.Write("root/work/qavprint.tmp", SampleReportTo(c.destination));
    const auto run = RunInSuite(c.env);
    EXPECT_EQ(run.exit_code, 1) << c.destination;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.destination << "\n" << run.err;
    EXPECT_NE(dir_.Read("root/work/qavprint.txt").find("001001H01"), std::string::npos)
        << c.destination;
  }
}

TEST_F(SuiteRunTest, DamagedPrintFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int exit_code;
    const char* err;
  };
  const Case cases[] = {
      {"empty", "", 1, "QAVPRINT: the print file work/qavprint.tmp is empty\n"},
      {"no destination line", "PAGE 66 \r\n 1 ,A, 1 \r\n", 1,
       "QAVPRINT: work/qavprint.tmp is not a print file: its first line is not a destination line "
       "(DEVICE)\n"},
      {"damaged but printable", "DEVICETXT:work/out.txt\r\nPAGE 66 \r\n 1 ,A, 9 , 1 \r\nJUNK\r\n", 0,
       "warning: work/qavprint.tmp: line 4: not a print file line; left out: \"JUNK\""},
  };
  for (const Case& c : cases) {
    dir_.Write("root/work/qavprint.tmp", c.bytes);
    const auto run = RunInSuite();
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << "\n" << run.err;
  }
  EXPECT_EQ(dir_.Read("root/work/out.txt"), "A, 9\n");
  // What is no print file leaves no output behind, not even the fallback text.
  EXPECT_FALSE(std::filesystem::exists(Work() + "qavprint.txt"));
}

// What was made is shown on the terminal until a key is pressed, on a
// terminal of the size most windows open with as well.
TEST_F(SuiteRunTest, TheOutcomeOnTheTerminal) {
  dir_.Write("root/work/qavprint.tmp", "DEVICETXT:work/out.txt\r\nPAGE 66 \r\n 1 ,A, 1 \r\nJUNK\r\n");
  testing::PtyJob job;
  ASSERT_TRUE(job.Start({testing::BinFolder() + "QAVPRINT"}, 80, 24,
                        {"QAVROOT=" + dir_.path() + "root/", "QAVTMP=work/",
                         "QAVEXE=" + dir_.path() + "bin/"}));
  EXPECT_TRUE(job.WaitForOutput("Premeu una tecla per continuar")) << job.output();
  EXPECT_NE(job.output().find("Llistat desat en text"), std::string::npos) << job.output();
  job.Type("\r");
  EXPECT_EQ(job.WaitForExit(), 0) << job.output();
  EXPECT_EQ(dir_.Read("root/work/out.txt"), "A\n");
}

TEST_F(SuiteRunTest, NoPrintFile) {
  const auto run = RunInSuite();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "QAVPRINT: the print file work/qavprint.tmp does not exist\n");
}

}  // namespace
}  // namespace qav
