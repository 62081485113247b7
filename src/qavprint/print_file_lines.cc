#include "qavprint/print_file_lines.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/files.h"
#include "platform/suite_path.h"

namespace qav {
namespace {

constexpr size_t kMaxLine = TextFileReader::kMaxLine;
// A block has room to read on after the longest line kept, whose end is
// still to be found.
static_assert(PrintFileLines::kBlock > kMaxLine);

// The part of a line that is kept: its first kMaxLine bytes, less a final
// carriage return.
std::string_view Kept(std::string_view line) {
  line = line.substr(0, kMaxLine);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool PrintFileLines::Open(std::string_view path) {
  Close();
  const std::string host = HostPath(path);
  struct stat st;
  // Folders and devices are no print files.
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  file_.reset(std::fopen(host.c_str(), "rb"));
  if (!file_) return false;
  // The blocks are read straight into the buffer, past stdio's own.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  buffer_.resize(kBlock);
  return true;
}

void PrintFileLines::Close() {
  file_.reset();
  buffer_offset_ = 0;
  begin_ = end_ = 0;
}

bool PrintFileLines::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    buffer_offset_ += static_cast<int64_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const size_t read = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
  end_ += read;
  return read > 0;
}

std::string_view PrintFileLines::LongLine() {
  long_line_.assign(buffer_.data() + begin_, kMaxLine);
  for (;;) {
    const char* data = buffer_.data();
    const void* feed = std::memchr(data + begin_, '\n', end_ - begin_);
    if (feed != nullptr) {
      begin_ = static_cast<const char*>(feed) - data + 1;
      break;
    }
    begin_ = end_;
    if (!Fill()) break;
  }
  return Kept(long_line_);
}

bool PrintFileLines::Next(std::string_view* line, int64_t* offset) {
  if (!file_) return false;
  size_t scanned = 0;  // bytes of the unread part known to hold no line feed
  for (;;) {
    const char* data = buffer_.data();
    const void* feed = std::memchr(data + begin_ + scanned, '\n', end_ - begin_ - scanned);
    if (feed != nullptr) {
      const size_t at = static_cast<const char*>(feed) - data;
      *offset = buffer_offset_ + static_cast<int64_t>(begin_);
      *line = Kept(std::string_view(data + begin_, at - begin_));
      begin_ = at + 1;
      return true;
    }
    scanned = end_ - begin_;
    if (scanned > kMaxLine) {
      *offset = buffer_offset_ + static_cast<int64_t>(begin_);
      *line = LongLine();
      return true;
    }
    if (!Fill()) {
      if (begin_ == end_) return false;
      // The last line, without a line feed.
      *offset = buffer_offset_ + static_cast<int64_t>(begin_);
      *line = Kept(std::string_view(buffer_.data() + begin_, end_ - begin_));
      begin_ = end_;
      return true;
    }
  }
}

bool PrintFileLines::Seek(int64_t offset) {
  if (!file_ || offset < 0) return false;
  if (offset >= buffer_offset_ && offset <= buffer_offset_ + static_cast<int64_t>(end_)) {
    begin_ = static_cast<size_t>(offset - buffer_offset_);
    return true;
  }
  if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  buffer_offset_ = offset;
  begin_ = end_ = 0;
  return true;
}

}  // namespace qav
