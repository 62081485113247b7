/*
 * Tests the print file writer, which writes a report as CR LF lines to qavprint.tmp in the
 * session's work folder: a DEVICE line naming the destination, then PAGE, JUS, control and item
 * lines. Text is written elsewhere until ClosePrintFile puts the whole file in place and returns
 * whether it did. The page length and line counters are kept across files. SetUp resets the print
 * file and session and points WorkDir at a fresh temporary folder.
 */
#include "report/print_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "frame/session.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

class PrintFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPrintFile();
    ResetSession();
    MutableSessionForSettings().WorkDir = dir_.path();
  }
  // Reads the placed file, so before ClosePrintFile it still shows the previous report.
  std::string Written() { return dir_.Read("qavprint.tmp"); }
  testing::TempDir dir_;
};

TEST_F(PrintFileTest, LinesOfAReport) {
  OpenPrintFile("");
  NewPage(66);
  std::string mode = "  r";
  SetJustify(&mode);
  EXPECT_EQ(mode, "D");
  PrintControl("@e");
  PrintItem(1, "REBUT", 0);
  PrintItem(107, "1,234.50", 1);
  // Tab, CR, 0xFF and 0x7F become blanks, and a negative column gets no leading blank.
  PrintItem(-3, "a\tb\rc\xFF" "d\x7F", 2);
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(),
            "DEVICE\r\n"
            "PAGE 66 \r\n"
            "JUSD\r\n"
            "*@e\r\n"
            " 1 ,REBUT, 0 \r\n"
            " 107 ,1,234.50, 1 \r\n"
            "-3 ,a b c d , 2 \r\n");
  EXPECT_EQ(PageLength(), 66);
  // The last PrintItem argument is the lines the item advances: 0 + 1 + 2 gives 3.
  EXPECT_EQ(LinesOnPage(), 3);
}

TEST_F(PrintFileTest, FullPageStartsANewOne) {
  OpenPrintFile("PDF");
  NewPage(2);
  PrintItem(1, "a", 1);
  PrintItem(1, "b", 1);
  EXPECT_EQ(LinesOnPage(), 2);
  PrintItem(1, "c", 0);
  // Two lines filled a page of length 2, so item c first writes PAGE 2 and resets the counter to
  // 0, and c adds nothing.
  EXPECT_EQ(LinesOnPage(), 0);
  PrintItem(1, "d", 1);
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(),
            "DEVICEPDF\r\nPAGE 2 \r\n 1 ,a, 1 \r\n 1 ,b, 1 \r\nPAGE 2 \r\n 1 ,c, 0 \r\n 1 ,d, 1 \r\n");
  // The counters carry over to the next file until its first new page.
  OpenPrintFile("X");
  // OpenPrintFile keeps the counters: the length is still 2 and item d left the line count at 1.
  EXPECT_EQ(PageLength(), 2);
  EXPECT_EQ(LinesOnPage(), 1);
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(), "DEVICEX\r\n");  // emptied for every report
}

TEST_F(PrintFileTest, JustificationModes) {
  struct Case {
    const char* given;
    const char* written;
  } cases[] = {
      {"r", "D"},        {"R", "D"},       {"d", "D"},         {" D ", "D"},
      {"c", "C"},        {"a", "A"},       {"B", "A"},         {"", "E"},
      {"x", "E"},        {"e", "E"},       {"N2\\#.##\\", "N 2 \\#.##\\"},
      {"n-3.7 \\##", "N 3 \\##"},          {"N", "N 0 "},      {"N5\\a\\b\\", "N 5 \\a\\"},
  };
  OpenPrintFile("");
  std::string expected = "DEVICE\r\n";
  for (const Case& c : cases) {
    std::string mode = c.given;
    SetJustify(&mode);
    EXPECT_EQ(mode, c.written) << c.given;
    expected += "JUS" + std::string(c.written) + "\r\n";
  }
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(), expected);
}

