/*
 * Tests DeliverPrint, which sends the pages of a parsed print file to a text file, a PDF file or a
 * printer queue. It returns a Delivery holding a status, an English report and notice lines for
 * the user. The fixture reads the short receipts sample into a PrintDocument and puts a temporary
 * bin folder first on PATH, so a shell script named lp written there receives whatever would go to
 * the system spooler. The cases cover default and explicit file names, a spooled PDF whose
 * temporary copy is removed, a failed spool that keeps the text rendering, and refusal of any
 * destination that resolves to the print file itself.
 */
#include "qavprint/print_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "print_fixtures.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

// Ends every line, the last one included, with a newline, so a notice compares as one string and
// an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class DeliverPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from the same two-page sample, whose text rendering is kept as
    // receipts_short.txt.
    ASSERT_TRUE(ReadPrintFile(testing::TestDataPath("receipts_short.tmp"), &document_).ok());
  }
  // A stand-in for lp that keeps a copy of what it was given.
  void InstallLp(const std::string& body) {
    // The script lands in the temporary folder's bin, which path_ puts first on PATH, so it is
    // found before any system lp.
    const std::string lp = dir_.Write("bin/lp", "#!/bin/sh\n" + body);
    // Without the execute bits the script could not be run as a command, so it would not be found
    // as lp.
    chmod(lp.c_str(), 0755);
  }

  testing::TempDir dir_;
  // The temporary bin comes ahead of the system folders, so the script is found first while the
  // shell utilities it calls stay reachable. This member is declared after dir_ so the folder
  // exists when it is built.
  testing::ScopedEnv path_{"PATH", (dir_.path() + "bin:/usr/bin:/bin").c_str()};
  PrintDocument document_;
};

TEST_F(DeliverPrintTest, FilesWithAndWithoutAPathOfTheirOwn) {
  // An empty name means the default name qavprint.txt inside the given folder, which ends with a
  // separator and is joined as it stands.
  const Delivery text = DeliverPrint(DocumentPages(document_), {Destination::kText, ""}, dir_.path());
  ASSERT_TRUE(text.status.ok()) << text.status.message();
  EXPECT_EQ(text.report, "text written to " + dir_.path() + "qavprint.txt (2 pages)");
  EXPECT_EQ(Joined(text.notice), "Llistat desat en text (2 p\x85gines) a:\n" + dir_.path() + "qavprint.txt\n");
  EXPECT_EQ(dir_.Read("qavprint.txt"), testing::ReadTestData("receipts_short.txt"));

  // A destination that carries its own path is used as given, so the folder argument is not
  // consulted; the nonexistent /unused/ shows this.
  const Delivery pdf = DeliverPrint(DocumentPages(document_), {Destination::kPdf, dir_.path() + "r.pdf"}, "/unused/");
  ASSERT_TRUE(pdf.status.ok()) << pdf.status.message();
  EXPECT_EQ(pdf.report, "PDF written to " + dir_.path() + "r.pdf (2 pages)");
  EXPECT_EQ(dir_.Read("r.pdf").substr(0, 5), "%PDF-");

  // A folder that does not exist makes the default PDF name unwritable: the status is an I/O error
  // and the notice opens with the general failure line.
  const Delivery failed = DeliverPrint(DocumentPages(document_), {Destination::kPdf, ""}, dir_.path() + "none/");
  EXPECT_TRUE(failed.status.IsIOError());
  EXPECT_EQ(failed.report, "cannot create the PDF file " + dir_.path() + "none/qavprint.pdf");
  EXPECT_EQ(failed.notice.at(0), "No s'ha pogut desar el llistat:");
}

TEST_F(DeliverPrintTest, APrinterGetsThePdf) {
  // With no queue named, lp gets -t, a title and the file, so $3 is the spooled PDF; the script
  // copies it, records its name, and prints an answer that the report quotes.
  InstallLp("cp \"$3\" '" + dir_.path() + "spooled.pdf' && echo \"$3\" > '" + dir_.path() +
            "spooled.name'\necho 'request id is Oficina-3 (1 file(s))'\n");
  const Delivery d = DeliverPrint(DocumentPages(document_), {Destination::kPrinter, ""}, dir_.path());
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  EXPECT_EQ(d.report,
            "2 pages sent to the default printer queue (request id is Oficina-3 (1 file(s)))");
  EXPECT_EQ(Joined(d.notice), "Llistat enviat a la impressora predeterminada (2 p\x85gines).\n");
  EXPECT_EQ(dir_.Read("spooled.pdf").substr(0, 5), "%PDF-");
  // The spooler has its own copy; the temporary file is gone.
  std::string spooled = dir_.Read("spooled.name");
  // Drops the newline that echo added, leaving only the temporary file's path.
  spooled.pop_back();
  EXPECT_FALSE(std::filesystem::exists(spooled)) << spooled;
  // A successful spool leaves no text rendering behind in the folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "qavprint.txt"));
}

