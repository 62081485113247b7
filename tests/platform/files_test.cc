/*
 * Tests the file helpers on real files in a temporary folder. TextFileReader reads lines with any
 * line end and reports their offsets for seeking; TextFileWriter writes CRLF line ends and reports
 * lost data on Close. BinaryFile reads and writes at any position, and its work files refuse a
 * symbolic link. WholeFileWriter replaces its target only on Commit. Block reading through Next is
 * checked against ReferenceLines, which reads by the same rule a byte at a time. Some tests use
 * POSIX calls such as symlink, fork and O_TMPFILE.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qav {
namespace {

TEST(FilesTest, TextLinesInAnyLineEnd) {
  testing::TempDir dir;
  const std::string path = dir.Write("t.ini", "one\r\ntwo\nthree\r\n\r\nlast");
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string line;
  std::vector<int64_t> starts = {reader.Tell()};
  while (reader.ReadLine(&line)) {
    lines.push_back(line);
    starts.push_back(reader.Tell());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  // Each offset is where a line starts: "one\r\n" is 5 bytes, so "two" starts at 5; "two\n" ends
  // at 9; "three\r\n" ends at 16; the blank "\r\n" ends at 18; and "last" ends at 22, the file's
  // size.
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 5, 9, 16, 18, 22}));
  // A line read again from where it began.
  ASSERT_TRUE(reader.Seek(9));
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "three");
  // A negative position is refused.
  EXPECT_FALSE(reader.Seek(-1));
  reader.Close();
  // Once closed, Tell gives -1 and Seek fails.
  EXPECT_EQ(reader.Tell(), -1);
  EXPECT_FALSE(reader.Seek(0));
}

TEST(FilesTest, HugeLinesAreCutAndFoldersAreNotTextFiles) {
  testing::TempDir dir;
  const std::string path =
      dir.Write("big", std::string(TextFileReader::kMaxLine * 2, 'x') + "\nnext\n");
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  // A line twice kMaxLine long comes back cut to kMaxLine. The rest of it is skipped, so the next
  // read gives "next", not the remainder.
  EXPECT_EQ(line.size(), TextFileReader::kMaxLine);
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(reader.ReadLine(&line));
  // Open refuses a folder and a missing path.
  EXPECT_FALSE(reader.Open(dir.path()));
  EXPECT_FALSE(reader.Open(dir.path() + "missing"));
}

TEST(FilesTest, WriterEndsLinesWithCrLf) {
  testing::TempDir dir;
  TextFileWriter writer;
  ASSERT_TRUE(writer.Open(dir.path() + "out.txt"));
  EXPECT_TRUE(writer.WriteLine("DEVICE"));
  EXPECT_TRUE(writer.WriteLine(""));
  EXPECT_TRUE(writer.Close());
  // Each line ends in CRLF, so an empty line is a bare CRLF.
  EXPECT_EQ(dir.Read("out.txt"), "DEVICE\r\n\r\n");
  // With append set, the new lines go after the existing content.
  ASSERT_TRUE(writer.Open(dir.path() + "out.txt", /*append=*/true));
  EXPECT_TRUE(writer.WriteLine("more"));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("out.txt"), "DEVICE\r\n\r\nmore\r\n");
  EXPECT_FALSE(writer.Open(dir.path() + "no\\such\\folder.txt"));
}

TEST(FilesTest, WriterReportsLostData) {
  TextFileWriter writer;
  // /dev/full opens but refuses every write. The WriteLine result is ignored here, so Close must
  // still report the lost data.
  ASSERT_TRUE(writer.Open("/dev/full"));
  writer.WriteLine(std::string(1 << 16, 'x'));
  EXPECT_FALSE(writer.Close());
}

TEST(FilesTest, BinaryAtAnyPosition) {
  testing::TempDir dir;
  const std::string path = dir.path() + "b.tmp";
  BinaryFile file;
  ASSERT_TRUE(file.Open(path, BinaryFile::kCreate));
  EXPECT_TRUE(file.WriteAt(0, "\x05\0\0\0"));
  // Writing at 10 extends the file to 13 bytes, and the gap reads back as zeros.
  EXPECT_TRUE(file.WriteAt(10, "xyz"));
  EXPECT_EQ(file.Size(), 13);
  std::string got;
  // Asking for 10 bytes from offset 8 returns the 5 bytes left before the end and still succeeds.
  EXPECT_TRUE(file.ReadAt(8, 10, &got));
  EXPECT_EQ(got, std::string("\0\0xyz", 5));
  EXPECT_TRUE(file.Truncate(4));
  EXPECT_EQ(file.Size(), 4);
  file.Close();
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(FileSize(path), 4);
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
  // A missing file has size -1.
  EXPECT_EQ(FileSize(path), -1);
  EXPECT_FALSE(file.Open(path, BinaryFile::kRead));
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting makes the comparisons independent of the order in which the folder lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesTest, WorkFilesAreNotOpenedThroughALink) {
  testing::TempDir dir;
  const std::string secret = dir.Write("secret", "keep");
  const std::string link = dir.path() + "WinPush.tmp";
  // The link carries a work file's name but points at another file.
  ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
  BinaryFile file;
  for (BinaryFile::Mode mode : {BinaryFile::kRead, BinaryFile::kReadWrite, BinaryFile::kCreate}) {
    // OpenWorkFile refuses the link in every mode, and the target's content stays as it was.
    EXPECT_FALSE(file.OpenWorkFile(link, mode)) << mode;
  }
  EXPECT_EQ(dir.Read("secret"), "keep");
  // A plain Open follows the same link, so the refusal belongs to OpenWorkFile alone.
  EXPECT_TRUE(file.Open(link, BinaryFile::kRead));  // a plain file open follows it
  // A work file that is a file of its own opens as any other.
  ASSERT_TRUE(file.OpenWorkFile(dir.path() + "Browse.tmp", BinaryFile::kCreate));
  EXPECT_TRUE(file.WriteAt(0, "x"));
  file.Close();
  ASSERT_TRUE(file.OpenWorkFile(dir.path() + "Browse.tmp", BinaryFile::kReadWrite));
  EXPECT_EQ(file.Size(), 1);
}

