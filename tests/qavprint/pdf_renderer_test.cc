/*
 * Renders print documents to PDF with WritePdfFile and checks the result by reading it back with
 * Poppler's command-line tools: pdfinfo for page counts and sizes, pdftotext for text and word
 * boxes, and pdffonts for embedded fonts. Capture runs a shell command and returns its standard
 * output. WordsOf parses pdftotext's bounding-box HTML into Word records, and Find picks one of
 * them out by exact text. The fixture stops each test in SetUp when the tools are missing, and
 * gives each test a temporary folder of its own.
 */
#include "qavprint/pdf_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <regex>

#include "platform/cp850.h"
#include "print_fixtures.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

// Poppler's tools read the PDF back; scripts/install-deps installs them.
std::string Capture(const std::string& command) {
  std::string out;
  // Error output is discarded, and a failed popen gives an empty string, so a tool that cannot run
  // shows up as a failed find in the test.
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// command -v succeeds only when the name resolves, and && requires both tools.
bool HavePoppler() { return std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") == 0; }

struct Word {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

// The words of one page, as pdftotext -bbox places them.
std::vector<Word> WordsOf(const std::string& pdf, int page) {
  // Equal -f and -l limit the output to one page, and "-" sends it to standard output. The path is
  // single-quoted so that blanks in it survive the shell.
  const std::string html = Capture("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " '" + pdf + "' -");
  static const std::regex word(
      "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[5];
    // pdftotext escapes the apostrophe that amounts such as 2.329'55 use as a decimal mark. Other
    // entities are left as they are.
    for (size_t at; (at = text.find("&apos;")) != std::string::npos;) text.replace(at, 6, "'");
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4]), text});
  }
  return words;
}

const Word* Find(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text == text) return &w;
  }
  return nullptr;
}

class PdfRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_TRUE(HavePoppler()) << "pdftotext and pdfinfo (poppler-utils) are needed: scripts/install-deps";
  }
  testing::TempDir dir_;
};

