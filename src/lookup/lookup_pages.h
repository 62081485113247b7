// The rows of one open lookup list and the moves over them. Rows are fetched
// from the record file only when first needed, one at a time in key order,
// and each is appended to Browse.tmp (browse_cache.h); moving back and
// drawing a page again read the cache. The list draws itself inside the
// current window: one row per entry, the texts from a column offset that
// moves 8 columns at a time, and the heading on the top frame line.
//
// While rows are fetched, a key typed ahead is read without waiting: Esc
// ends the fetching (the list keeps the rows fetched so far, so a long run
// of records without a row text can be stopped), any other key is dropped.
#ifndef QAV_LOOKUP_LOOKUP_PAGES_H_
#define QAV_LOOKUP_LOOKUP_PAGES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lookup/browse_cache.h"

namespace qav {

// Where the rows of a list come from.
struct LookupSource {
  // The record file, read in the order of key `key`; 0: no file, the list
  // shows what Browse.tmp already holds and fetches nothing.
  int16_t file = 0;
  int16_t key = 0;
  // The list starts at the first record whose key is greater or equal.
  std::string start_key;
  // Key bytes the listed keys begin with; the list ends at the first key
  // past them. Empty: the list runs to the end of the file.
  std::string range_prefix;
  // The row text of the record now in the file's record buffer; a blank
  // text leaves the record out of the list.
  std::function<std::string()> row_text;
};

class LookupPages {
 public:
  // `rows` and `width` (both at least 1) are the inside of the current
  // window, which is open and framed; `heading` goes on its top frame line.
  LookupPages(LookupSource source, int rows, int width, std::string heading);
  LookupPages(const LookupPages&) = delete;
  LookupPages& operator=(const LookupPages&) = delete;

  // Opens Browse.tmp at `cache_path` (emptied first for a list over a file)
  // and draws the first page and the heading, in the colour in force.
  void Open(std::string_view cache_path);

  // The moves of the list's keys. Each does nothing when it cannot move:
  // Up at the first entry, Down at the last, PageUp on the first page,
  // PageDown on the last, Left at column 1, Right with nothing hidden on the
  // right of the rows drawn so far.
  void Up();
  void Down();
  void PageUp();
  void PageDown();
  void Left();
  void Right();

  // Writes the current entry's row at its window row, in the colour in
  // force: the list shows the highlight this way and takes it off again.
  void DrawCurrentRow();

  // The entry under the highlight; an empty text when the list is empty.
  const CacheEntry& current() const { return current_; }
  int cursor_row() const { return cursor_row_; }
  int column_offset() const { return column_offset_; }

  // Closes Browse.tmp and deletes it.
  void Close() { cache_.Remove(); }

 private:
  // Reads the entry at the cache position, fetching it from the record file
  // when the position is the cache's end; on success it becomes the current
  // entry and the position moves past it. False when there is none: then
  // nothing changes but `at_last_`.
  bool NextEntry();
  // at_first_ and at_last_ for the current entry and the cache position.
  void UpdateEnds();
  // Fetches records until one with a row text is appended to the cache
  // (true, with the entry and its position) or the fetching ends (false).
  bool Fetch(CacheEntry* entry, int32_t* position);
  // The fetching ends: at the end of the file or of the range quietly, on
  // any other status with a message to the operator, since the list would
  // otherwise look complete.
  void EndFetching(int16_t status);
  bool PastRange() const;
  // Moves the current entry |n| entries (back when n < 0); how many it moved.
  int MoveEntries(int n);
  // True when an entry exists at `position`, fetching it when needed.
  bool EntryAt(int32_t position);
  // Draws the page from the cache position, then the heading; the current
  // entry stays current.
  void DrawPage();
  void DrawHeading();
  void WriteRow(int row, std::string_view text);

  LookupSource source_;
  const int rows_;
  const int width_;
  const std::string heading_;
  BrowseCache cache_;

  CacheEntry current_;
  int32_t current_position_ = 1;
  int32_t position_ = 1;  // the cache position NextEntry reads from
  int cursor_row_ = 1;
  int column_offset_ = 1;
  int max_offset_ = 0;
  int32_t top_position_ = 1;
  int32_t next_page_position_ = 0;
  int32_t last_written_ = 0;
  bool started_ = false;
  bool end_of_data_ = false;
  bool at_first_ = true;
  bool at_last_ = false;
  std::string prefix_form_;  // collation form of the range prefix
};

}  // namespace qav

#endif  // QAV_LOOKUP_LOOKUP_PAGES_H_
