#include "lookup/lookup_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "lookup/lookup_fixture.h"
#include "screen/frame.h"

namespace qav {
namespace {

using testing::ItemTexts;
using testing::kItems;

// The list's window: frame rows 5 to 16 and columns 16 to 65, so 10 rows of
// 48 columns inside.
constexpr int kTop = 5, kLeft = 16, kBottom = 16, kRight = 65;
constexpr int kRows = 10, kWidth = 48;

class LookupPagesTest : public testing::LookupTest {
 protected:
  LookupPages& Open(const std::string& heading = "Codi  Nom", int16_t key = 0,
                    const std::string& start_key = "", const std::string& range_prefix = "") {
    OpenWindow(kTop, kLeft, kBottom, kRight);
    DrawFrame(2);
    SetColour("h");
    LookupSource source{kItems, key, start_key, range_prefix, [this] { return RowText(kItems); }};
    pages_ = std::make_unique<LookupPages>(std::move(source), kRows, kWidth, heading);
    pages_->Open(BrowsePath());
    return *pages_;
  }
  // u d: Up, Down; < >: PgUp, PgDn; l r: Left, Right.
  void Move(const std::string& moves) {
    for (char m : moves) {
      switch (m) {
        case 'u': pages_->Up(); break;
        case 'd': pages_->Down(); break;
        case '<': pages_->PageUp(); break;
        case '>': pages_->PageDown(); break;
        case 'l': pages_->Left(); break;
        case 'r': pages_->Right(); break;
      }
    }
  }
  static std::string Row(int row) { return WindowRow(kTop, kLeft, kWidth, row); }
  static std::string Heading() { return ScreenRowText(kTop).substr(kLeft - 1, kWidth + 2); }
  // The rows without their trailing blanks.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 1; r <= kRows; ++r) {
      std::string row = Row(r);
      rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return rows;
  }
  // Rows showing the items of these numbers, then blank rows.
  static std::vector<std::string> Showing(const std::vector<int>& items) {
    std::vector<std::string> rows;
    for (int item : items) rows.push_back(ItemText(item));
    rows.resize(kRows);
    return rows;
  }
  // "Item 07"; empty for item 0.
  static std::string ItemText(int item) { return item == 0 ? "" : ItemTexts(item).back(); }