TEST(FilesTest, AWholeFileIsSeenWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::string path = dir.Write("qavprint.tmp", "old\r\n");
  {
    WholeFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.WriteLine("new"));
    // Until Commit, readers still see the old content.
    EXPECT_EQ(dir.Read("qavprint.tmp"), "old\r\n");  // not before it is committed
    EXPECT_TRUE(writer.Commit());
  }
  EXPECT_EQ(dir.Read("qavprint.tmp"), "new\r\n");
  // No other file is left in the folder after Commit.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"qavprint.tmp"});

  // Two writers at once: the file is one of them whole, never a mix.
  WholeFileWriter a, b;
  ASSERT_TRUE(a.Open(path));
  ASSERT_TRUE(b.Open(path));
  for (const char* line : {"1", "2", "3"}) {
    EXPECT_TRUE(a.WriteLine(std::string("a") + line));
    EXPECT_TRUE(b.WriteLine(std::string("b") + line));
  }
  // Each writer's own lines replace the file whole, and the later Commit wins.
  EXPECT_TRUE(a.Commit());
  EXPECT_EQ(dir.Read("qavprint.tmp"), "a1\r\na2\r\na3\r\n");
  EXPECT_TRUE(b.Commit());
  EXPECT_EQ(dir.Read("qavprint.tmp"), "b1\r\nb2\r\nb3\r\n");

  // Not committed: the file stays as it was and nothing is left behind.
  {
    WholeFileWriter dropped;
    // The writer is destroyed without Commit, so the target keeps its content and no extra name
    // appears.
    ASSERT_TRUE(dropped.Open(path));
    EXPECT_TRUE(dropped.WriteLine("lost"));
  }
  EXPECT_EQ(dir.Read("qavprint.tmp"), "b1\r\nb2\r\nb3\r\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"qavprint.tmp"});
}

// A report killed while it writes (the operator closing the terminal, the
// system ending it) leaves neither half a print file nor a stray new file
// in the work folder, where the system creates files without a name.
TEST(FilesTest, AWriterKilledHalfWayLeavesNothingBehind) {
  testing::TempDir dir;
  const std::string path = dir.Write("qavprint.tmp", "old\r\n");
  // The test runs only where the file system can create a file with no name (O_TMPFILE); otherwise
  // it is skipped.
  const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system makes no file without a name";
  ::close(probe);
  // The child writes many lines and then calls _exit, which runs no destructors, so the writer is
  // neither committed nor cleaned up.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WholeFileWriter writer;
    if (!writer.Open(path)) _exit(2);
    for (int i = 0; i < 10000; ++i) writer.WriteLine("a line of the report");
    _exit(0);  // as a kill would: nothing committed, nothing discarded
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // After the child ends, the file is unchanged and the folder holds no other name.
  EXPECT_EQ(dir.Read("qavprint.tmp"), "old\r\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"qavprint.tmp"});
}

TEST(FilesTest, AWholeFileReplacesALinkWithoutWritingThroughIt) {
  testing::TempDir dir;
  const std::string secret = dir.Write("secret", "keep");
  const std::string path = dir.path() + "qavprint.tmp";
  // The target path is a symbolic link to another file.
  ASSERT_EQ(symlink(secret.c_str(), path.c_str()), 0);
  WholeFileWriter writer;
  ASSERT_TRUE(writer.Open(path));
  EXPECT_TRUE(writer.WriteLine("report"));
  // Commit replaces the link itself with a regular file holding the report, and the link's target
  // keeps its content.
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(dir.Read("secret"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(dir.Read("qavprint.tmp"), "report\r\n");
  // A path that cannot be replaced (a folder) is left alone, and so is the folder.
  std::filesystem::create_directory(dir.path() + "busy.tmp");
  // Opening a writer on a folder's path succeeds, but Commit fails, leaving the folder and the
  // other names as they were.
  ASSERT_TRUE(writer.Open(dir.path() + "busy.tmp"));
  EXPECT_TRUE(writer.WriteLine("x"));
  EXPECT_FALSE(writer.Commit());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "busy.tmp"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"busy.tmp", "qavprint.tmp", "secret"}));
  // Open fails when the parent folder does not exist.
  EXPECT_FALSE(writer.Open(dir.path() + "missing/qavprint.tmp"));
}

