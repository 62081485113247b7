/*
 * Tests the packing of digit text into bytes (PackDigits), the reverse (UnpackDigits), the number
 * read from packed bytes (PackedNumber), that packed bytes sort like the numbers they hold, and
 * PackCode, which packs dot-separated groups of fixed width. Expected bytes are fixed values
 * compared byte for byte.
 */
#include "util/packed_digits.h"

#include <gtest/gtest.h>

namespace qav {
namespace {

// Two characters go into each byte, so the byte count is half the text length rounded up: '123'
// takes two bytes and '' none.
TEST(PackedDigitsTest, Pack) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"0101", "\x81\x81"},
      {"20240403", "\x94\x98\x84\x83"},
      {" 5", "\x85"},
      {"05", "\x85"},
      {"123", "\x8C\x9E"},
      {"", ""},
      {"  ", "\x80"},
      {"1 2", "\x8A\x94"},     // an inner blank is 0
      {"a9", "\x89"},          // other characters count 0
      {"99", "\xE3"},
      {"12  ", "\x80\x8C"},    // right-aligned in its width
  };
  for (const Case& c : cases) EXPECT_EQ(PackDigits(c.text), c.bytes) << "'" << c.text << "'";
}

TEST(PackedDigitsTest, Unpack) {
  EXPECT_EQ(UnpackDigits("\x94\x98\x84\x83"), "20240403");
  // Any byte, packed or not, unpacks to two characters, so the result is always twice as long as
  // the input.
  EXPECT_EQ(UnpackDigits(" "), "32");
  EXPECT_EQ(UnpackDigits(std::string(4, '\x80')), "00000000");
  EXPECT_EQ(UnpackDigits("\xFF\x7F"), "2727");
  EXPECT_EQ(UnpackDigits(""), "");
  // Every four-digit text must survive packing and unpacking unchanged.
  for (int n = 0; n < 10000; ++n) {
    char text[12];
    std::snprintf(text, sizeof text, "%04d", n);
    EXPECT_EQ(UnpackDigits(PackDigits(text)), text);
  }
}

// Only the first 9 bytes, 18 digits, are read, so the result fits int64; empty input gives 0.
TEST(PackedDigitsTest, PackedNumber) {
  struct Case {
    std::string packed;
    int64_t number;
  } cases[] = {
      {"", 0},
      {"\x94\x98\x84\x83", 20240403},
      {"\x80\x81", 1},
      {"\xFF\x7F", 2727},  // as UnpackDigits reads them
      {std::string(9, '\xE3'), 999999999999999999},
      {std::string(10, '\xE3'), 999999999999999999},  // the first 9 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(PackedNumber(c.packed), c.number) << c.number;
  for (int n = 0; n < 10000; n += 7) {
    char text[12];
    std::snprintf(text, sizeof text, "%04d", n);
    EXPECT_EQ(PackedNumber(PackDigits(text)), n);
  }
}

// Each four-digit number must pack to bytes that compare as less than those of the next number.
TEST(PackedDigitsTest, PackedFormSortsNumerically) {
  for (int n = 0; n < 9999; ++n) {
    char a[12], b[12];
    std::snprintf(a, sizeof a, "%04d", n);
    std::snprintf(b, sizeof b, "%04d", n + 1);
    ASSERT_LT(PackDigits(a), PackDigits(b)) << n;
  }
}

// Each group between dots is right-aligned and zero-padded in its width, and longer groups are cut
// from the left.
TEST(PackedDigitsTest, PackCode) {
  struct Case {
    std::string text;
    std::string digits;
  } cases[] = {
      {"5", "0005"},
      {"0999", "0999"},
      {"123", "0123"},
      {"123456", "123456"},
      {"12.34", "00120034"},
      {"123456.7890", "1234567890"},
      {"12.", "0012"},           // a trailing empty group is not taken
      {"12. ", "0012"},
      {"1..2", "000100000002"},  // an inner empty group is 0
      {"12345", "2345"},         // cut to the group's width
      {"  7", "0007"},
      {"x", "0000"},
      {"-3", "0003"},
      {"", ""},
      {"1234567.8", "45670008"},     // 9 characters: the first group is 4 wide
      {"1234567.890", "2345670890"}, // 11 characters, one ".": 6 wide, cut
  };
  for (const Case& c : cases) {
    std::string expected = c.digits;
    // Unpacked text always has an even length, so an odd expected length gets the trailing 0 the
    // packing adds.
    if (expected.size() % 2) expected += "0";
    EXPECT_EQ(UnpackDigits(PackCode(c.text)), expected) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace qav