  std::unique_ptr<LookupPages> pages_;
};

struct PagingCase {
  const char* name;
  int records;
  std::set<int> blank;  // items whose text is blank
  std::string moves;
  std::vector<int> shown;  // items on rows 1, 2, ...; the rest blank
  int cursor_row;
  int current;  // item under the highlight
};

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

std::vector<int> Items(int first, int count) {
  std::vector<int> items;
  for (int i = 0; i < count; ++i) items.push_back(first + i);
  return items;
}

class PagingTest : public LookupPagesTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, ShowsTheRowsAndTheHighlight) {
  const PagingCase& c = GetParam();
  std::vector<std::string> texts = ItemTexts(c.records);
  for (int item : c.blank) texts[static_cast<size_t>(item - 1)] = "";
  MakeItems(kItems, texts);
  Open();
  Move(c.moves);
  EXPECT_EQ(Rows(), Showing(c.shown));
  EXPECT_EQ(pages_->cursor_row(), c.cursor_row);
  EXPECT_EQ(pages_->current().text, ItemText(c.current));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PagingTest,
    ::testing::Values(
        PagingCase{"ThreeRecordsInTenRows", 3, {}, "", Items(1, 3), 1, 1},
        PagingCase{"DownStopsAtTheThirdRow", 3, {}, "ddddd", Items(1, 3), 3, 3},
        PagingCase{"PgDnOnTheOnlyPageDoesNothing", 3, {}, ">", Items(1, 3), 1, 1},
        PagingCase{"UpAtTheFirstEntryDoesNothing", 3, {}, "uu<", Items(1, 3), 1, 1},
        PagingCase{"DownOnRowTenScrollsUp", 25, {}, Repeat('d', 10), Items(2, 10), 10, 11},
        PagingCase{"UpOnRowOneOfAScrolledListScrollsDown", 25, {},
                   Repeat('d', 10) + Repeat('u', 10), Items(1, 10), 1, 1},
        PagingCase{"UpToRowOneDoesNotScroll", 25, {}, Repeat('d', 10) + Repeat('u', 9),
                   Items(2, 10), 1, 2},
        PagingCase{"PgDnFromTheFirstPage", 25, {}, ">", Items(11, 10), 1, 11},
        PagingCase{"PgDnKeepsTheHighlightsRow", 25, {}, "ddd>", Items(11, 10), 4, 14},
        PagingCase{"PgUpReturnsToTheFirstPage", 25, {}, "ddd><", Items(1, 10), 4, 4},
        PagingCase{"PgUpFromEntry3WithTheHighlightOnRow9", 25, {}, Repeat('d', 11) + "u<",
                   Items(1, 10), 1, 1},
        PagingCase{"PgUpFromEntry3WithTheHighlightOnRow10", 25, {}, Repeat('d', 11) + "<",
                   Items(1, 10), 2, 2},
        PagingCase{"PgDnToAShortLastPage", 25, {}, ">>", Items(21, 5), 1, 21},
        PagingCase{"PgDnOnTheLastPageDoesNothing", 25, {}, ">>>", Items(21, 5), 1, 21},
        PagingCase{"PgDnToAShortLastPageTakesTheLastRow", 25, {}, Repeat('d', 7) + ">>",
                   Items(21, 5), 5, 25},
        PagingCase{"DownStopsAtTheLastEntry", 25, {}, ">>" + Repeat('d', 8), Items(21, 5), 5, 25},
        PagingCase{"BlankRowTextIsSkipped", 5, {3}, "dddd", {1, 2, 4, 5}, 4, 5},
        PagingCase{"BlankTextsAtTheEndAddNoRow", 5, {4, 5}, "dddd", {1, 2, 3}, 3, 3},
        PagingCase{"BlankTextsAfterAFullPageGiveNoEmptyPage", 13, {11, 12, 13}, ">",
                   Items(1, 10), 1, 1},
        PagingCase{"DownStopsBeforeTrailingBlankTexts", 13, {11, 12, 13}, ">" + Repeat('d', 12),
                   Items(1, 10), 10, 10},
        PagingCase{"OnlyBlankTexts", 3, {1, 2, 3}, "d>", {}, 1, 0}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

// Opening reads one page of records, whatever the file's size; a page down
// reads one more page; moving back and drawing again read only the cache.
TEST_F(LookupPagesTest, ReadsRecordsOnlyWhenTheirRowsAreFirstNeeded) {
  MakeItems(kItems, ItemTexts(1000));
  Open();
  EXPECT_EQ(row_texts_read_, kRows);
  Move(">");
  EXPECT_EQ(row_texts_read_, 2 * kRows);
  Move("<" + Repeat('d', 9) + Repeat('u', 9) + ">");
  EXPECT_EQ(row_texts_read_, 2 * kRows);
  Move("d");
  EXPECT_EQ(row_texts_read_, 2 * kRows);
  EXPECT_EQ(Rows(), Showing(Items(11, 10)));
  Move(Repeat('d', 9));  // from row 2 past row 10, onto a row not fetched yet
  EXPECT_EQ(row_texts_read_, 2 * kRows + 1);
  EXPECT_EQ(Rows(), Showing(Items(12, 10)));
}

// Browse.tmp holds one entry per row fetched, in key order, each linking
// back to the one before: back link, record position, length, text.
TEST_F(LookupPagesTest, CacheEntriesLinkBackAndHoldTheRecordPositions) {
  MakeItems(kItems, ItemTexts(25));
  std::vector<int32_t> positions;
  for (uint32_t id = 1; id <= 11; ++id) {
    ASSERT_EQ(ReadByKey(kItems, 0, testing::ItemId(id), 0), 0);
    positions.push_back(RecordPosition(kItems, 0));
    ASSERT_NE(positions.back(), 0);
  }
  Open();
  Move(Repeat('d', 10) + "<ur");  // one row fetched beyond the first page
  auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
  };
  std::string expected;
  for (int i = 0; i < 11; ++i) {
    const std::string text = ItemTexts(i + 1).back();  // 7 characters: entries of 17 bytes
    expected += le(i == 0 ? 0 : static_cast<uint32_t>(1 + 17 * (i - 1)), 4);
    expected += le(static_cast<uint32_t>(positions[static_cast<size_t>(i)]), 4);
    expected += le(static_cast<uint32_t>(text.size()), 2) + text;
  }
  EXPECT_EQ(dir_.Read("work/Browse.tmp"), expected);
  pages_->Close();
  EXPECT_FALSE(std::filesystem::exists(BrowsePath()));
}

TEST_F(LookupPagesTest, OpeningEmptiesTheCacheLeftBefore) {
  dir_.Write("work/Browse.tmp", std::string(50, 'x'));
  MakeItems(kItems, ItemTexts(2));
  Open();
  EXPECT_EQ(dir_.Read("work/Browse.tmp").size(), 2u * 17);
  EXPECT_EQ(Rows(), Showing({1, 2}));
}

TEST_F(LookupPagesTest, AnEmptyFileGivesBlankRowsAndNoEntry) {
  MakeItems(kItems, {});
  Open();
  Move("d>ur");
  EXPECT_EQ(Rows(), Showing({}));
  EXPECT_EQ(pages_->cursor_row(), 1);
  EXPECT_EQ(pages_->current().text, "");
  EXPECT_EQ(pages_->current().record, 0);
}

TEST_F(LookupPagesTest, HeadingBlanksBecomeTheFrameAndUnderscoresBlanks) {
  MakeItems(kItems, ItemTexts(3));
  Open("Codi  Nom_de_la finca");
  EXPECT_EQ(Heading(), "\xC9"
                       "Codi\xCD\xCDNom de la\xCD"
                       "finca" +
                           std::string(kWidth - 21, '\xCD') + "\xBB");
  for (int c = kLeft; c <= kRight; ++c) EXPECT_EQ(ReadCell(kTop, c).attribute, testing::kNormalColour);
}

// Texts wider than the window: Right moves all rows and the heading 8
// columns, the corners show the arrows while there is more on that side.
TEST_F(LookupPagesTest, RightAndLeftMoveTheTextsByEightColumns) {
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    std::string text;
    for (int c = 0; c < 60; ++c) text.push_back(static_cast<char>('A' + (c + i) % 26));
    texts.push_back(text);
  }
  MakeItems(kItems, texts);
  Open("Codi  Nom");
  // The right corner tells from the start that the rows run on.
  EXPECT_EQ(Heading().front(), '\xC9');
  EXPECT_EQ(Heading().back(), '\x10');
  EXPECT_EQ(Row(2), texts[1].substr(0, kWidth));
  Move("r");
  EXPECT_EQ(pages_->column_offset(), 9);
  EXPECT_EQ(Row(1), texts[0].substr(8, kWidth));
  EXPECT_EQ(Row(3), texts[2].substr(8, kWidth));
  // "Codi  Nom" from its column 9
  EXPECT_EQ(Heading(), "\x11" "m" + std::string(kWidth - 1, '\xCD') + "\x10");
  Move("r");  // 17: the 60 characters end within the window
  EXPECT_EQ(pages_->column_offset(), 17);
  EXPECT_EQ(Row(1), texts[0].substr(16) + std::string(kWidth - 44, ' '));
  EXPECT_EQ(Heading().front(), '\x11');
  EXPECT_EQ(Heading().back(), '\xBB');
  Move("r");  // nothing more on the right
  EXPECT_EQ(pages_->column_offset(), 17);
  Move("dl");
  EXPECT_EQ(pages_->column_offset(), 9);
  EXPECT_EQ(pages_->cursor_row(), 2);
  Move("l");
  EXPECT_EQ(pages_->column_offset(), 1);
  EXPECT_EQ(Heading().front(), '\xC9');
  EXPECT_EQ(Row(1), texts[0].substr(0, kWidth));
  Move("l");
  EXPECT_EQ(pages_->column_offset(), 1);
  EXPECT_EQ(row_texts_read_, 3);
}

