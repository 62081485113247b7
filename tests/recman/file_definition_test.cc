/*
 * Tests EncodeFileDefinition and ParseFileDefinition, which turn a FileDefinition into bytes and
 * back; a FileDefinition holds a record length, a page size, keys made of segments and an optional
 * alternate collating table. The bytes are a 16-byte header with little-endian 16-bit record
 * length, page size and key count and a 32-bit record count at offset 6. Then come 16 bytes per
 * segment and a 265-byte alternate block. Parsing reads only as far as the encoding goes, so
 * trailing blank fill is ignored. Each kind of bad header or segment maps to its own status.
 */
#include "recman/file_definition.h"

#include <gtest/gtest.h>

#include "recman/status.h"

namespace qav {
namespace {

std::array<uint8_t, 256> UpperCaseTable() {
  std::array<uint8_t, 256> table;
  // Maps a to z onto A to Z by subtracting 32 and leaves every other byte as it is.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return table;
}

// Key 0 has two segments, bytes 1-2 binary and bytes 3-8; key 1 has one alternate segment of bytes
// 9-18 and allows duplicates. Positions count from 1, so the last byte of a segment is position
// plus length minus one.
FileDefinition Sample() {
  FileDefinition definition;
  definition.record_length = 40;
  definition.page_size = 2048;
  definition.AddKey({{1, 2, kSegmentBinary}, {3, 6, 0}})
      .AddKey({{9, 10, kSegmentAlternate}}, /*duplicates=*/true)
      .SetAlternate(UpperCaseTable(), "UPPER");
  return definition;
}

// Reads a little-endian 16-bit value, low byte first.
uint16_t At16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

TEST(FileDefinitionTest, LayoutOfEveryField) {
  const std::string bytes = EncodeFileDefinition(Sample(), 0x01020304);
  // The 16-byte header, 3 segments at 16 bytes each, then 1 signature byte, 8 name bytes and a
  // 256-byte table.
  ASSERT_EQ(bytes.size(), 16u + 3 * 16 + 265);
  EXPECT_EQ(At16(bytes, 0), 40);
  EXPECT_EQ(At16(bytes, 2), 2048);
  EXPECT_EQ(At16(bytes, 4), 2);
  EXPECT_EQ(bytes.substr(6, 4), "\x04\x03\x02\x01");
  struct Expected {
    uint16_t position, length, flags;
  } const segments[] = {{1, 2, kSegmentBinary | kSegmentContinues},
                        {3, 6, 0},
                        {9, 10, kSegmentAlternate | kSegmentDuplicates}};
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = 16 + 16 * i;
    EXPECT_EQ(At16(bytes, at), segments[i].position) << i;
    EXPECT_EQ(At16(bytes, at + 2), segments[i].length) << i;
    EXPECT_EQ(At16(bytes, at + 4), segments[i].flags) << i;
  }
  const size_t alternate = 16 + 3 * 16;
  EXPECT_EQ(static_cast<uint8_t>(bytes[alternate]), FileDefinition::kAlternateSignature);
  // The table name is padded with blanks to eight bytes.
  EXPECT_EQ(bytes.substr(alternate + 1, 8), "UPPER   ");
  // The table starts 9 bytes into the block and is indexed by byte value, so entry 'q' holds 'Q'.
  EXPECT_EQ(bytes[alternate + 9 + 'q'], 'Q');
}

TEST(FileDefinitionTest, ParsesWhatItEncodesAndIgnoresTheRestOfTheBuffer) {
  const FileDefinition original = Sample();
  std::string bytes = EncodeFileDefinition(original, 77);
  bytes.resize(1536, ' ');  // as a caller's blank-filled buffer comes
  FileDefinition parsed;
  uint32_t record_count = 0;
  ASSERT_EQ(ParseFileDefinition(bytes, &parsed, &record_count), kRmOk);
  EXPECT_EQ(record_count, 77u);  // as Stat answers
  EXPECT_EQ(parsed.keys.size(), 2u);
  // 2 + 6 bytes over the key's two segments.
  EXPECT_EQ(parsed.keys[0].Length(), 8);
  EXPECT_FALSE(parsed.keys[0].duplicates);
  EXPECT_TRUE(parsed.keys[1].duplicates);
  // Re-encoding the parsed definition gives the same bytes as the original, so no field is lost on
  // the way.
  EXPECT_EQ(EncodeFileDefinition(parsed), EncodeFileDefinition(original));
}

TEST(FileDefinitionTest, RefusesBadCreationData) {
  const std::string good = EncodeFileDefinition(Sample());
  auto with16 = [&](size_t offset, uint16_t value) {
    std::string bytes = good;
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  FileDefinition long_key;
  long_key.record_length = 600;
  // 200 + 56 = 256 bytes, one past the 255-byte limit on a key.
  long_key.AddKey({{1, 200}, {201, 56}});
  FileDefinition plain;
  plain.record_length = 10;
  plain.AddKey({{1, 4}});
  struct Case {
    const char* what;
    std::string bytes;
    int16_t status;
  } const cases[] = {
      {"empty", "", kRmInvalidKeyDefinition},
      {"blanks, as from a missing definition file", std::string(1536, ' '),
       kRmInvalidRecordLength},
      {"record length 0", with16(0, 0), kRmInvalidRecordLength},
      {"record length too big", with16(0, 4097), kRmInvalidRecordLength},
      {"page size 0", with16(2, 0), kRmInvalidPageSize},
      {"page size not a multiple of 512", with16(2, 1000), kRmInvalidPageSize},
      {"no keys", with16(4, 0), kRmInvalidKeyCount},
      {"too many keys", with16(4, 25), kRmInvalidKeyCount},
      {"more keys than segments given", with16(4, 3).substr(0, 16 + 48),
       kRmInvalidKeyDefinition},
      {"segment position 0", with16(16, 0), kRmInvalidKeyDefinition},
      {"segment past the record", with16(16 + 32, 32), kRmInvalidKeyDefinition},
      {"segment length 0", with16(18, 0), kRmInvalidKeyDefinition},
      {"unknown flag", with16(20, kSegmentBinary | kSegmentContinues | 64),
       kRmInvalidKeyDefinition},
      {"duplicates on one segment of a key only",
       with16(20, kSegmentBinary | kSegmentContinues | kSegmentDuplicates),
       kRmInvalidKeyDefinition},
      {"alternate table cut short", good.substr(0, good.size() - 1), kRmInvalidKeyDefinition},
      {"key longer than 255 bytes", EncodeFileDefinition(long_key), kRmInvalidKeyDefinition},
      {"segment cut short", EncodeFileDefinition(plain).substr(0, 30), kRmInvalidKeyDefinition},
  };
  for (const Case& c : cases) {
    FileDefinition parsed;
    EXPECT_EQ(ParseFileDefinition(c.bytes, &parsed), c.status) << c.what;
  }
  FileDefinition parsed;
  // A definition without an alternate table is accepted with no table block.
  EXPECT_EQ(ParseFileDefinition(EncodeFileDefinition(plain), &parsed), kRmOk);
}

}  // namespace
}  // namespace qav
