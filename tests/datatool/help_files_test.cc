/*
 * Tests the help builder. BuildHelpRecords turns one UTF-8 source into 80-byte code page 850
 * records, with the ~, ^ and | mark-up changed into control bytes. BuildHelpFiles builds every
 * <topic>.txt in a source folder into <root>/AJUDA/<topic>.HLP. Errors name the file and line, and
 * all problems of all files are joined in one message. On any error nothing is written.
 */
#include "datatool/help_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qav {
namespace {

namespace fs = std::filesystem;

// Pads to 80 bytes with blanks, the length of every help record, so expected values can be written
// as plain text.
std::string Padded(std::string record) {
  record.resize(80, ' ');
  return record;
}

TEST(HelpRecordsTest, MarkUpBecomesControlCharactersAndLinesArePadded) {
  std::string records;
  ASSERT_TRUE(BuildHelpRecords("~Títol~ de l'ajuda\n^01/01/2024^ i |F1|\n\nÚltima: ç·l\n",
                               "AJUDA.txt", &records)
                  .ok());
  // Each mark-up character becomes a control byte of its own: ~ as 0x1E, ^ as 0x1F and | as 0x10.
  // Accented letters become their code page 850 bytes, and the empty line still takes a full blank
  // record.
  EXPECT_EQ(records, Padded("\x1eT\xA1tol\x1e de l'ajuda") +
                         Padded("\x1f" "01/01/2024\x1f i \x10" "F1\x10") + Padded("") +
                         Padded("\xE9ltima: \x87\xFAl"));
}

TEST(HelpRecordsTest, LineEndsByteOrderMarkAndLastLine) {
  const std::string want = Padded("a") + Padded("") + Padded("b");
  // LF and CR LF ends, a missing final line end and a leading UTF-8 byte order mark all give the
  // same three records. The last line end adds no extra record.
  for (const char* source : {"a\n\nb\n", "a\r\n\r\nb\r\n", "a\n\nb", "\xEF\xBB\xBF" "a\n\nb\n"}) {
    std::string records;
    ASSERT_TRUE(BuildHelpRecords(source, "s.txt", &records).ok()) << source;
    EXPECT_EQ(records, want) << source;
  }
}

TEST(HelpRecordsTest, TheLongestLinesThatFit) {
  const std::string a38(38, 'a'), b38(38, 'b');
  struct Case {
    std::string source;
    std::string record;
  } cases[] = {
      {std::string(76, 'x'), Padded(std::string(76, 'x'))},
      // 76 characters and four switches: exactly a record.
      {"~" + a38 + "~^" + b38 + "^", "\x1e" + a38 + "\x1e\x1f" + b38 + "\x1f"},
      // A letter of two bytes in UTF-8 is one character.
      {[] {
         std::string s;
         for (int i = 0; i < 76; ++i) s += "é";
         return s;
       }(),
       std::string(76, '\x82') + "    "},
  };
  for (const Case& c : cases) {
    std::string records;
    const Status status = BuildHelpRecords(c.source, "s.txt", &records);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(records, c.record);
  }
}

TEST(HelpRecordsTest, ProblemsAreReportedWithFileAndLine) {
  const std::string a38(38, 'a');
  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {"ok\n" + std::string(77, 'x') + "\n",
       "help.txt:2: 77 characters; a help line shows at most 76"},
      {"~" + a38 + "~^" + a38 + "^|x|", "help.txt:1: 77 characters; a help line shows at most 76"},
      {"~a~~b~~c~|" + std::string(70, 'x') + "|",
       "help.txt:1: 81 bytes with its mark-up; a help record holds 80"},
      {"a\tb", "help.txt:1: a tab; align with blanks"},
      {"x\x01y", "help.txt:1: control character U+0001"},
      {"\n\na \xE2\x86\x92 b", "help.txt:3: character U+2192 has no code page 850 code"},
      {"ab\xFF", "help.txt:1: not UTF-8 text at byte 3"},
      {"~open", "help.txt:1: ~ (emphasis) switched on and not off in the line"},
      {"^a^ ^b", "help.txt:1: ^ (input colour) switched on and not off in the line"},
      {"|a", "help.txt:1: | (reverse) switched on and not off in the line"},
      {"", "help.txt: no lines of help"},
      {std::string(80, 'x') + "\nfine\n\tx\n",
       "help.txt:1: 80 characters; a help line shows at most 76\n"
       "help.txt:3: a tab; align with blanks"},
  };
  // The character and byte limits are separate. "~a~~b~~c~|" plus 70 x's and "|" shows 73
  // characters but takes 73 + 8 switch bytes, 81. With several faults, each is told on its own
  // line. records is always emptied on failure, even when it held "old".
  for (const Case& c : cases) {
    std::string records = "old";
    const Status status = BuildHelpRecords(c.source, "help.txt", &records);
    EXPECT_FALSE(status.ok()) << c.source;
    EXPECT_EQ(status.message(), c.message);
    EXPECT_EQ(records, "");
  }
}

