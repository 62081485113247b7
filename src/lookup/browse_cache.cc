/*
 * Keeps lookup rows in an append-only file whose entry positions are byte offsets plus one, so
 * position 1 is offset 0. Open derives `end_` from the file's size, Append writes each new entry
 * at `end_` and moves `end_` past it, and Read checks every header against `end_` before trusting
 * it. Remove closes and deletes the file and resets `end_` to 1.
 */
#include "lookup/browse_cache.h"

#include <algorithm>
#include <limits>

#include "platform/bytes.h"

namespace qav {
namespace {

// Positions are int32_t, so Append refuses any entry that would carry `end_` past this.
constexpr int64_t kLastPosition = std::numeric_limits<int32_t>::max();
// Row texts are seldom longer than this (the property list's are 35).
constexpr int64_t kUsualRowText = 118;

}  // namespace

bool BrowseCache::Open(std::string_view path, bool empty) {
  Remove();
  const bool open = empty ? file_.OpenWorkFile(path, BinaryFile::kCreate)
                          : file_.OpenWorkFile(path, BinaryFile::kReadWrite) ||
                                file_.OpenWorkFile(path, BinaryFile::kCreate);
  if (!open) return false;
  path_ = std::string(path);
  const int64_t size = file_.Size();
  // A 30-byte file gives `end_` 31; a negative size is treated as an empty file.
  end_ = static_cast<int32_t>(size < 0 ? 1 : std::min(size + 1, kLastPosition));
  return true;
}

bool BrowseCache::Read(int32_t position, CacheEntry* entry) {
  // Fails when not even a whole header fits before `end_`.
  if (position < 1 || int64_t{position} + kCacheHeaderSize > end_) return false;
  // One read takes the header and a text of the usual length with it.
  const int64_t offset = int64_t{position} - 1;
  std::string bytes;
  const size_t first = static_cast<size_t>(
      std::min<int64_t>(kCacheHeaderSize + kUsualRowText, end_ - position));
  if (!file_.ReadAt(offset, first, &bytes) || bytes.size() != first) return false;
  const char* header = bytes.data();
  const auto back = static_cast<int32_t>(ReadLittleEndian32(header));
  const auto length = static_cast<int16_t>(ReadLittleEndian16(header + 8));
  // A back link strictly below its own position makes every walk back end at 0 rather than loop.
  if (back < 0 || back >= position || length < 1 ||
      int64_t{position} + kCacheHeaderSize + length > end_) {
    return false;
  }
  std::string text = bytes.substr(kCacheHeaderSize);
  if (text.size() < static_cast<size_t>(length)) {
    std::string rest;
    const size_t missing = static_cast<size_t>(length) - text.size();
    if (!file_.ReadAt(offset + static_cast<int64_t>(bytes.size()), missing, &rest) ||
        rest.size() != missing) {
      return false;
    }
    text += rest;
  }
  text.resize(static_cast<size_t>(length));
  entry->back = back;
  entry->record = static_cast<int32_t>(ReadLittleEndian32(header + 4));
  entry->text = std::move(text);
  return true;
}

int32_t BrowseCache::Append(int32_t back, int32_t record, std::string_view text) {
  text = text.substr(0, kMaxRowText);
  if (text.empty() || int64_t{end_} + kCacheHeaderSize + static_cast<int64_t>(text.size()) >
                          kLastPosition) {
    return 0;
  }
  std::string bytes;
  AppendLittleEndian32(static_cast<uint32_t>(back), &bytes);
  AppendLittleEndian32(static_cast<uint32_t>(record), &bytes);
  AppendLittleEndian16(static_cast<uint16_t>(text.size()), &bytes);
  bytes.append(text);
  // `end_` minus 1 is the byte offset just past the last entry.
  if (!file_.WriteAt(end_ - 1, bytes)) {
    file_.Truncate(end_ - 1);  // no half entry stays behind the last whole one
    return 0;
  }
  const int32_t position = end_;
  end_ += static_cast<int32_t>(bytes.size());
  return position;
}

void BrowseCache::Remove() {
  if (path_.empty()) return;
  file_.Close();
  DeleteFile(path_);
  path_.clear();
  end_ = 1;
}

}  // namespace qav