TEST_F(PdfRendererTest, OnePdfPagePerPrintedPageWithItsText) {
  PrintDocument d;
  ASSERT_TRUE(ReadPrintFile(testing::TestDataPath("receipts_pages.tmp"), &d).ok());
  const std::string pdf = dir_.path() + "report.pdf";
  ASSERT_TRUE(WritePdfFile(DocumentPages(d), pdf).ok());
  const std::string info = Capture("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
  // 612 × 828 points is 8.5 × 11.5 inches at 72 points per inch, which is 66 lines of 12 points
  // plus two 18-point margins.
  EXPECT_NE(info.find("Page size:       612 x 828 pts"), std::string::npos) << info;

  const std::string text = Capture("pdftotext -layout '" + pdf + "' -");
  // pdftotext ends every page with a form feed.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 4);
  for (const char* expected :
       {"ADMINISTRACI\u00D3 DE FINQUES KARVELOT", "RELACI\u00D3 DE REBUTS D'HORITZONTAL EMESOS",
        "CORRESPONENTS A LA FINCA 003 - PASSATGE DE LES AC\u00C0CIES 3", "N\u00DA\u00D1EZ L\u00D3PEZ, \u00C0NGELS",
        "BLANCH SOL\u00C0, MERC\u00C8", "002005H07", "2.329'55", "2.454'90"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  const size_t page2 = text.find('\f');
  ASSERT_NE(page2, std::string::npos);
  // Searching from the first form feed shows that this receipt is not on page 1.
  EXPECT_NE(text.find("002005H07", page2), std::string::npos);  // the 55th receipt on page 2
}

TEST_F(PdfRendererTest, ColumnsStandAtTheirPitch) {
  PrintDocument d;
  ASSERT_TRUE(ReadPrintFile(testing::TestDataPath("receipts_short.tmp"), &d).ok());
  const std::string pdf = dir_.path() + "report.pdf";
  ASSERT_TRUE(WritePdfFile(DocumentPages(d), pdf).ok());
  const std::vector<Word> words = WordsOf(pdf, 1);
  ASSERT_FALSE(words.empty());
  // A cell is 72/12 = 6 points wide at 12 cpi and 72/17 ≈ 4.235 points at 17 cpi. A line is 72/6 =
  // 12 points high, and the margin is a quarter inch.
  const double cell12 = 72.0 / 12, cell17 = 72.0 / 17, margin = 18.0;
  struct Case {
    const char* word;
    double x_min;  // where column (first - 1) of its pitch begins
    double cell;
    int letters;
    int line;  // from 0
  };
  const Case cases[] = {
      {"ADMINISTRACI\u00D3", margin, cell12, 13, 0},
      {"P\u00C0GINA", margin + 84 * cell12, cell12, 6, 0},  // column 85 at 12 cpi
      {"RELACI\u00D3", margin + 13 * cell12, cell12, 7, 2},
      {"REBUT", margin, cell17, 5, 5},
      {"COBRAT", margin + 110 * cell17, cell17, 6, 5},   // "    COBRAT" at 107, flush right
      {"PENDENT", margin + 128 * cell17, cell17, 7, 5},  // ends at column 135
      {"1.234'56", margin + 108 * cell17, cell17, 8, 9},
  };
  for (const Case& c : cases) {
    const Word* w = Find(words, c.word);
    ASSERT_NE(w, nullptr) << c.word;
    EXPECT_NEAR(w->x_min, c.x_min, 0.5) << c.word;
    // The width must equal letters times cells: COBRAT gives 6 × 4.235 ≈ 25.4 points.
    EXPECT_NEAR(w->x_max - w->x_min, c.letters * c.cell, 0.5) << c.word;
    // Inside its line at 6 lines per inch.
    EXPECT_GE(w->y_min, margin + c.line * 12.0 - 0.01) << c.word;
    EXPECT_LE(w->y_max, margin + (c.line + 1) * 12.0 + 0.5) << c.word;
  }
}

// Every printable character of code page 850 comes out as itself, whatever
// pitch its item is printed in and however the pitches alternate on a line.
TEST_F(PdfRendererTest, EveryCharacterAsItselfAtEveryPitch) {
  PrintDocument d;
  d.pages.emplace_back();
  std::string expected;
  // Walks codes 33 to 254 in blocks of 32; 255 stays out through the loop bounds.
  for (int first = 33; first < 255; first += 32) {
    PrintedLine line;
    std::string letters;
    for (int code = first; code < first + 32 && code < 255; ++code) {
      if (code != 127) letters += static_cast<char>(code);  // 127 is a control character
    }
    // Two items of different pitches side by side, the second more to the right.
    const size_t half = letters.size() / 2;
    // Lines starting at 33, 97, 161 and 225 begin at 17 cpi and the others at 12 cpi. The second
    // item on each line takes the other pitch.
    const int pitch = first % 64 == 33 ? kPitch17 : kPitch12;
    line.items.push_back({1, pitch, Justification::kAsIs, letters.substr(0, half)});
    line.items.push_back({40, pitch == kPitch17 ? kPitch12 : kPitch17, Justification::kAsIs,
                          letters.substr(half)});
    d.pages[0].lines.push_back(line);
    expected += Cp850ToUtf8(letters);
  }
  const std::string pdf = dir_.path() + "letters.pdf";
  ASSERT_TRUE(WritePdfFile(DocumentPages(d), pdf).ok());
  std::string text = Capture("pdftotext -raw '" + pdf + "' -");
  // Only the order of the characters is compared, so the blanks, newlines and form feeds that
  // pdftotext puts between items, lines and pages are removed.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  EXPECT_EQ(text, expected);
}

// The PDF looks the same on every machine: it is set in the font it names,
// whatever the machine's own monospace font is.
TEST_F(PdfRendererTest, SetInDejaVuSansMono) {
  PrintDocument d;
  ASSERT_TRUE(ReadPrintFile(testing::TestDataPath("receipts_short.tmp"), &d).ok());
  const std::string pdf = dir_.path() + "report.pdf";
  std::string font_note = "not told";
  const Status status = WritePdfFile(DocumentPages(d), pdf, &font_note);
  ASSERT_TRUE(status.ok()) << status.message();
  // font_note starts out non-empty, so ending empty shows that WritePdfFile set it to report no
  // problem with the font.
  EXPECT_EQ(font_note, "") << "DejaVu Sans Mono (fonts-dejavu-core) is needed: scripts/install-deps";
  // pdffonts names each embedded font as SUBSET+PostScript name.
  static const std::regex font("\n[A-Z]{6}\\+([A-Za-z-]+) ");
  const std::string fonts = Capture("pdffonts '" + pdf + "'");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(fonts.begin(), fonts.end(), font); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  // Exactly one font may be embedded.
  EXPECT_EQ(names, std::vector<std::string>{"DejaVuSansMono"}) << fonts;
}

TEST_F(PdfRendererTest, PageSizesFollowThePageLength) {
  const PrintDocument empty;
  const std::string blank = dir_.path() + "blank.pdf";
  ASSERT_TRUE(WritePdfFile(DocumentPages(empty), blank).ok());
  // A document with no pages still gives one blank page.
  EXPECT_NE(Capture("pdfinfo '" + blank + "'").find("Pages:           1\n"), std::string::npos);

  // PAGE 33 gives a page of 33 lines: 33 × 12 + 2 × 18 = 432 points tall, at the usual 612-point
  // width.
  const PrintDocument d = testing::ReadPrintBytes(testing::PrintFileBytes(
      {"DEVICEPDF", "PAGE 33 ", "*q", " 1 ,HALF, 1 ", "PAGE 66 ", " 200 ,WIDE, 1 "}));
  const std::string pdf = dir_.path() + "sizes.pdf";
  ASSERT_TRUE(WritePdfFile(DocumentPages(d), pdf).ok());
  const std::string info = Capture("pdfinfo -f 1 -l 2 '" + pdf + "'");
  EXPECT_NE(info.find("Page    1 size:  612 x 432 pts"), std::string::npos) << info;
  // A line past the paper's edge widens the page rather than losing its text.
  const double wide = 18 + (199 + 4) * 72.0 / 17 + 18;
  EXPECT_NE(info.find("Page    2 size:  " + std::to_string(static_cast<int>(wide))), std::string::npos)
      << info;
  EXPECT_NE(Capture("pdftotext '" + pdf + "' -").find("WIDE"), std::string::npos);
}

TEST_F(PdfRendererTest, AFileThatCannotBeWritten) {
  // The folder does not exist, so the file cannot be created and the failure comes back as an IO
  // error.
  const Status status = WritePdfFile(DocumentPages(PrintDocument()), dir_.path() + "no/such/folder/x.pdf");
  EXPECT_TRUE(status.IsIOError());
  EXPECT_NE(status.message().find("cannot create the PDF file"), std::string::npos);
}

}  // namespace
}  // namespace qav