TEST_F(PrintFileTest, ALongReportIsWrittenWhole) {
  OpenPrintFile("");
  NewPage(66);
  std::string expected = "DEVICE\r\nPAGE 66 \r\n";
  for (int i = 0; i < 100000; ++i) {
    // Every item advances one line, so each 66th item, such as i = 66, opens a page.
    if (i % 66 == 0 && i > 0) expected += "PAGE 66 \r\n";
    const std::string text = std::string(static_cast<size_t>(i % 40), 'x') + "\t" + std::to_string(i);
    // Columns run from -20 to 179, so negative numbers are covered too.
    PrintItem(static_cast<int16_t>(i % 200 - 20), text, 1);
    expected += NumericItem(i % 200 - 20) + "," + std::string(static_cast<size_t>(i % 40), 'x') +
                " " + std::to_string(i) + ", 1 \r\n";
  }
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(), expected);
}

// Every code at every place of a text longer than a word: only control
// characters, 127 and 255 become blanks.
TEST_F(PrintFileTest, EveryCodeIsBlankedOrKeptWherePut) {
  OpenPrintFile("");
  // A length of 32767 keeps all 256 × 19 lines on one page.
  NewPage(32767);
  std::string expected = "DEVICE\r\nPAGE 32767 \r\n";
  for (int code = 0; code < 256; ++code) {
    for (size_t at = 0; at < 19; ++at) {
      std::string text(19, static_cast<char>(0xA4));  // ñ
      text[at] = static_cast<char>(code);
      PrintItem(1, text, 0);
      if (code < 32 || code == 127 || code == 255) text[at] = ' ';
      expected += " 1 ," + text + ", 0 \r\n";
    }
  }
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(Written(), expected);
}

TEST_F(PrintFileTest, NumericItems) {
  EXPECT_EQ(NumericItem(66), " 66 ");
  EXPECT_EQ(NumericItem(0), " 0 ");
  EXPECT_EQ(NumericItem(-3), "-3 ");
  EXPECT_EQ(NumericItem(-32768), "-32768 ");
  // Even the lowest int64 value is written in full.
  EXPECT_EQ(NumericItem(std::numeric_limits<int64_t>::min()), "-9223372036854775808 ");
}

TEST_F(PrintFileTest, AFileIsPutInPlaceWholeOrNotAtAll) {
  OpenPrintFile("");
  PrintControl("first");
  EXPECT_TRUE(ClosePrintFile());
  OpenPrintFile("");
  PrintControl("second");
  // The placed file still holds the first report while the second is written.
  EXPECT_EQ(Written(), "DEVICE\r\n*first\r\n");  // not while it is written
  DiscardPrintFile();
  EXPECT_EQ(Written(), "DEVICE\r\n*first\r\n");
  EXPECT_FALSE(ClosePrintFile());  // nothing left to put in place
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    ++files;
  }
  // Discarding leaves no temporary behind, only the placed file.
  EXPECT_EQ(files, 1u);
}

TEST_F(PrintFileTest, ALinkInItsPlaceIsReplacedNotWrittenThrough) {
  const std::string secret = dir_.Write("secret", "keep");
  // A link at the target path points at another file.
  ASSERT_EQ(symlink(secret.c_str(), (dir_.path() + "qavprint.tmp").c_str()), 0);
  OpenPrintFile("");
  EXPECT_TRUE(ClosePrintFile());
  EXPECT_EQ(dir_.Read("secret"), "keep");
  // Close replaces the link with a file of its own, so the linked file keeps its text.
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.path() + "qavprint.tmp"));
  EXPECT_EQ(Written(), "DEVICE\r\n");
}

TEST_F(PrintFileTest, UnwritableFileIsReported) {
  MutableSessionForSettings().WorkDir = dir_.path() + "missing/";
  OpenPrintFile("");
  NewPage(66);
  // With a missing folder, the calls go on and only ClosePrintFile returns false.
  PrintItem(1, "x", 1);  // goes on without a file
  EXPECT_FALSE(ClosePrintFile());
  MutableSessionForSettings().WorkDir = dir_.path();
  OpenPrintFile("");
  // The failure is not kept: the next report in a valid folder succeeds.
  EXPECT_TRUE(ClosePrintFile());
}

}  // namespace
}  // namespace qav
