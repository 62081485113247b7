/*
 * Converts between a FileDefinition and its binary layout. ParseFileDefinition checks the header,
 * then reads each key's segment entries up to the first one without the continues flag, then reads
 * the alternate sequence if any segment asked for it. EncodeFileDefinition writes the same layout
 * back, working out the duplicates and continues flags from the key structure. Parsed segments
 * keep only the binary and alternate bits, so those two structural flags are never held twice.
 */
#include "recman/file_definition.h"

#include <algorithm>

#include "platform/bytes.h"
#include "recman/status.h"

namespace qav {
namespace {

// The header and each segment entry are 16 bytes. The alternate block is a signature byte, an
// 8-byte name and a 256-byte table: 265 bytes.
constexpr size_t kEntrySize = 16;
constexpr size_t kAlternateSize = 1 + 8 + 256;
// A segment carrying any bit outside these is refused.
constexpr uint16_t kKnownFlags =
    kSegmentDuplicates | kSegmentBinary | kSegmentContinues | kSegmentAlternate;

uint16_t Get16(std::string_view data, size_t offset) {
  return ReadLittleEndian16(data.data() + offset);
}

void Put16(std::string* out, size_t offset, uint16_t value) {
  WriteLittleEndian16(value, out->data() + offset);
}

}  // namespace

int KeyDefinition::Length() const {
  int length = 0;
  for (const KeySegment& segment : segments) length += segment.length;
  return length;
}

FileDefinition& FileDefinition::AddKey(std::vector<KeySegment> segments, bool duplicates) {
  keys.push_back(KeyDefinition{std::move(segments), duplicates});
  return *this;
}

FileDefinition& FileDefinition::SetAlternate(const std::array<uint8_t, 256>& table,
                                             std::string_view name) {
  alternate_table = table;
  // A longer name is cut to 8 bytes and a shorter one is blank-filled, so "ABC" is stored as "ABC"
  // followed by five blanks.
  alternate_name = std::string(name.substr(0, 8));
  alternate_name.resize(8, ' ');
  return *this;
}

// True as soon as any segment of any key carries the alternate flag. This alone decides whether
// the alternate block is encoded.
bool FileDefinition::UsesAlternate() const {
  for (const KeyDefinition& key : keys) {
    for (const KeySegment& segment : key.segments) {
      if (segment.flags & kSegmentAlternate) return true;
    }
  }
  return false;
}

int16_t ParseFileDefinition(std::string_view data, FileDefinition* definition,
                            uint32_t* record_count) {
  // The 16-byte header also holds the record count at +6 to +9, which is read at the end.
  if (data.size() < kEntrySize) return kRmInvalidKeyDefinition;
  FileDefinition result;
  result.record_length = Get16(data, 0);
  result.page_size = Get16(data, 2);
  const int key_count = Get16(data, 4);
  if (result.record_length < 1 || result.record_length > FileDefinition::kMaxRecordLength) {
    return kRmInvalidRecordLength;
  }
  // For example, 1024 is accepted, while 1000 and 0 are refused.
  if (result.page_size == 0 || result.page_size % 512 != 0) return kRmInvalidPageSize;
  if (key_count < 1 || key_count > FileDefinition::kMaxKeys) return kRmInvalidKeyCount;

  size_t offset = kEntrySize;
  int segment_count = 0;
  bool uses_alternate = false;
  // segment_count runs across all keys, so the limit of 64 holds for the whole file, not per key.
  for (int k = 0; k < key_count; ++k) {
    KeyDefinition key;
    bool continues = true;
    while (continues) {
      if (++segment_count > FileDefinition::kMaxSegments) return kRmInvalidKeyDefinition;
      // The whole 16-byte entry must lie inside the data.
      if (data.size() < offset + kEntrySize) return kRmInvalidKeyDefinition;
      const KeySegment segment{Get16(data, offset), Get16(data, offset + 2),
                               Get16(data, offset + 4)};
      offset += kEntrySize;
      if (segment.flags & ~kKnownFlags) return kRmInvalidKeyDefinition;
      // Positions count from 1, so the last byte is position + length - 1. With a record length of
      // 100, position 95 and length 6 end at 100 and are accepted; length 7 ends at 101 and is
      // refused.
      if (segment.length == 0 || segment.position == 0 ||
          segment.position + segment.length - 1 > result.record_length) {
        return kRmInvalidKeyDefinition;
      }
      // The first segment sets the key's duplicates flag; any later segment that disagrees refuses
      // the definition.
      const bool duplicates = segment.flags & kSegmentDuplicates;
      if (key.segments.empty()) {
        key.duplicates = duplicates;
      } else if (key.duplicates != duplicates) {
        return kRmInvalidKeyDefinition;
      }
      continues = segment.flags & kSegmentContinues;
      uses_alternate |= (segment.flags & kSegmentAlternate) != 0;
      // Duplicates is moved into key.duplicates, and continues is implied by segment order, so
      // only binary and alternate stay on the segment.
      key.segments.push_back(KeySegment{segment.position, segment.length,
                                        static_cast<uint16_t>(segment.flags &
                                                              (kSegmentBinary | kSegmentAlternate))});
    }
    // The sum of the segment lengths, checked once the key's last segment is read.
    if (key.Length() > FileDefinition::kMaxKeyLength) return kRmInvalidKeyDefinition;
    result.keys.push_back(std::move(key));
  }
  // Without an alternate segment, the defaults stay: signature 0xAC, a blank name and an all-zero
  // table.
  if (uses_alternate) {
    if (data.size() < offset + kAlternateSize) return kRmInvalidKeyDefinition;
    // The signature byte is kept as given, not compared with kAlternateSignature.
    result.alternate_signature = static_cast<uint8_t>(data[offset]);
    result.alternate_name = std::string(data.substr(offset + 1, 8));
    for (int i = 0; i < 256; ++i) {
      result.alternate_table[i] = static_cast<uint8_t>(data[offset + 9 + i]);
    }
  }
  *definition = std::move(result);
  // The caller's definition is replaced only once every check has passed, so a refused layout
  // leaves both outputs as they were.
  if (record_count != nullptr) *record_count = ReadLittleEndian32(data.data() + 6);
  return kRmOk;
}

std::string EncodeFileDefinition(const FileDefinition& definition, uint32_t record_count) {
  size_t segments = 0;
  for (const KeyDefinition& key : definition.keys) segments += key.segments.size();
  const bool alternate = definition.UsesAlternate();
  // The buffer is zero-filled, so the reserved bytes come out as zero. For example, two keys of
  // one and two segments without the alternate block give 16 × 4 = 64 bytes.
  std::string out(kEntrySize * (1 + segments) + (alternate ? kAlternateSize : 0), '\0');
  Put16(&out, 0, definition.record_length);
  Put16(&out, 2, definition.page_size);
  Put16(&out, 4, static_cast<uint16_t>(definition.keys.size()));
  WriteLittleEndian32(record_count, out.data() + 6);
  size_t offset = kEntrySize;
  for (const KeyDefinition& key : definition.keys) {
    for (size_t s = 0; s < key.segments.size(); ++s) {
      const KeySegment& segment = key.segments[s];
      uint16_t flags = segment.flags & (kSegmentBinary | kSegmentAlternate);
      // Duplicates is written on every segment of the key and continues on all but the last, which
      // is what the parser requires.
      if (key.duplicates) flags |= kSegmentDuplicates;
      if (s + 1 < key.segments.size()) flags |= kSegmentContinues;
      Put16(&out, offset, segment.position);
      Put16(&out, offset + 2, segment.length);
      Put16(&out, offset + 4, flags);
      offset += kEntrySize;
    }
  }
  if (alternate) {
    out[offset] = static_cast<char>(definition.alternate_signature);
    // Cut and padded again, because alternate_name may have been set directly rather than through
    // SetAlternate.
    std::string name = definition.alternate_name.substr(0, 8);
    name.resize(8, ' ');
    out.replace(offset + 1, 8, name);
    std::copy(definition.alternate_table.begin(), definition.alternate_table.end(),
              out.begin() + static_cast<std::ptrdiff_t>(offset + 9));
  }
  return out;
}

}  // namespace qav
