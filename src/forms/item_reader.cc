/*
 * Splits definition-file content into text and number items, keeping a read position, a flag for a
 * comma just passed, and the line of the item read last. AtEnd, ReadText and ReadNumber each first
 * skip blanks and line ends, then read one item and consume the blanks and at most one comma after
 * it through SkipSeparator. SkipCommentLines is called where a record may begin and clears the
 * comma flag. Line numbers come from LineAt, which counts forward from its previous answer.
 */
#include "forms/item_reader.h"

#include <algorithm>
#include <cstdint>

#include "util/text.h"
#include "util/whole_number.h"

namespace qav {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int ItemReader::LineAt(size_t pos) {
  // A position past the end is treated as the end.
  pos = std::min(pos, content_.size());
  // Reading only moves forward: the count goes on from where the last one
  // ended, so that a file of many items is not counted again for each.
  if (pos < counted_to_) {
    // A position behind the last one counted restarts the count from the beginning.
    counted_to_ = 0;
    line_ends_counted_ = 0;
  }
  const auto from = content_.begin() + static_cast<long>(counted_to_);
  const auto to = content_.begin() + static_cast<long>(pos);
  line_ends_counted_ += static_cast<int>(std::count(from, to, '\n'));
  counted_to_ = pos;
  return 1 + line_ends_counted_;
}

void ItemReader::SkipBlanksAndLineEnds() {
  while (pos_ < content_.size() && (content_[pos_] == ' ' || IsLineEnd(content_[pos_]))) ++pos_;
}

bool ItemReader::AtEnd() {
  SkipBlanksAndLineEnds();
  item_line_ = LineAt(pos_);
  return pos_ >= content_.size();
}

// The comma flag is cleared so that a comma ending the previous record does not make an empty item
// of the next line.
void ItemReader::SkipCommentLines() {
  after_comma_ = false;
  // The rest of the current line first, when nothing but blanks is left on it.
  size_t p = pos_;
  while (p < content_.size() && content_[p] == ' ') ++p;
  // Blanks followed by a line end are stepped over here; blanks followed by text stay in place for
  // the next read.
  if (p < content_.size() && IsLineEnd(content_[p])) pos_ = p;
  while (pos_ < content_.size()) {
    size_t start = pos_;
    while (start < content_.size() && IsLineEnd(content_[start])) ++start;
    size_t first = start;
    while (first < content_.size() && content_[first] == ' ') ++first;
    if (first >= content_.size()) {
      pos_ = first;
      return;
    }
    if (IsLineEnd(content_[first])) {  // a blank line
      pos_ = first;
      continue;
    }
    if (content_[first] != '\'') {
      // The position goes back to the start of the line, before its blanks, which the next read
      // skips.
      pos_ = start;
      return;
    }
    size_t end = first;
    while (end < content_.size() && !IsLineEnd(content_[end])) ++end;
    pos_ = end;
  }
}

void ItemReader::SkipSeparator() {
  while (pos_ < content_.size() && content_[pos_] == ' ') ++pos_;
  // Only one comma is taken, so ",," leaves the second comma to be read as the end of an empty
  // item.
  after_comma_ = pos_ < content_.size() && content_[pos_] == ',';
  if (after_comma_) ++pos_;
}

bool ItemReader::EmptyItemAhead() const {
  if (!after_comma_) return false;
  size_t p = pos_;
  while (p < content_.size() && content_[p] == ' ') ++p;
  // A comma followed by only blanks up to the line end or the end of the content means an empty
  // item.
  return p >= content_.size() || IsLineEnd(content_[p]);
}

// An empty item yields an empty text and true, even at the very end of the content.
bool ItemReader::ReadText(std::string* text) {
  text->clear();
  if (EmptyItemAhead()) {
    after_comma_ = false;
    item_line_ = LineAt(pos_);
    return true;
  }
  if (AtEnd()) return false;
  if (content_[pos_] == '"') {
    const size_t close = content_.find('"', pos_ + 1);
    const size_t line_end = content_.find_first_of("\r\n", pos_ + 1);
    // A quote left open ends with its line.
    const size_t end = std::min(close, line_end);
    text->assign(content_, pos_ + 1, (end == std::string::npos ? content_.size() : end) - pos_ - 1);
    pos_ = end == std::string::npos ? content_.size() : end;
    if (pos_ < content_.size() && content_[pos_] == '"') ++pos_;
    // Whatever stands between the closing quote and the separator is dropped.
    while (pos_ < content_.size() && content_[pos_] != ',' && !IsLineEnd(content_[pos_])) ++pos_;
  } else {
    const size_t end = content_.find_first_of(",\r\n", pos_);
    text->assign(content_, pos_, (end == std::string::npos ? content_.size() : end) - pos_);
    pos_ = end == std::string::npos ? content_.size() : end;
    // Leading blanks were skipped by AtEnd; trailing blanks before the comma are cut here.
    text->resize(TrimTrailingBlanks(*text).size());
  }
  SkipSeparator();
  return true;
}

// On every failure the value is left at 0 and the item has been consumed, so reading can continue
// after reporting.
Status ItemReader::ReadNumber(int16_t* value) {
  *value = 0;
  if (EmptyItemAhead()) {
    after_comma_ = false;
    item_line_ = LineAt(pos_);
    return Status::Corruption("expected a number, found nothing");
  }
  if (AtEnd()) return Status::Corruption("the file ends where a number was expected");
  // A number stops at a blank too, so "12 ,3" reads 12, and the blank and comma are consumed by
  // SkipSeparator.
  size_t end = pos_;
  while (end < content_.size() && content_[end] != ',' && content_[end] != ' ' &&
         !IsLineEnd(content_[end])) {
    ++end;
  }
  const std::string item = content_.substr(pos_, end - pos_);
  pos_ = end;
  SkipSeparator();
  int64_t v = 0;
  switch (ReadWholeNumber(item, INT16_MIN, INT16_MAX, &v, /*plus_sign=*/true)) {
    case NumberReading::kNumber:
      *value = static_cast<int16_t>(v);
      return Status::OK();
    case NumberReading::kOutOfRange:
      // The item is cut to 20 characters in the message so that a long run of text does not flood
      // it.
      return Status::Corruption("the number " + item.substr(0, 20) + " is out of range");
    case NumberReading::kNotANumber:
      break;
  }
  return Status::Corruption("expected a number, found \"" + item.substr(0, 20) + "\"");
}

}  // namespace qav