TEST_F(DeliverPrintTest, WithoutAPrinterTheTextIsKept) {
  struct Case {
    const char* name;
    std::string lp;  // empty: no lp at all
    // The Status predicate each case expects, called through .* on the returned status.
    bool (Status::*kind)() const;
    std::string said;
  };
  const Case cases[] = {
      {"queue refused", "echo 'lp: Error - The printer or class does not exist.' >&2; exit 1\n",
       &Status::IsIOError,
       "the print spooler refused the print: lp: Error - The printer or class does not exist."},
      {"no spooler", "", &Status::IsNotSupported,
       "this system has no print spooler (the command lp is missing)"},
  };
  for (const Case& c : cases) {
    // Each case starts with no lp and no kept text, so one case's script or file cannot satisfy
    // the next.
    std::filesystem::remove_all(dir_.path() + "bin");
    std::filesystem::remove(dir_.path() + "qavprint.txt");
    // The no-spooler case leaves bin empty, so with PATH holding only bin no lp is found at all.
    if (!c.lp.empty()) InstallLp(c.lp);
    testing::ScopedEnv path("PATH", (dir_.path() + "bin").c_str());
    const Delivery d = DeliverPrint(DocumentPages(document_), {Destination::kPrinter, "Oficina"}, dir_.path());
    EXPECT_TRUE((d.status.*c.kind)()) << c.name << ": " << d.status.ToString();
    // The report joins the queue name, the spooler's reason and the path where the text rendering
    // was kept instead.
    EXPECT_EQ(d.report, "not printed on the printer queue Oficina: " + c.said +
                            "; the text rendering is kept in " + dir_.path() + "qavprint.txt")
        << c.name;
    EXPECT_EQ(Joined(d.notice), "No s'ha pogut imprimir el llistat a la impressora Oficina:\n  " +
                                    c.said + "\nEl text del llistat s'ha desat a " + dir_.path() +
                                    "qavprint.txt.\n")
        << c.name;
    EXPECT_EQ(dir_.Read("qavprint.txt"), testing::ReadTestData("receipts_short.txt")) << c.name;
  }
}

// A destination that names the print file itself, however it is written, is
// refused: the print file stays as it was and nothing is written.
TEST_F(DeliverPrintTest, NeverWritesOverThePrintFile) {
  // The same bytes are written under several names, so each case can be checked for an unchanged
  // file afterwards.
  const std::string original = testing::ReadTestData("receipts_short.tmp");
  const std::string own = dir_.Write("work/rebuts.tmp", original);
  const std::string named_as_text = dir_.Write("txt/qavprint.txt", original);
  const std::string named_as_pdf = dir_.Write("pdf/qavprint.pdf", original);
  // link.tmp points at the print file, so a destination naming the link resolves to the print
  // file.
  ASSERT_EQ(symlink(own.c_str(), (dir_.path() + "link.tmp").c_str()), 0);
  struct Case {
    const char* name;
    std::string print_file;
    Destination destination;
    std::string folder;  // for names without a path
  };
  const Case cases[] = {
      {"text file, the same path", own, {Destination::kText, own}, ""},
      {"PDF, the same path", own, {Destination::kPdf, own}, ""},
      {"relative", own, {Destination::kText, std::filesystem::relative(own).string()}, ""},
      {"with ..", own, {Destination::kPdf, dir_.path() + "txt/../work/rebuts.tmp"}, ""},
      {"through a link", own, {Destination::kText, dir_.path() + "link.tmp"}, ""},
      {"the default text name", named_as_text, {Destination::kText, ""}, dir_.path() + "txt/"},
      {"the default PDF name", named_as_pdf, {Destination::kPdf, ""}, dir_.path() + "pdf/"},
      {"the text kept when no printer is reached", named_as_text,
       {Destination::kPrinter, "Oficina"}, dir_.path() + "txt/"},
  };
  // With no lp on PATH the printer case fails and falls back to keeping the text under the default
  // name, which here is the print file.
  testing::ScopedEnv no_lp("PATH", (dir_.path() + "bin").c_str());
  for (const Case& c : cases) {
    PrintDocument document;
    PrintFilePages pages;
    // Pages are opened from the file the case names, so DeliverPrint compares each destination
    // against that file's path.
    ASSERT_TRUE(pages.Open(c.print_file, &document).ok()) << c.name;
    const Delivery d = DeliverPrint(pages, c.destination, c.folder);
    EXPECT_FALSE(d.status.ok()) << c.name;
    // Only file destinations must fail as an invalid argument; for the printer case the test
    // requires only a failure.
    if (c.destination.kind != Destination::kPrinter) {
      EXPECT_TRUE(d.status.IsInvalidArgument()) << c.name;
    }
    EXPECT_NE(d.report.find(" is the print file itself; it is left as it is"), std::string::npos)
        << c.name << ": " << d.report;
    // Reads the file back as raw bytes, so any write, even of the same length, shows as a
    // difference.
    std::ifstream in(c.print_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original) << c.name;
  }
  // The link itself is kept and is not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() + "link.tmp"));
}

TEST(PrintServiceTest, FolderOfAPrintFile) {
  // FolderOf keeps everything through the last separator, a slash or a backslash, and gives an
  // empty string for a bare name.
  EXPECT_EQ(FolderOf("/w/qavprint.tmp"), "/w/");
  EXPECT_EQ(FolderOf("C:\\QAV\\TMP\\qavprint.tmp"), "C:\\QAV\\TMP\\");
  EXPECT_EQ(FolderOf("qavprint.tmp"), "");
}

}  // namespace
}  // namespace qav
