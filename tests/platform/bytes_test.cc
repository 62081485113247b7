/*
 * Checks the little-endian byte helpers for 32- and 16-bit values. Each case's value and bytes
 * must agree three ways: reading the bytes, writing into a pre-filled buffer, and appending after
 * a prefix. A last test checks that reads and writes at an offset touch only their own bytes.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qav {
namespace {

TEST(BytesTest, ThirtyTwoBitsBothWays) {
  struct Case {
    uint32_t value;
    std::string bytes;
  } cases[] = {
      {0, std::string(4, '\0')},
      {1, std::string("\x01\0\0\0", 4)},
      {0x12345678, "\x78\x56\x34\x12"},
      {0x80000000, std::string("\0\0\0\x80", 4)},  // the high bit stays unsigned
      {0xFFFFFFFF, "\xFF\xFF\xFF\xFF"},
      {0x00FF00FF, std::string("\xFF\0\xFF\0", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLittleEndian32(c.bytes.data()), c.value) << c.value;
    // The buffer starts as '?' so that any byte the write misses shows up as a leftover '?'.
    std::string written(4, '?');
    WriteLittleEndian32(c.value, written.data());
    EXPECT_EQ(written, c.bytes) << c.value;
    // The "ab" prefix shows that the append adds to the end rather than replacing the string.
    std::string appended = "ab";
    AppendLittleEndian32(c.value, &appended);
    EXPECT_EQ(appended, "ab" + c.bytes) << c.value;
  }
}

TEST(BytesTest, SixteenBitsBothWays) {
  struct Case {
    uint16_t value;
    std::string bytes;
  } cases[] = {
      {0, std::string(2, '\0')},
      {0x1234, "\x34\x12"},
      {0x8000, std::string("\0\x80", 2)},
      {0xFFFF, "\xFF\xFF"},
      {0x00FF, std::string("\xFF\0", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLittleEndian16(c.bytes.data()), c.value) << c.value;
    std::string written(2, '?');
    WriteLittleEndian16(c.value, written.data());
    EXPECT_EQ(written, c.bytes) << c.value;
    std::string appended = "x";
    AppendLittleEndian16(c.value, &appended);
    EXPECT_EQ(appended, "x" + c.bytes) << c.value;
  }
}

TEST(BytesTest, ReadsOnlyItsOwnBytes) {
  const unsigned char buffer[] = {0xAA, 0x01, 0x02, 0x03, 0x04, 0xBB};
  // The bytes from offset 1 are 01 02 03 04, least significant first, giving 0x04030201; the 0xAA
  // before them must not leak in.
  EXPECT_EQ(ReadLittleEndian32(buffer + 1), 0x04030201u);
  // From offset 4 the bytes are 0x04 then 0xBB, so the value is 0xBB04.
  EXPECT_EQ(ReadLittleEndian16(buffer + 4), 0xBB04u);
  unsigned char out[6] = {0, 0, 0, 0, 0, 0};
  WriteLittleEndian32(0xDDCCBBAA, out + 1);
  const unsigned char expected[] = {0, 0xAA, 0xBB, 0xCC, 0xDD, 0};
  // The zeros on both sides of the four written bytes must survive, and the value lands least
  // significant byte first.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

}  // namespace
}  // namespace qav
