/*
 * Runs the print preview on a headless console of a chosen size and reads the screen back. Each
 * case queues key, wheel, click and resize events, usually ending with Esc, then runs RunPreview
 * over the pages of a generated document. Row 1 holds the status with the page, the line range and
 * the column range in view. The rows below show the page's lines, and the last row lists the keys.
 * Most tests start a fresh console with StartHeadlessConsole; one reuses the console so the
 * preview runs again at the size it was left with.
 */
#include "qavprint/preview.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace qav {
namespace {

// Three pages of 66 lines; every line says where it is, and the first line
// of each page reaches column 135 like the report's rules.
PrintDocument ThreePages() {
  PrintDocument d;
  d.has_destination = true;
  for (int p = 1; p <= 3; ++p) {
    PrintedPage page;
    page.length = 66;
    page.lines.resize(66);
    for (int l = 1; l <= 66; ++l) {
      page.lines[l - 1].items.push_back(
          {1, kPitch17, Justification::kAsIs, "P" + std::to_string(p) + " L" + std::to_string(l)});
    }
    // Right-justified, these ten characters end at column 135, with the word itself in columns 131
    // to 135; for these pages the status counts 136 columns.
    page.lines[0].items.push_back({126, kPitch17, Justification::kRight, "RIGHT     "});
    d.pages.push_back(page);
  }
  return d;
}

// Drops trailing blanks, so an expected row need not spell out the blanks after its text.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Builds the expected status row from its three parts, with the fixed labels between them.
std::string Status(const char* page, const char* lines, const char* columns) {
  return std::string(" P\x85gina ") + page + "   l\xA1nies " + lines + "   columnes " + columns;
}

TEST(PreviewTest, PagingAndScrollingByKeysAndWheel) {
  using E = ConsoleEvent;
  const E down = E::Extended(scan::kDown), up = E::Extended(scan::kUp),
          pgdn = E::Extended(scan::kPgDn), pgup = E::Extended(scan::kPgUp),
          home = E::Extended(scan::kHome), end = E::Extended(scan::kEnd),
          left = E::Extended(scan::kLeft), right = E::Extended(scan::kRight);
  struct Case {
    const char* name;
    std::vector<E> events;
    std::string status;
    std::string first_row;  // row 2, the first row of the page in view
  };
  std::vector<E> downs(44, down);
  // Each right moves 8 columns (1-80 becomes 9-88). Ten of them would reach 81-160, but the view
  // stops with its right edge on column 136, at 57-136, where the word at column 131 sits 74
  // blanks into the row.
  std::vector<E> rights(10, right);
  const Case cases[] = {
      {"first view", {}, Status("1 de 3", "1-23 de 66", "1-80 de 136"), "P1 L1"},
      {"two lines down", {down, down}, Status("1 de 3", "3-25 de 66", "1-80 de 136"), "P1 L3"},
      {"up at the very top stays", {up}, Status("1 de 3", "1-23 de 66", "1-80 de 136"), "P1 L1"},
      {"down past the page's end goes on on the next page", downs,
       Status("2 de 3", "1-23 de 66", "1-80 de 136"), "P2 L1"},
      {"up from a page's top goes to the previous page's end", {pgdn, up},
       Status("1 de 3", "44-66 de 66", "1-80 de 136"), "P1 L44"},
      {"page down", {pgdn}, Status("2 de 3", "1-23 de 66", "1-80 de 136"), "P2 L1"},
      {"page down on the last page shows its end", {pgdn, pgdn, pgdn},
       Status("3 de 3", "44-66 de 66", "1-80 de 136"), "P3 L44"},
      {"page up goes to the page's top first", {pgdn, down, pgup},
       Status("2 de 3", "1-23 de 66", "1-80 de 136"), "P2 L1"},
      {"then to the previous page", {pgdn, pgup}, Status("1 de 3", "1-23 de 66", "1-80 de 136"),
       "P1 L1"},
      {"end", {end}, Status("3 de 3", "44-66 de 66", "1-80 de 136"), "P3 L44"},
      {"home", {end, right, home}, Status("1 de 3", "1-23 de 66", "1-80 de 136"), "P1 L1"},
      {"right", {right}, Status("1 de 3", "1-23 de 66", "9-88 de 136"), ""},
      {"right stops at the line's end", rights, Status("1 de 3", "1-23 de 66", "57-136 de 136"),
       std::string(74, ' ') + "RIGHT"},
      {"left", {right, right, left}, Status("1 de 3", "1-23 de 66", "9-88 de 136"), ""},
      {"left at the line's start stays", {left}, Status("1 de 3", "1-23 de 66", "1-80 de 136"),
       "P1 L1"},
      {"the wheel", {E::Wheel(1), E::Wheel(1)}, Status("1 de 3", "7-29 de 66", "1-80 de 136"),
       "P1 L7"},
      {"the wheel up across a page", {pgdn, E::Wheel(-1)},
       Status("1 de 3", "42-64 de 66", "1-80 de 136"), "P1 L42"},
      {"other keys and clicks change nothing",
       {E::Char('x'), E::Extended(scan::kF1), E::Char(13), E::Click(5, 5)},
       Status("1 de 3", "1-23 de 66", "1-80 de 136"), "P1 L1"},
  };
  // One document serves every case; each case gets its own console, so no case sees another's
  // scroll position.
  const PrintDocument document = ThreePages();
  for (const Case& c : cases) {
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    for (const E& e : c.events) console.Push(e);
    // Esc goes last, so the preview must read every queued event before it leaves.
    console.Push(E::Char(27));
    RunPreview(DocumentPages(document));
    // Nothing pending shows every event was read, and no exhausted read shows the preview never
    // asked past the queue, so Esc ended it.
    EXPECT_EQ(console.Pending(), 0u) << c.name;
    EXPECT_EQ(console.ExhaustedReads(), 0) << c.name << ": Esc did not end it";
    EXPECT_EQ(Trimmed(ScreenRowText(1)), c.status) << c.name;
    EXPECT_EQ(Trimmed(ScreenRowText(2)), c.first_row) << c.name;
    EXPECT_NE(ScreenRowText(25).find("Esc surt"), std::string::npos) << c.name;
    // Mouse reporting must be off once the preview returns, the wheel cases included.
    EXPECT_FALSE(console.MouseReporting()) << c.name;
  }
}

TEST(PreviewTest, ShowsTheWholeRowsOfThePageInView) {
  HeadlessBackend& console = StartHeadlessConsole(80, 25);
  // Only End is queued; the rows are checked as the preview left them.
  console.Push(ConsoleEvent::Extended(scan::kEnd));
  RunPreview(DocumentPages(ThreePages()));
  // Lines 44 to 66 fill rows 2 to 24; no row goes past the page's end.
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(Trimmed(ScreenRowText(row)), "P3 L" + std::to_string(row + 42));
  }
  // The cursor is still hidden after the preview returns.
  EXPECT_EQ(GetCursorShape(), CursorShape::kHidden);
}

