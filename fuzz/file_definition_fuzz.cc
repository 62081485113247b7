// Any bytes as the creation data of a record file (a ddf\ data definition,
// a caller's Create buffer, the layout kept in a record file), read by
// ParseFileDefinition. Aborts unless an accepted definition keeps every
// limit of the layout, encodes back to the bytes it was read from (but the
// record count and the bytes that must be zero), parses again to the same
// definition, and gives every key a value and a collation form of the key's
// length from a record of the file's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_setup.h"
#include "recman/file_definition.h"
#include "recman/key_collation.h"
#include "recman/status.h"

namespace {

constexpr size_t kEntrySize = 16;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The bytes of the layout that carry meaning: the header's first six, the
// first six of every segment entry, and the alternate collating sequence.
void CheckSameMeaning(std::string_view input, std::string_view encoded, size_t segments) {
  const size_t entries_end = kEntrySize * (1 + segments);
  Check(input.size() >= encoded.size() && encoded.size() >= entries_end);
  for (size_t at = 0; at < entries_end; at += kEntrySize) {
    Check(input.substr(at, 6) == encoded.substr(at, 6));
  }
  Check(input.substr(entries_end, encoded.size() - entries_end) == encoded.substr(entries_end));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qav::SetUpForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qav::FileDefinition definition;
  if (qav::ParseFileDefinition(input, &definition) != qav::kRmOk) return 0;

  Check(definition.record_length >= 1 &&
        definition.record_length <= qav::FileDefinition::kMaxRecordLength);
  Check(definition.page_size != 0 && definition.page_size % 512 == 0);
  Check(!definition.keys.empty() &&
        definition.keys.size() <= static_cast<size_t>(qav::FileDefinition::kMaxKeys));
  size_t segments = 0;
  for (const qav::KeyDefinition& key : definition.keys) {
    Check(!key.segments.empty());
    Check(key.Length() <= qav::FileDefinition::kMaxKeyLength);
    for (const qav::KeySegment& segment : key.segments) {
      Check(segment.position >= 1 && segment.length >= 1);
      Check(segment.position + segment.length - 1 <= definition.record_length);
      Check((segment.flags & ~(qav::kSegmentBinary | qav::kSegmentAlternate)) == 0);
      ++segments;
    }
  }
  Check(segments <= static_cast<size_t>(qav::FileDefinition::kMaxSegments));

  const std::string encoded = qav::EncodeFileDefinition(definition);
  CheckSameMeaning(input, encoded, segments);
  qav::FileDefinition again;
  Check(qav::ParseFileDefinition(encoded, &again) == qav::kRmOk);
  Check(qav::EncodeFileDefinition(again) == encoded);

  std::string record(definition.record_length, '\0');
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(data[i % size]);
  for (size_t k = 0; k < definition.keys.size(); ++k) {
    const int key = static_cast<int>(k);
    const std::string value = qav::KeyValue(definition, key, record);
    Check(value.size() == static_cast<size_t>(definition.keys[k].Length()));
    Check(qav::CollationForm(definition, key, value).size() == value.size());
  }
  return 0;
}
