/*
 * Wraps host file access for the suite, with every path passed through HostPath before use.
 * TextFileReader reads lines from a fixed block that it refills itself and reports each line's
 * byte offset, so that Seek can return to it; TextFileWriter writes through stdio and remembers
 * any failure until it is reopened. WholeFileWriter builds a replacement beside the target,
 * unnamed where the system allows it, and only Commit renames it over the target, so a failed or
 * abandoned write leaves the old file whole. BinaryFile does positioned reads and writes on a
 * descriptor.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/suite_path.h"

namespace qav {

bool FileExists(std::string_view path) {
  struct stat st;
  // Only a regular file counts; a folder at the path gives false.
  return stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSize(std::string_view path) {
  struct stat st;
  if (stat(HostPath(path).c_str(), &st) != 0) return -1;
  // Gives -1 when stat fails; unlike FileExists, any kind of file has a size here.
  return st.st_size;
}

bool DeleteFile(std::string_view path) { return unlink(HostPath(path).c_str()) == 0; }

namespace {

// A block has room to read on after the longest line kept, whose end is
// still to be found.
static_assert(TextFileReader::kBlock > TextFileReader::kMaxLine);

// The part of a line that is kept: its first kMaxLine bytes, less a final
// carriage return.
std::string_view Kept(std::string_view line) {
  line = line.substr(0, TextFileReader::kMaxLine);
  // A carriage return is dropped only when it falls within the kept bytes, so lines ending in CR
  // LF read the same as lines ending in LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool TextFileReader::Open(std::string_view path) {
  Close();
  const std::string host = HostPath(path);
  struct stat st;
  // Folders and devices are no settings, print or text files.
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  file_.reset(std::fopen(host.c_str(), "rb"));
  if (!file_) return false;
  // The blocks are read straight into block_, past stdio's own buffer.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  // The block is allocated on Open, and Close keeps its memory.
  block_.resize(kBlock);
  return true;
}

void TextFileReader::Close() {
  file_.reset();
  // Offsets start from zero again, so Tell and Seek count from the start of the next file.
  block_offset_ = 0;
  begin_ = end_ = 0;
}

bool TextFileReader::Fill() {
  // Moves the unread bytes to the front and adds what was consumed to block_offset_, so
  // block_offset_ + index stays the file offset of every byte in the block.
  if (begin_ > 0) {
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    block_offset_ += static_cast<int64_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const size_t read = std::fread(block_.data() + end_, 1, block_.size() - end_, file_.get());
  end_ += read;
  // Returns false at end of file, on a read error and when the block has no free room; Next avoids
  // the last case by calling Fill only while at most kMaxLine bytes are unread.
  return read > 0;
}

std::string_view TextFileReader::LongLine() {
  // The kept part is copied out first, because the block is overwritten while the rest of the line
  // is skipped; the returned view lies in long_line_ and lasts until the next long line.
  long_line_.assign(block_.data() + begin_, kMaxLine);
  for (;;) {
    const char* data = block_.data();
    const void* feed = std::memchr(data + begin_, '\n', end_ - begin_);
    if (feed != nullptr) {
      begin_ = static_cast<const char*>(feed) - data + 1;
      break;
    }
    begin_ = end_;
    // End of file ends the long line just as a line feed would.
    if (!Fill()) break;
  }
  return Kept(long_line_);
}

bool TextFileReader::Next(std::string_view* line, int64_t* offset) {
  if (!file_) return false;
  size_t scanned = 0;  // bytes of the unread part known to hold no line feed
  for (;;) {
    const char* data = block_.data();
    // Searches only the bytes not searched before, since Fill moves the unread part, scanned bytes
    // included, to the start of the block.
    const void* feed = std::memchr(data + begin_ + scanned, '\n', end_ - begin_ - scanned);
    if (feed != nullptr) {
      // The view points into block_ and lasts only until a later call moves or refills it; the
      // offset is where the line starts in the file, so for ab CR LF cd the offsets are 0 and then
      // 4.
      const size_t at = static_cast<const char*>(feed) - data;
      *offset = block_offset_ + static_cast<int64_t>(begin_);
      *line = Kept(std::string_view(data + begin_, at - begin_));
      begin_ = at + 1;
      return true;
    }
    scanned = end_ - begin_;
    // More than kMaxLine bytes without a line feed means the line is longer than what is kept, so
    // LongLine keeps its start and skips the rest.
    if (scanned > kMaxLine) {
      *offset = block_offset_ + static_cast<int64_t>(begin_);
      *line = LongLine();
      return true;
    }
    if (!Fill()) {
      // With nothing unread at end of file there are no more lines; after a final line feed no
      // empty line is reported.
      if (begin_ == end_) return false;
      // The last line, without a line feed.
      *offset = block_offset_ + static_cast<int64_t>(begin_);
      *line = Kept(std::string_view(block_.data() + begin_, end_ - begin_));
      begin_ = end_;
      return true;
    }
  }
}

bool TextFileReader::Seek(int64_t offset) {
  if (!file_ || offset < 0) return false;
  // A target inside the block's data, its end included, only moves begin_; any other target seeks
  // the file and empties the block, so the next Next reads from there.
  if (offset >= block_offset_ && offset <= block_offset_ + static_cast<int64_t>(end_)) {
    begin_ = static_cast<size_t>(offset - block_offset_);
    return true;
  }
  if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  block_offset_ = offset;
  begin_ = end_ = 0;
  return true;
}

bool TextFileReader::ReadLine(std::string* line) {
  std::string_view text;
  int64_t offset = 0;
  if (!Next(&text, &offset)) {
    // At the end the line is cleared, so the caller never sees the previous one again.
    line->clear();
    return false;
  }
  line->assign(text);
  return true;
}

int64_t TextFileReader::Tell() const {
  // Gives the file offset of the next unread byte, which Next reports for the next line; -1 when
  // closed.
  return file_ ? block_offset_ + static_cast<int64_t>(begin_) : -1;
}

bool TextFileWriter::Open(std::string_view path, bool append) {
  Close();
  // A new file starts without the previous file's failure.
  failed_ = false;
  // Append keeps the existing contents; otherwise the file is emptied or created.
  file_ = std::fopen(HostPath(path).c_str(), append ? "ab" : "wb");
  return file_ != nullptr;
}

void TextFileWriter::Adopt(std::FILE* file) {
  Close();
  failed_ = false;
  // The writer now owns the file, and Close will close it.
  file_ = file;
}

bool TextFileWriter::Write(std::string_view text) {
  if (!file_) return false;
  // failed_ is sticky: after one short write, every later Write returns false until Open or Adopt.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  return !failed_;
}

// Lines end in CR LF; the second write is skipped if the first one failed.
bool TextFileWriter::WriteLine(std::string_view line) { return Write(line) && Write("\r\n"); }

bool TextFileWriter::Close() {
  // Without a file, Close reports the last file's outcome, so a second Close repeats it.
  if (!file_) return !failed_;
  // fclose runs even after a failed flush, so the FILE is always released.
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool TextFileWriter::Flush() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

namespace {

// The folder a host path lies in.
std::string FolderOf(const std::string& host_path) {
  // For example, /d/f gives /d, /f gives /, and a bare f gives the current folder.
  const size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Gives the new file a name beside the path that no other writer uses; one
// left behind by a crash is passed over, never reused. `make` creates the
// file under the name it is given, failing with EEXIST when that is taken.
template <typename Make>
bool NameNewFile(const std::string& host_path, Make make, std::string* name) {
  // Shared by all calls and only ever increased, so each attempt in the process tries a name not
  // tried before; the process id keeps the names of different processes apart, as in
  // data.new-4321-7.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        host_path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    if (make(candidate)) {
      *name = std::move(candidate);
      return true;
    }
    // Any failure other than a taken name ends the search, so make must leave errno set when it
    // fails.
    if (errno != EEXIST) return false;
  }
  return false;
}

// A file without a name is named through its descriptor's entry in /proc.
bool CanNameUnnamedFiles() {
  // Checked once per process.
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

bool WholeFileWriter::Open(std::string_view path) {
  Discard();
  host_path_ = HostPath(path);
  int fd = -1;
  if (CanNameUnnamedFiles()) {
    // An unnamed file in the target's folder appears under no name until Commit links it; if it is
    // closed without a link, it is gone.
    fd = ::open(FolderOf(host_path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  const bool unnamed = fd >= 0;
  // Without unnamed files, a uniquely named file is created beside the target; O_EXCL refuses any
  // name already taken, links included.
  if (!unnamed && !NameNewFile(
                      host_path_,
                      [&](const std::string& name) {
                        fd = ::open(name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                        return fd >= 0;
                      },
                      &new_path_)) {
    return false;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    Discard();
    return false;
  }
  // Kept only to link the file later; writer_ owns the descriptor through the FILE and closes it.
  if (unnamed) unnamed_fd_ = fd;
  writer_.Adopt(file);
  return true;
}

bool WholeFileWriter::Commit() {
  if (!writer_.IsOpen()) return false;
  if (unnamed_fd_ >= 0) {
    // The link never goes through a file or link standing at the name: one
    // there is EEXIST, and another name is taken.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(unnamed_fd_);
    // Flushed first, so the buffered bytes are in the file before it gets a name.
    const bool named =
        writer_.Flush() &&
        NameNewFile(
            host_path_,
            [&](const std::string& name) {
              return linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(),
                            AT_SYMLINK_FOLLOW) == 0;
            },
            &new_path_);
    unnamed_fd_ = -1;
    if (!named) {
      Discard();
      return false;
    }
  }
  const bool written = writer_.Close();
  // rename replaces the target in one step, so readers see either the old file or the new one
  // whole; after a failed close or rename the new file is removed and the target is left
  // untouched.
  if (!written || std::rename(new_path_.c_str(), host_path_.c_str()) != 0) {
    Discard();
    return false;
  }
  // Cleared so that a later Discard or Open has no file to remove.
  new_path_.clear();
  return true;
}

void WholeFileWriter::Discard() {
  writer_.Close();
  unnamed_fd_ = -1;
  // An unnamed file that was never linked vanishes when writer_ closes it; a named one is
  // unlinked.
  if (!new_path_.empty()) ::unlink(new_path_.c_str());
  new_path_.clear();
}

bool BinaryFile::OpenWith(std::string_view path, Mode mode, int extra_flags) {
  Close();
  int flags = O_RDONLY;
  if (mode == kReadWrite) flags = O_RDWR;
  // kCreate empties an existing file.
  if (mode == kCreate) flags = O_RDWR | O_CREAT | O_TRUNC;
  fd_ = ::open(HostPath(path).c_str(), flags | extra_flags | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool BinaryFile::Open(std::string_view path, Mode mode) { return OpenWith(path, mode, 0); }

bool BinaryFile::OpenWorkFile(std::string_view path, Mode mode) {
  // A symbolic link at the path makes the open fail instead of opening the link's target.
  return OpenWith(path, mode, O_NOFOLLOW);
}

bool BinaryFile::ReadAt(int64_t offset, size_t size, std::string* out) {
  // out is sized first so that pread can write into it; on every exit it is cut down to the bytes
  // actually read.
  out->assign(size, '\0');
  if (fd_ < 0 || offset < 0) {
    out->clear();
    return false;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, out->data() + done, size - done, offset + done);
    if (n < 0) {
      out->resize(done);
      return false;
    }
    // End of file: a read past it is short but still succeeds, so 20 bytes at offset 90 of a
    // 100-byte file give 10 bytes and true.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out->resize(done);
  return true;
}

bool BinaryFile::WriteAt(int64_t offset, std::string_view bytes) {
  if (fd_ < 0 || offset < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
    // A failure can leave the bytes before it already written.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int64_t BinaryFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool BinaryFile::Truncate(int64_t size) { return fd_ >= 0 && ftruncate(fd_, size) == 0; }

void BinaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ReadWholeFile(std::string_view path, std::string* out, size_t limit) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::kRead)) return false;
  const int64_t size = file.Size();
  if (size < 0) return false;
  // Reads at most limit bytes: a 5000-byte file with a limit of 4096 gives its first 4096 bytes
  // and true.
  return file.ReadAt(0, std::min<size_t>(static_cast<size_t>(size), limit), out);
}

}  // namespace qav