TEST_F(LookupPagesTest, RightDoesNothingWhenEveryRowFits) {
  MakeItems(kItems, ItemTexts(3));
  Open();
  Move("r");
  EXPECT_EQ(pages_->column_offset(), 1);
  EXPECT_EQ(Heading().back(), '\xBB');
  EXPECT_EQ(Row(1), "Item 01" + std::string(kWidth - 7, ' '));
}

// A key typed while rows are fetched is read there: Esc ends the fetching
// with the rows fetched so far, any other key is dropped.
TEST_F(LookupPagesTest, KeysTypedWhileFetchingAreDroppedButEscStops) {
  MakeItems(kItems, ItemTexts(25));
  console_->PushKey('x');
  console_->PushKey(key::kDown);
  Open();
  EXPECT_EQ(console_->Pending(), 0u);
  EXPECT_EQ(Rows(), Showing(Items(1, 10)));
  EXPECT_EQ(pages_->cursor_row(), 1);
}

TEST_F(LookupPagesTest, EscTypedWhileFetchingEndsTheList) {
  MakeItems(kItems, ItemTexts(25));
  for (int i = 0; i < 3; ++i) console_->Push(ConsoleEvent{});  // no key after items 1 to 3
  console_->PushKey(key::kEsc);                               // read after item 4
  Open();
  EXPECT_EQ(Rows(), Showing(Items(1, 4)));
  Move(Repeat('d', 6) + ">");
  EXPECT_EQ(pages_->cursor_row(), 4);
  EXPECT_EQ(pages_->current().text, "Item 04");
  EXPECT_EQ(row_texts_read_, 4);
}