constexpr size_t kMax = TextFileReader::kMaxLine;

// One line with the offset where it starts; the defaulted == lets two vectors of lines be
// compared.
struct Line {
  int64_t offset;
  std::string text;
  bool operator==(const Line&) const = default;
};

// The lines read a character at a time, with where each begins: the
// reader's rule at its plainest, against which the blocks are checked.
std::vector<Line> ReferenceLines(const std::string& path) {
  std::vector<Line> lines;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return lines;
  for (;;) {
    // The position taken before each line's first byte is the line's offset.
    const int64_t offset = ftello(file);
    std::string text;
    bool any = false;
    int c;
    while ((c = getc(file)) != EOF) {
      any = true;
      if (c == '\n') break;
      // Bytes past kMax are dropped but still read up to the newline, so the next line starts
      // after it.
      if (text.size() < kMax) text.push_back(static_cast<char>(c));
    }
    // The loop stops when no byte is read at all, so a final newline yields no extra empty line,
    // while a file without a final newline keeps its last line.
    if (!any) break;
    // Only one '\r' is removed, and only after the cut. With kMax-1 'x' and then "\r\n", the '\r'
    // is stored as byte kMax and removed, giving kMax-1 bytes. With kMax 'x', the '\r' is past the
    // limit and never stored.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({offset, text});
  }
  std::fclose(file);
  return lines;
}

std::vector<Line> BlockLines(TextFileReader* reader) {
  std::vector<Line> lines;
  std::string_view text;
  int64_t offset = 0;
  while (reader->Next(&text, &offset)) lines.push_back({offset, std::string(text)});
  return lines;
}

// Many lines of every length up to a few hundred bytes, so that lines
// straddle the ends of the blocks, with a few longer than the limit.
std::string Sweep() {
  std::string bytes;
  // Lines are added until there are at least three blocks of bytes.
  for (int i = 0; bytes.size() < 3 * TextFileReader::kBlock; ++i) {
    // The length i * 7919 % 301 runs from 0 to 300 in a scattered order, so line ends fall at many
    // places inside the blocks.
    bytes.append(static_cast<size_t>(i * 7919 % 301), static_cast<char>('a' + i % 26));
    // Every fifth line ends in CRLF, the others in a bare LF.
    if (i % 5 == 0) bytes += '\r';
    if (i % 997 == 0) bytes.append(kMax + i % 3, 'L');
    bytes += '\n';
  }
  return bytes;
}

TEST(FilesTest, BlocksGiveTheLinesAndOffsetsOfACharacterAtATime) {
  const std::string x(kMax, 'x');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"crlf", "DEVICEPDF\r\nPAGE 66 \r\n 1 ,A, 1 \r\n"},
      {"no final feed", "one\r\ntwo"},
      {"blank lines and lone carriage returns", "\r\n\n\r\r\na\rb\r\r\n\r"},
      {"binary", std::string("a\0b\r\n\xff\x01\n", 8)},
      {"at the limit", x.substr(1) + "\r\n" + x + "\r\n" + x + "\n" + x + "yz\n" + "after\r\n"},
      {"long without feed", x + x + "end"},
      {"longer than a block", std::string(TextFileReader::kBlock * 2 + 3, 'w') + "\r\nnext\r\n"},
      {"sweep", Sweep()},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.Write("qavprint.tmp", c.bytes);
    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path)) << c.name;
    const std::vector<Line> expected = ReferenceLines(path);
    // Reading by blocks must give exactly the lines and offsets of the byte-at-a-time reference.
    EXPECT_TRUE(BlockLines(&reader) == expected) << c.name;

    // Back to any line, near or far: the lines from there on.
    for (size_t i = 0; i < expected.size(); i += 1 + expected.size() / 7) {
      ASSERT_TRUE(reader.Seek(expected[i].offset)) << c.name;
      std::string_view text;
      int64_t offset = -1;
      ASSERT_TRUE(reader.Next(&text, &offset)) << c.name;
      EXPECT_EQ(offset, expected[i].offset) << c.name;
      EXPECT_EQ(text, expected[i].text) << c.name << " line " << i;
      // Reading the following line as well shows that the reader carries on correctly after a
      // seek.
      if (i + 1 < expected.size()) {
        ASSERT_TRUE(reader.Next(&text, &offset)) << c.name;
        EXPECT_EQ(offset, expected[i + 1].offset) << c.name;
      }
    }
  }
}

TEST(FilesTest, TextFilesAreRegularFilesOnly) {
  testing::TempDir dir;
  TextFileReader reader;
  EXPECT_FALSE(reader.Open(dir.path() + "missing.tmp"));
  EXPECT_FALSE(reader.Open(dir.path()));
  std::string_view text;
  int64_t offset = 0;
  // After a failed Open, both Next and Seek return false.
  EXPECT_FALSE(reader.Next(&text, &offset));
  EXPECT_FALSE(reader.Seek(0));
}

}  // namespace
}  // namespace qav
