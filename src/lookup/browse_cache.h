// Browse.tmp in the work folder: the rows a lookup list has fetched, in the
// order they were fetched (the list's key order), so that moving back and
// drawing a page again read this file and never the record file again.
//
// Entry layout, positions counted from 1 (the first entry is at 1):
//   0  4  position of the previous entry, little-endian signed; 0 for the first
//   4  4  the record's physical position in its record file
//   8  2  n: length of the row text, little-endian signed
//  10  n  the row text (code page 850), trailing blanks removed, never empty
//
// The file is a work file (platform/files.h): a symbolic link standing in
// its place is refused, and the cache then holds nothing.
#ifndef QAV_LOOKUP_BROWSE_CACHE_H_
#define QAV_LOOKUP_BROWSE_CACHE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace qav {

constexpr int32_t kCacheHeaderSize = 10;
// The longest row text an entry can hold.
constexpr size_t kMaxRowText = 32767;

struct CacheEntry {
  int32_t back = 0;    // position of the previous entry; 0 for the first
  int32_t record = 0;  // the record's physical position; 0 when unknown
  std::string text;    // empty only for "no entry"

  // The position of the entry after this one, when this one is at `position`.
  int32_t After(int32_t position) const {
    return position + kCacheHeaderSize + static_cast<int32_t>(text.size());
  }
};

class BrowseCache {
 public:
  BrowseCache() = default;
  BrowseCache(const BrowseCache&) = delete;
  BrowseCache& operator=(const BrowseCache&) = delete;
  ~BrowseCache() { Remove(); }

  // Opens the file at `path`, created when missing; `empty` empties it
  // first. False when it cannot be opened: the cache then holds nothing and
  // takes nothing.
  bool Open(std::string_view path, bool empty);

  // The entry that begins at `position`. False, with *entry untouched, when
  // none does: at or past the end, or bytes there that do not hold an entry
  // (a text running past the end, a length below 1, a back link that does
  // not lie before the entry), since the file is not trusted to be as this
  // program left it.
  bool Read(int32_t position, CacheEntry* entry);

  // Appends an entry after the last one and returns its position; 0 when it
  // could not be written whole (the cache then stays as it was). A text
  // longer than kMaxRowText is cut to it.
  int32_t Append(int32_t back, int32_t record, std::string_view text);

  // The position after the last entry: where the next one goes.
  int32_t end() const { return end_; }

  // Closes the file and deletes it; a file that Open could not open is not
  // this cache's and is left alone.
  void Remove();

 private:
  BinaryFile file_;
  std::string path_;
  int32_t end_ = 1;
};

}  // namespace qav

#endif  // QAV_LOOKUP_BROWSE_CACHE_H_