// Key 1 is the item's text: the list starts at the start key and ends past
// the keys that begin with the range prefix.
TEST_F(LookupPagesTest, StartKeyAndRangePrefixBoundTheList) {
  MakeItems(kItems, {"Cherry", "Apple", "Berry", "Banana", "Date"});
  Open("", 1, "B", "B");
  EXPECT_EQ(Rows(), std::vector<std::string>({"Banana", "Berry", "", "", "", "", "", "", "", ""}));
  pages_->Close();
  CloseWindow();
  Open("", 1, "Bz");
  EXPECT_EQ(Rows(), std::vector<std::string>({"Cherry", "Date", "", "", "", "", "", "", "", ""}));
}

// A list without a file shows what Browse.tmp holds and reads no record;
// bytes there that are no entry end it.
TEST_F(LookupPagesTest, AListWithoutAFileShowsTheCache) {
  std::string cache;
  cache += std::string("\0\0\0\0\x07\0\0\0\x03\0", 10) + "One";
  cache += std::string("\x01\0\0\0\x09\0\0\0\x03\0", 10) + "Two";
  cache += std::string("\x0E\0\0\0\x00\0\0\0\x00\0", 10);  // a text of length 0
  dir_.Write("work/Browse.tmp", cache);
  OpenWindow(kTop, kLeft, kBottom, kRight);
  LookupSource source{0, 0, "", "", [this] { return RowText(kItems); }};
  pages_ = std::make_unique<LookupPages>(std::move(source), kRows, kWidth, "");
  pages_->Open(BrowsePath());
  Move("dd");
  EXPECT_EQ(Rows(), std::vector<std::string>({"One", "Two", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(pages_->current().text, "Two");
  EXPECT_EQ(pages_->current().record, 9);
  EXPECT_EQ(row_texts_read_, 0);
}

}  // namespace
}  // namespace qav
