/*
 * Tests BrowseCache, which appends entries to one file and reads them back by offset. Each entry
 * is a 10-byte little-endian header (4-byte back link, 4-byte record, 2-byte length) followed by
 * its text. Offsets start at 1, and Append returns 0 for an entry it does not write. Read rejects
 * any header or text that does not fit the file and leaves the output entry untouched. Destroying
 * the cache deletes the file, and a symlink in its place makes Open fail.
 */
#include "lookup/browse_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace qav {
namespace {

// Builds the header bytes low byte first, in the same order the cache writes them. Negative values
// keep their two's-complement bytes.
std::string Header(int32_t back, int32_t record, int16_t length) {
  std::string h;
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(static_cast<uint32_t>(back) >> (8 * i)));
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(static_cast<uint32_t>(record) >> (8 * i)));
  for (int i = 0; i < 2; ++i) h.push_back(static_cast<char>(static_cast<uint16_t>(length) >> (8 * i)));
  return h;
}

class BrowseCacheTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.path() + "Browse.tmp"; }
  testing::TempDir dir_;
};

TEST_F(BrowseCacheTest, AppendsEntriesInTheFileLayoutAndReadsThemBack) {
  BrowseCache cache;
  ASSERT_TRUE(cache.Open(Path(), /*empty=*/true));
  EXPECT_EQ(cache.Append(0, 7, "ABC"), 1);
  EXPECT_EQ(cache.Append(1, 70000, "\x82t\xE9"), 14);
  // The first entry starts at 1 and is 10 + 3 = 13 bytes long, so the second starts at 14 and ends
  // at 27.
  EXPECT_EQ(cache.end(), 27);
  EXPECT_EQ(dir_.Read("Browse.tmp"), Header(0, 7, 3) + "ABC" + Header(1, 70000, 3) + "\x82t\xE9");
  CacheEntry entry;
  ASSERT_TRUE(cache.Read(14, &entry));
  EXPECT_EQ(entry.back, 1);
  EXPECT_EQ(entry.record, 70000);
  EXPECT_EQ(entry.text, "\x82t\xE9");
  EXPECT_EQ(entry.After(14), 27);
  ASSERT_TRUE(cache.Read(1, &entry));
  EXPECT_EQ(entry.text, "ABC");
  EXPECT_FALSE(cache.Read(27, &entry));  // the end
  // Offset 0 is never an entry, because offsets start at 1.
  EXPECT_FALSE(cache.Read(0, &entry));
  cache.Remove();
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(BrowseCacheTest, OpeningEmptyDropsWhatWasThereAndOtherwiseKeepsIt) {
  dir_.Write("Browse.tmp", Header(0, 5, 2) + "Hi");
  {
    BrowseCache cache;
    ASSERT_TRUE(cache.Open(Path(), /*empty=*/false));
    // The existing 12 bytes are kept, so the end is 1 + 12 = 13.
    EXPECT_EQ(cache.end(), 13);
    CacheEntry entry;
    ASSERT_TRUE(cache.Read(1, &entry));
    EXPECT_EQ(entry.text, "Hi");
    EXPECT_EQ(entry.record, 5);
  }  // closing deletes it
  EXPECT_FALSE(std::filesystem::exists(Path()));
  dir_.Write("Browse.tmp", Header(0, 5, 2) + "Hi");
  BrowseCache cache;
  ASSERT_TRUE(cache.Open(Path(), /*empty=*/true));
  EXPECT_EQ(cache.end(), 1);
  EXPECT_EQ(dir_.Read("Browse.tmp"), "");
}

// The file is not trusted: bytes that do not hold an entry are no entry.
TEST_F(BrowseCacheTest, BytesThatHoldNoEntryAreNotRead) {
  struct Case {
    const char* what;
    std::string second;  // the bytes after a good first entry at 1 (13 bytes)
  };
  const Case cases[] = {
      {"length 0", Header(1, 2, 0)},
      {"negative length", Header(1, 2, -5) + "abcde"},
      {"text past the end", Header(1, 2, 9) + "abc"},
      {"header cut short", Header(1, 2, 3).substr(0, 7)},
      {"back link after the entry", Header(14, 2, 1) + "x"},
      {"back link negative", Header(-1, 2, 1) + "x"},
  };
  for (const Case& c : cases) {
    // Only the second entry is damaged; the first, at 1, must still read correctly in every case.
    dir_.Write("Browse.tmp", Header(0, 5, 3) + "One" + c.second);
    BrowseCache cache;
    ASSERT_TRUE(cache.Open(Path(), /*empty=*/false));
    CacheEntry entry;
    entry.text = "untouched";
    EXPECT_FALSE(cache.Read(14, &entry)) << c.what;
    EXPECT_EQ(entry.text, "untouched") << c.what;
    EXPECT_TRUE(cache.Read(1, &entry)) << c.what;
  }
}

TEST_F(BrowseCacheTest, LongTextsAreCutAndEmptyOnesRefused) {
  BrowseCache cache;
  ASSERT_TRUE(cache.Open(Path(), /*empty=*/true));
  // Empty text is refused with 0 and leaves the end unchanged.
  EXPECT_EQ(cache.Append(0, 1, ""), 0);
  EXPECT_EQ(cache.end(), 1);
  const int32_t at = cache.Append(0, 1, std::string(40000, 'x'));
  ASSERT_EQ(at, 1);
  CacheEntry entry;
  ASSERT_TRUE(cache.Read(at, &entry));
  // 40000 characters are stored cut to kMaxRowText.
  EXPECT_EQ(entry.text.size(), kMaxRowText);
}

// A link planted in the file's place is not followed: the cache holds
// nothing, writes nothing through it, and leaves it alone.
TEST_F(BrowseCacheTest, RefusesALinkInTheFilesPlace) {
  const std::string target = dir_.Write("target", "keep");
  std::filesystem::create_symlink(target, Path());
  {
    BrowseCache cache;
    EXPECT_FALSE(cache.Open(Path(), /*empty=*/true));
    EXPECT_EQ(cache.Append(0, 1, "x"), 0);
    CacheEntry entry;
    EXPECT_FALSE(cache.Read(1, &entry));
  }
  EXPECT_EQ(dir_.Read("target"), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
}

}  // namespace
}  // namespace qav
