// Plain files by suite path (see suite_path.h): text files read line by line
// and written with CR LF line ends, binary files read and written at any
// position, and the few questions asked of the file system. Every handle
// closes itself.
//
// WORK FILES (WinPush.tmp, qavprint.tmp, Browse.tmp, QAVCALC.TMP: whatever a
// program keeps in the work or terminal folder, which other users of the
// machine may be able to write to) are opened ONLY through
// BinaryFile::OpenWorkFile or WholeFileWriter. Both refuse a symbolic link
// standing in the file's place, so a link planted there never makes the
// program read or write the file it points to.
#ifndef QAV_PLATFORM_FILES_H_
#define QAV_PLATFORM_FILES_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qav {

bool FileExists(std::string_view path);
// -1 when the file cannot be examined.
int64_t FileSize(std::string_view path);
bool DeleteFile(std::string_view path);

// Reads lines ending in CR LF, LF or the end of the file; the line ends are
// not part of the lines. Lines longer than the limit are cut there (the rest
// of the line is skipped), so a huge or binary file cannot exhaust memory.
// The file is read in blocks and the line feeds found in them, so a print
// file of millions of lines reads at the speed of the disk; going back to a
// line still in the block costs nothing.
class TextFileReader {
 public:
  static constexpr size_t kMaxLine = 64 * 1024;
  static constexpr size_t kBlock = 256 * 1024;  // four times the longest line kept

  // False when the path is not a regular file that can be read.
  bool Open(std::string_view path);
  bool IsOpen() const { return file_ != nullptr; }
  // False at the end of the file or on a read error.
  bool ReadLine(std::string* line);
  // The next line where it stands, valid until the next call, and where it
  // begins in the file; false at the end of the file or on a read error.
  bool Next(std::string_view* line, int64_t* offset);
  // Where the next line begins (-1 when not open), and back to such a place,
  // so that a part of a file can be read again without keeping it.
  int64_t Tell() const;
  bool Seek(int64_t offset);
  void Close();

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Reads on into the block after what is still unread; false when nothing
  // more came.
  bool Fill();
  // A line longer than the limit: its kept part, the rest skipped.
  std::string_view LongLine();

  std::unique_ptr<std::FILE, Closer> file_;
  std::vector<char> block_;
  int64_t block_offset_ = 0;  // where block_[0] stands in the file
  size_t begin_ = 0;          // the unread part of the block: [begin_, end_)
  size_t end_ = 0;
  std::string long_line_;
};

// Writes lines, each ended by CR LF.
class TextFileWriter {
 public:
  // Creates or empties the file (or appends to it).
  bool Open(std::string_view path, bool append = false);
  bool IsOpen() const { return file_ != nullptr; }
  bool WriteLine(std::string_view line);
  // Hands what was written so far to the system; false when any of it was lost.
  bool Flush();
  bool Write(std::string_view text);
  // Flushes and closes; false when anything written was lost.
  bool Close();
  ~TextFileWriter() { Close(); }

 private:
  friend class WholeFileWriter;
  // Writes to a stream already open.
  void Adopt(std::FILE* file);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// A work file of text lines that is seen whole or not at all: the lines go
// to a new file in the path's folder, which Commit renames into place, so
// two writers never mix their lines and a reader never meets half a file.
// The new file is created afresh (never through a link), and the rename
// replaces whatever stands at the path, a symbolic link included, without
// writing through it. What is not committed is removed. Where the system
// can create a file without a name (Linux), the new file gets its name
// beside the path only at Commit, so a writer killed half-way through a
// report leaves nothing behind; elsewhere it has that name from the start.
class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  ~WholeFileWriter() { Discard(); }

  // Drops any file not committed and starts the new one.
  bool Open(std::string_view path);
  bool IsOpen() const { return writer_.IsOpen(); }
  bool WriteLine(std::string_view line) { return writer_.WriteLine(line); }
  bool Write(std::string_view text) { return writer_.Write(text); }
  // Closes the new file and puts it in place of the path; false, with the
  // path left as it was, when anything written was lost or the rename failed.
  bool Commit();
  // Closes and removes the new file; the path is left as it was.
  void Discard();

 private:
  TextFileWriter writer_;
  std::string host_path_;
  std::string new_path_;  // host path of the file being written; empty when none
  int unnamed_fd_ = -1;   // the file being written while it has no name (writer_ owns it)
};

class BinaryFile {
 public:
  enum Mode { kRead, kReadWrite, kCreate };  // kCreate empties or creates

  bool Open(std::string_view path, Mode mode);
  // As Open, for a work file (see above): false when a symbolic link stands
  // in the file's place.
  bool OpenWorkFile(std::string_view path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // Reads up to `size` bytes at offset into *out (resized to what was read).
  bool ReadAt(int64_t offset, size_t size, std::string* out);
  bool WriteAt(int64_t offset, std::string_view bytes);
  int64_t Size() const;
  bool Truncate(int64_t size);
  void Close();
  ~BinaryFile() { Close(); }

 private:
  bool OpenWith(std::string_view path, Mode mode, int extra_flags);

  int fd_ = -1;
};

// Reads a whole file (at most `limit` bytes); false when it cannot be read.
bool ReadWholeFile(std::string_view path, std::string* out, size_t limit = 64 << 20);

}  // namespace qav

#endif  // QAV_PLATFORM_FILES_H_
