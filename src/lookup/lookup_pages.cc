#include "lookup/lookup_pages.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "data/record_files.h"
#include "forms/key_reader.h"
#include "platform/console.h"
#include "recman/status.h"
#include "screen/colours.h"
#include "screen/message_box.h"
#include "screen/windows.h"
#include "util/text.h"

namespace qav {
namespace {

// Code page 850: the double frame's corner and line, and the arrows that
// stand in a corner when the texts run on past that side.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kLine = '\xCD';
constexpr char kMoreLeft = '\x11';   // ◄
constexpr char kMoreRight = '\x10';  // ►

// Left and Right move the texts by this many columns.
constexpr int kColumnStep = 8;

}  // namespace

LookupPages::LookupPages(LookupSource source, int rows, int width, std::string heading)
    : source_(std::move(source)), rows_(rows), width_(width), heading_(std::move(heading)) {}

void LookupPages::Open(std::string_view cache_path) {
  cache_.Open(cache_path, /*empty=*/source_.file != 0);
  end_of_data_ = source_.file == 0;
  position_ = 1;
  DrawPage();
}

bool LookupPages::PastRange() const {
  if (prefix_form_.empty()) return false;
  return CurrentKeyCollation(source_.file).substr(0, prefix_form_.size()) > prefix_form_;
}

void LookupPages::EndFetching(int16_t status) {
  end_of_data_ = true;
  if (status == kRmEndOfFile) return;
  const ColourState colours = SaveColourState();
  ShowMessageBox(12, RecordFileErrorText(source_.file, status));
  Beep();
  KeyWait();
  CloseWindow();
  RestoreColourState(colours);
}

bool LookupPages::Fetch(CacheEntry* entry, int32_t* position) {
  const int16_t file = source_.file;
  if (!started_) {
    started_ = true;
    const int16_t status = ReadByKey(file, source_.key, source_.start_key, 1);
    if (!source_.range_prefix.empty()) prefix_form_ = CollationForm(source_.range_prefix, file);
    if (status != 0) {
      EndFetching(status);
      return false;
    }
    if (PastRange()) end_of_data_ = true;
  }
  while (!end_of_data_) {
    std::string text = source_.row_text();
    if (text.size() > kMaxRowText) text.resize(kMaxRowText);
    text.resize(TrimTrailingBlanks(text).size());
    bool appended = false;
    if (!text.empty()) {
      const int32_t record = RecordPosition(file, 0);
      const int32_t at = cache_.Append(last_written_, record, text);
      if (at == 0) {  // a row the cache cannot keep could not be shown again
        end_of_data_ = true;
        return false;
      }
      *entry = CacheEntry{last_written_, record, std::move(text)};
      *position = at;
      last_written_ = at;
      appended = true;
    }
    const int16_t status = StepRecord(file, 1);
    if (status != 0) {
      EndFetching(status);
    } else if (PastRange()) {
      end_of_data_ = true;
    } else {
      const ConsoleEvent typed = PollEvent();
      if (typed.kind == EventKind::kKey && typed.KeyCode() == key::kEsc) end_of_data_ = true;
    }
    if (appended) return true;
  }
  return false;
}

bool LookupPages::NextEntry() {
  CacheEntry entry;
  int32_t at = position_;
  bool got = cache_.Read(position_, &entry);
  if (!got && position_ == cache_.end() && !end_of_data_) got = Fetch(&entry, &at);
  if (got) {
    current_ = std::move(entry);
    current_position_ = at;
    position_ = current_.After(at);
  }
  UpdateEnds();
  return got;
}

void LookupPages::UpdateEnds() {
  at_first_ = current_.back == 0;
  at_last_ = position_ >= cache_.end() && end_of_data_;
}

int LookupPages::MoveEntries(int n) {
  int moved = 0;
  for (int i = 0; i < std::abs(n); ++i) {
    const int32_t from = position_;
    if (n < 0) {
      if (at_first_) break;
      position_ = current_.back;
    }
    if (!NextEntry()) {
      position_ = from;
      UpdateEnds();
      break;
    }
    ++moved;
    if (at_last_) break;
  }
  return moved;
}

bool LookupPages::EntryAt(int32_t position) {
  CacheEntry entry;
  if (cache_.Read(position, &entry)) return true;
  if (position != cache_.end() || end_of_data_) return false;
  int32_t at = 0;
  const bool got = Fetch(&entry, &at);
  UpdateEnds();
  return got;
}

void LookupPages::DrawPage() {
  const int32_t keep = current_position_;
  top_position_ = position_;
  int drawn = 0;
  bool ended = false;
  while (drawn < rows_) {
    if (!NextEntry()) {
      ended = true;
      break;
    }
    ++drawn;
    WriteRow(drawn, current_.text);
    max_offset_ = std::max(max_offset_, static_cast<int>(current_.text.size()) - width_);
    if (at_last_) {
      ended = true;
      break;
    }
  }
  if (ended) {
    cursor_row_ = std::min(cursor_row_, std::max(drawn, 1));
    for (int row = drawn + 1; row <= rows_; ++row) WriteRow(row, "");
  }
  next_page_position_ = ended ? 0 : position_;
  // The entry current before the drawing is current again.
  position_ = keep;
  NextEntry();
  // Drawn after the rows, so that its right corner knows of every row
  // drawn so far that runs on past the window.
  DrawHeading();
}

void LookupPages::DrawHeading() {
  SetColour("+n");
  std::string line(1, column_offset_ == 1 ? kTopLeft : kMoreLeft);
  for (int i = 0; i < width_; ++i) {
    const size_t at = static_cast<size_t>(column_offset_ - 1 + i);
    const char c = at < heading_.size() ? heading_[at] : ' ';
    line.push_back(c == ' ' ? kLine : c == '_' ? ' ' : c);
  }
  const bool more_right = column_offset_ <= max_offset_ ||
                          static_cast<int>(heading_.size()) >= column_offset_ + width_;
  line.push_back(more_right ? kMoreRight : kTopRight);
  LocateInWindow(0, 0);
  WriteText(line);
  SetColour("-");
}

void LookupPages::WriteRow(int row, std::string_view text) {
  const size_t from = static_cast<size_t>(column_offset_ - 1);
  std::string shown(from < text.size() ? text.substr(from, static_cast<size_t>(width_)) : "");
  shown.resize(static_cast<size_t>(width_), ' ');
  LocateInWindow(row, 1);
  WriteText(shown);
}

void LookupPages::DrawCurrentRow() { WriteRow(cursor_row_, current_.text); }

void LookupPages::Up() {
  if (at_first_ || MoveEntries(-1) == 0) return;
  if (cursor_row_ > 1) {
    --cursor_row_;
    return;
  }
  position_ = current_position_;  // the list scrolls down by one row
  DrawPage();
}

void LookupPages::Down() {
  if (at_last_ || MoveEntries(1) == 0) return;
  if (cursor_row_ < rows_) {
    ++cursor_row_;
    return;
  }
  CacheEntry top;  // the list scrolls up by one row
  if (!cache_.Read(top_position_, &top)) return;
  position_ = top.After(top_position_);
  DrawPage();
}

void LookupPages::PageUp() {
  if (top_position_ <= 1) return;
  MoveEntries(-rows_);
  // Back a page from the top row, or to the first entry when it is nearer;
  // the highlight then moves up by the rows the page fell short.
  int32_t top = top_position_;
  int short_by = rows_;
  CacheEntry entry;
  while (short_by > 0 && cache_.Read(top, &entry) && entry.back != 0) {
    top = entry.back;
    --short_by;
  }
  if (short_by > 0) cursor_row_ = cursor_row_ > short_by ? cursor_row_ - short_by : 1;
  position_ = top;
  DrawPage();
}

void LookupPages::PageDown() {
  if (next_page_position_ <= 0) return;
  // The records after the page may all lack a row text: then this page is
  // the last one after all, rather than a blank page after it.
  if (!EntryAt(next_page_position_)) {
    next_page_position_ = 0;
    return;
  }
  MoveEntries(rows_);
  position_ = next_page_position_;
  DrawPage();
}

void LookupPages::Left() {
  if (column_offset_ <= 1) return;
  column_offset_ -= kColumnStep;
  position_ = top_position_;
  DrawPage();
}

void LookupPages::Right() {
  if (column_offset_ > max_offset_) return;
  column_offset_ += kColumnStep;
  position_ = top_position_;
  DrawPage();
}

}  // namespace qav
