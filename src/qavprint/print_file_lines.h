// The lines of a print file, read in large blocks: what the print service
// reads a report of any size with, twice (once for where its pages begin,
// once more page by page as they are printed). A line-by-line stdio reader
// pays a library call per character and a system call per line for its
// position; this one finds the line feeds in a block of 256 KB and counts the
// positions itself.
//
// Its lines are those of TextFileReader (platform/files.h): the bytes up to
// a line feed or the end of the file, the first TextFileReader::kMaxLine of
// them kept, less a final carriage return.
#ifndef QAV_QAVPRINT_PRINT_FILE_LINES_H_
#define QAV_QAVPRINT_PRINT_FILE_LINES_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qav {

class PrintFileLines {
 public:
  static constexpr size_t kBlock = 256 * 1024;  // four times the longest line kept

  // Opens the file at the suite path: false when it is not a regular file
  // that can be read.
  bool Open(std::string_view path);
  void Close();

  // The next line and where it begins in the file; the line stays valid
  // until the next call. False at the end of the file or on a read error.
  bool Next(std::string_view* line, int64_t* offset);
  // Back (or on) to where a line begins, as Next gave it.
  bool Seek(int64_t offset);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Reads on into the buffer after what is still unread; false when nothing
  // more came.
  bool Fill();
  // A line longer than the limit: its kept part, the rest skipped.
  std::string_view LongLine();

  std::unique_ptr<std::FILE, Closer> file_;
  std::vector<char> buffer_;
  int64_t buffer_offset_ = 0;  // where buffer_[0] stands in the file
  size_t begin_ = 0;           // the unread part of the buffer: [begin_, end_)
  size_t end_ = 0;
  std::string long_line_;
};

}  // namespace qav

#endif  // QAV_QAVPRINT_PRINT_FILE_LINES_H_