TEST(PreviewTest, TheEndOfTheReportIsItsLastPrintedLine) {
  using E = ConsoleEvent;
  const E end = E::Extended(scan::kEnd), pgdn = E::Extended(scan::kPgDn),
          down = E::Extended(scan::kDown);
  struct Case {
    int printed;  // lines printed on the last page
    std::vector<E> events;
    std::string status;
    std::string first_row;
  };
  const Case cases[] = {
      {40, {end}, Status("3 de 3", "18-40 de 66", "1-80 de 136"), "P3 L18"},
      {40, {pgdn, pgdn, pgdn}, Status("3 de 3", "18-40 de 66", "1-80 de 136"), "P3 L18"},
      {10, {end}, Status("3 de 3", "1-23 de 66", "1-80 de 136"), "P3 L1"},
      // The blank paper under it is still there to scroll to.
      {40, {end, down}, Status("3 de 3", "19-41 de 66", "1-80 de 136"), "P3 L19"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh copy, because it cuts the last page short.
    PrintDocument document = ThreePages();
    document.pages.back().lines.resize(static_cast<size_t>(c.printed));
    HeadlessBackend& console = StartHeadlessConsole(80, 25);
    for (const E& e : c.events) console.Push(e);
    console.Push(E::Char(27));
    RunPreview(DocumentPages(document));
    EXPECT_EQ(Trimmed(ScreenRowText(1)), c.status) << c.printed;
    EXPECT_EQ(Trimmed(ScreenRowText(2)), c.first_row) << c.printed;
  }
}

TEST(PreviewTest, FollowsTheScreensSize) {
  using E = ConsoleEvent;
  HeadlessBackend& console = StartHeadlessConsole(80, 25);
  console.Push(E::Extended(scan::kEnd));
  for (int i = 0; i < 10; ++i) console.Push(E::Extended(scan::kRight));
  // Larger: the view keeps its place as far as the page allows.
  console.Push(E::Resize(140, 40));
  console.Push(E::Char(27));
  RunPreview(DocumentPages(ThreePages()));
  EXPECT_EQ(ConsoleWidth(), 140);
  EXPECT_EQ(Trimmed(ScreenRowText(1)), Status("3 de 3", "29-66 de 66", "1-136 de 136"));
  EXPECT_EQ(Trimmed(ScreenRowText(2)), "P3 L29");
  EXPECT_NE(ScreenRowText(40).find("Esc surt"), std::string::npos);

  // Smaller than the suite's forms: the view still follows.
  console.Push(E::Extended(scan::kEnd));
  console.Push(E::Resize(60, 20));
  console.Push(E::Char(27));
  RunPreview(DocumentPages(ThreePages()));
  EXPECT_EQ(ConsoleWidth(), 60);
  EXPECT_EQ(ConsoleHeight(), 20);
  EXPECT_EQ(Trimmed(ScreenRowText(1)), Status("3 de 3", "29-46 de 66", "1-60 de 136"));
  EXPECT_NE(ScreenRowText(20).find("Esc surt"), std::string::npos);

  // Below its minimum the grid keeps the minimum (the terminal shows that
  // it is too small).
  console.Push(E::Resize(30, 5));
  console.Push(E::Char(27));
  RunPreview(DocumentPages(ThreePages()));
  // The grid is clamped to kPreviewMinimumWidth and kPreviewMinimumHeight, whatever smaller size
  // the resize asked for.
  EXPECT_EQ(ConsoleWidth(), kPreviewMinimumWidth);
  EXPECT_EQ(ConsoleHeight(), kPreviewMinimumHeight);
}

// From the size most terminals open with down to the smallest it takes:
// the status row, the page's lines and the keys, with Esc on every size.
TEST(PreviewTest, FitsTerminalsSmallerThanTheForms) {
  struct Case {
    int width, height;
    std::string status;
    std::string keys;  // the start of the last row
  };
  // The view holds height minus 2 lines: 22 at 80x24, 10 at 64x12 and 6 at 40x8. At 40x8 the
  // status row switches to its short form.
  const Case cases[] = {
      {80, 24, Status("1 de 3", "1-22 de 66", "1-80 de 136"), " \x18\x19 l\xA1nies   ReP\x85g"},
      {64, 12, Status("1 de 3", "1-10 de 66", "1-64 de 136"), " Esc surt  \x18\x19 ReP\x85g"},
      {40, 8, " P\x85g. 1/3  l\xA1n. 1-6/66  col. 1-40/136", " Esc surt  \x18\x19 ReP\x85g"},
  };
  for (const Case& c : cases) {
    HeadlessBackend& console = StartHeadlessConsole(c.width, c.height);
    console.Push(ConsoleEvent::Char(27));
    RunPreview(DocumentPages(ThreePages()));
    EXPECT_EQ(console.ExhaustedReads(), 0) << c.width;
    EXPECT_EQ(Trimmed(ScreenRowText(1)), c.status) << c.width;
    // Comparing the first 6 characters covers "P1 L1" as well as the two-digit lines such as "P1
    // L10".
    for (int row = 2; row < c.height; ++row) {
      EXPECT_EQ(Trimmed(ScreenRowText(row)).substr(0, 6), "P1 L" + std::to_string(row - 1))
          << c.width << " row " << row;
    }
    // The key row begins differently by width, but Esc is listed at every size.
    EXPECT_EQ(ScreenRowText(c.height).substr(0, c.keys.size()), c.keys) << c.width;
    EXPECT_NE(ScreenRowText(c.height).find("Esc surt"), std::string::npos) << c.width;
  }
}

TEST(PreviewTest, EscQAndCtrlCLeave) {
  for (const ConsoleEvent& key :
       {ConsoleEvent::Char(27), ConsoleEvent::Char('q'), ConsoleEvent::Char('Q'),
        ConsoleEvent::Char(3, kLeftCtrl)}) {
    HeadlessBackend& console = StartHeadlessConsole(80, 24);
    // PgDn comes first, so the status shows the preview had reached page 2 before the leaving key
    // ended it.
    console.Push(ConsoleEvent::Extended(scan::kPgDn));
    console.Push(key);
    console.Push(ConsoleEvent::Extended(scan::kPgDn));  // never read
    RunPreview(DocumentPages(ThreePages()));
    EXPECT_EQ(console.Pending(), 1u) << int{key.character};
    EXPECT_EQ(Trimmed(ScreenRowText(1)), Status("2 de 3", "1-22 de 66", "1-80 de 136"))
        << int{key.character};
  }
}

TEST(PreviewTest, AnEmptyReportShowsOneBlankPage) {
  HeadlessBackend& console = StartHeadlessConsole(100, 30);
  console.Push(ConsoleEvent::Extended(scan::kPgDn));
  // A default PrintDocument has no pages; the preview still shows one page, counted as 66 lines by
  // 136 columns.
  RunPreview(DocumentPages(PrintDocument()));
  EXPECT_EQ(Trimmed(ScreenRowText(1)),
            Status("1 de 1", "1-28 de 66", "1-100 de 136") + "   (llistat buit)");
  // All 28 rows of the view are blank.
  for (int row = 2; row <= 29; ++row) EXPECT_EQ(Trimmed(ScreenRowText(row)), "") << row;
  EXPECT_EQ(console.ExhaustedReads(), 1);  // it waited for Esc
}

}  // namespace
}  // namespace qav