// Each test gets its own temporary folder. SetUp creates only the suite root, and the tests write
// their sources under src themselves.
class HelpFilesTest : public ::testing::Test {
 protected:
  std::string Sources() const { return dir_.path() + "src"; }
  std::string Root() const { return dir_.path() + "root"; }
  void SetUp() override { fs::create_directories(Root()); }
  testing::TempDir dir_;
};

TEST_F(HelpFilesTest, BuildsEveryTopicIntoTheRootsHelpFolder) {
  dir_.Write("src/KARVELOT.txt", "~Ajuda~\nF1\n");
  dir_.Write("src/ZORVANIK.txt", "General\n");
  dir_.Write("src/README.md", "not a topic\n");
  dir_.Write("src/old.txt~", "not a topic\n");
  // The stale file must be replaced by a full build of ZORVANIK.
  dir_.Write("root/AJUDA/ZORVANIK.HLP", "stale");
  std::vector<std::string> written;
  const Status status = BuildHelpFiles(Sources(), Root(), &written);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(written, (std::vector<std::string>{dir_.path() + "root/AJUDA/KARVELOT.HLP",
                                               dir_.path() + "root/AJUDA/ZORVANIK.HLP"}));
  EXPECT_EQ(dir_.Read("root/AJUDA/KARVELOT.HLP"), Padded("\x1e" "Ajuda\x1e") + Padded("F1"));
  EXPECT_EQ(dir_.Read("root/AJUDA/ZORVANIK.HLP"), Padded("General"));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(Root() + "/AJUDA")) files += entry.exists();
  // README.md and old.txt~ are not topics because their names do not end in .txt. So AJUDA ends up
  // holding just the two built files.
  EXPECT_EQ(files, 2u);
}

TEST_F(HelpFilesTest, ASourceWithAProblemStopsEveryFile) {
  dir_.Write("src/A.txt", "fine\n");
  dir_.Write("src/B.txt", "fine\n" + std::string(90, 'x') + "\n");
  dir_.Write("src/C.txt", "~open\n");
  std::vector<std::string> written;
  const Status status = BuildHelpFiles(Sources(), Root(), &written);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), Sources() + "/B.txt:2: 90 characters; a help line shows at most 76\n" +
                                  Sources() + "/C.txt:1: ~ (emphasis) switched on and not off in the line");
  EXPECT_TRUE(written.empty());
  // The output folder is not even created when any source fails.
  EXPECT_FALSE(fs::exists(Root() + "/AJUDA"));
}

TEST_F(HelpFilesTest, MissingFolders) {
  std::vector<std::string> written;
  dir_.Write("src/A.txt", "fine\n");
  // The root is checked first, before any source is read.
  Status status = BuildHelpFiles(Sources(), dir_.path() + "nowhere", &written);
  EXPECT_EQ(status.message(), "the suite root " + dir_.path() + "nowhere is not a folder");
  fs::remove_all(Sources());
  status = BuildHelpFiles(Sources(), Root(), &written);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("cannot read the folder " + Sources()), std::string::npos);
  fs::create_directories(Sources());
  status = BuildHelpFiles(Sources(), Root(), &written);
  // An existing but empty source folder is an error, not an empty build.
  EXPECT_EQ(status.message(), "no help sources (<topic>.txt) in " + Sources());
}

// The installation's own sources build, and hold the two topics the
// program opens: its own (NomMenu KARVELOT) and the general help.
TEST_F(HelpFilesTest, TheSuitesHelpSourcesBuild) {
  // The installation's help sources are found relative to this test file.
  const fs::path sources = fs::path(__FILE__).parent_path() / "../../suite/AJUDA";
  std::vector<std::string> written;
  const Status status = BuildHelpFiles(sources.string(), Root(), &written);
  ASSERT_TRUE(status.ok()) << status.message();
  for (const char* topic : {"KARVELOT", "ZORVANIK"}) {
    const std::string help = dir_.Read(std::string("root/AJUDA/") + topic + ".HLP");
    // Each built file must be a whole number of 80-byte records and more than 20 of them.
    EXPECT_GT(help.size(), 20u * 80) << topic;
    EXPECT_EQ(help.size() % 80, 0u) << topic;
  }
}

}  // namespace
}  // namespace qav
