// The SQLite record files as files: what is refused at the path, Create's
// modes, what survives closing and a writer killed in the middle of its
// work.
#include "recman/sqlite_storage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "child_process.h"
#include "data/record_file.h"
#include "platform/files.h"
#include "recman/status.h"
#include "recman_test_files.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::Channel;
using testing::ChildProcess;
using testing::Person;
using testing::RawCall;

class SqliteStorageTest : public ::testing::Test {
 protected:
  // Calls the record manager with kOpReset after each test, so every test starts from that reset
  // state whatever the previous one left open.
  void TearDown() override {
    RecordManagerCall(kOpReset, nullptr, nullptr, nullptr, nullptr, 0, 0);
  }

  // A closed file of `count` people.
  std::string MakeFile(const std::string& name, int count) {
    // The path is built by plain concatenation, so dir_.path() is taken to end in a separator; the
    // other tests build paths the same way.
    const std::string path = dir_.path() + name;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(RecordFile::Create(path, testing::PeopleDefinition()), kRmOk);
    RecordFile file;
    EXPECT_EQ(file.Open(path), kRmOk);
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) {
      char name_field[16];
      // For i = 7 this gives "n00007", six characters plus the terminator, well inside the 16-byte
      // buffer.
      std::snprintf(name_field, sizeof name_field, "n%05d", i);
      // Each person gets id i and amount i * 7; for example, i = 3 gives amount 21.
      records.push_back(Person{static_cast<uint16_t>(i), name_field, static_cast<uint32_t>(i * 7),
                               "ab"}.Record());
    }
    EXPECT_EQ(file.InsertAll(records), kRmOk);
    return path;
  }

  // sqlite3_open creates the file when it is missing. sqlite3_exec runs each statement in sql in
  // turn, so one string can build and fill a table.
  void MakeSqlite(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  testing::TempDir dir_;
};

TEST_F(SqliteStorageTest, RefusesWhatIsNotARecordFileAndLeavesItAlone) {
  const std::string empty = dir_.Write("empty.dat", "");
  const std::string text = dir_.Write("text.dat", "RECEIPTS 2024\r\n0001;12.50\r\n");
  const std::string foreign = dir_.path() + "foreign.dat";
  // A valid SQLite database that carries no application id and has none of the record file's
  // tables.
  MakeSqlite(foreign, "CREATE TABLE receipts (number TEXT); INSERT INTO receipts VALUES ('1');");
  const std::string marked = dir_.path() + "marked.dat";
  // Carries the right application id but a definition table of the wrong shape, so Open must not
  // accept a file on the id alone.
  MakeSqlite(marked, ("PRAGMA application_id = " + std::to_string(SqliteStorage::kApplicationId) +
                      "; CREATE TABLE definition (other BLOB);")
                         .c_str());
  std::string header_damaged = MakeFile("header.dat", 10);
  {
    BinaryFile file;
    ASSERT_TRUE(file.Open(header_damaged, BinaryFile::kReadWrite));
    // Overwrites the 16-byte SQLite header string at the start of an otherwise good record file.
    ASSERT_TRUE(file.WriteAt(0, "NOT A DATABASE!!"));
  }
  // Every case must be refused with kRmNotARecordFile. The whole file is compared before and
  // after, so Open may not change a single byte of what it refuses.
  for (const std::string& path : {empty, text, foreign, marked, header_damaged}) {
    std::string before;
    ASSERT_TRUE(ReadWholeFile(path, &before));
    RecordFile file;
    EXPECT_EQ(file.Open(path), kRmNotARecordFile) << path;
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, &after));
    EXPECT_EQ(after, before) << path;
  }
  RecordFile file;
  EXPECT_EQ(file.Open(dir_.path()), kRmNotARecordFile);  // a folder
}

TEST_F(SqliteStorageTest, DamageInsideTheFileGivesAStatus) {
  const std::string path = MakeFile("damaged.dat", 3000);
  {
    BinaryFile file;
    ASSERT_TRUE(file.Open(path, BinaryFile::kReadWrite));
    // Needs a size above 32768. The midpoint then lies past 16384, and the 16384-byte block of
    // 0xFF ends before the file does.
    ASSERT_GT(file.Size(), 4 * 4096 * 2);
    ASSERT_TRUE(file.WriteAt(file.Size() / 2, std::string(4 * 4096, '\xFF')));
  }
  RecordFile file;
  const int16_t opened = file.Open(path);
  // The damage may already be noticed at Open. If so, refusing the file is the whole check.
  ASSERT_TRUE(opened == kRmOk || opened == kRmNotARecordFile) << opened;
  if (opened != kRmOk) return;
  bool damage_reported = false;
  // Walks each of keys 0 to 2. The cap of 4000 steps is above the 3000 records, so a walk that
  // never ends fails the test instead of hanging it.
  for (int key = 0; key < 3; ++key) {
    std::string record;
    int16_t status = file.Read(kOpGetFirst, key, {}, &record);
    for (int steps = 0; status == kRmOk && steps < 4000; ++steps) {
      status = file.Read(kOpGetNext, key, {}, &record);
    }
    EXPECT_TRUE(status == kRmEndOfFile || status == kRmNotARecordFile) << status;
    damage_reported |= status == kRmNotARecordFile;
  }
  EXPECT_TRUE(damage_reported);
}

TEST_F(SqliteStorageTest, CreateKeepsOrReplacesWhole) {
  const std::string path = MakeFile("people.dat", 5);
  FileDefinition other;
  other.record_length = 8;
  other.AddKey({{1, 8}});
  // Without replace, the existing file is kept untouched; the count of 5 below shows its records
  // survive.
  EXPECT_EQ(RecordFile::Create(path, other), kRmFileExists);
  RecordFile file;
  uint32_t count = 0;
  ASSERT_EQ(file.Open(path), kRmOk);
  ASSERT_EQ(file.Count(&count), kRmOk);
  EXPECT_EQ(count, 5u);
  // Replacing is refused while this RecordFile still holds the file open.
  EXPECT_EQ(RecordFile::Create(path, other, /*replace=*/true), kRmFileInUse);  // still open
  ASSERT_EQ(file.Close(), kRmOk);

  // Once the file is closed, replace gives an empty file with the new definition: record length 8
  // and no records.
  ASSERT_EQ(RecordFile::Create(path, other, /*replace=*/true), kRmOk);
  ASSERT_EQ(file.Open(path), kRmOk);
  ASSERT_EQ(file.Count(&count), kRmOk);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file.definition().record_length, 8);
  ASSERT_EQ(file.Close(), kRmOk);

  EXPECT_EQ(RecordFile::Create(dir_.path() + "no/such/folder.dat", other), kRmCannotCreate);
  // Bad creation data make no file at all.
  RawCall c;
  const std::string missing = dir_.path() + "bad.dat";
  // Drives the raw call with 1536 bytes of spaces as creation data. The path is sent
  // NUL-terminated, and its length counts the NUL.
  EXPECT_EQ(c.Do(kOpCreate, kCreateNew, std::string(1536, ' '), 1536, missing + '\0',
                 static_cast<int16_t>(missing.size() + 1)),
            kRmInvalidRecordLength);
  EXPECT_FALSE(FileExists(missing));
  // No entry whose name contains ".new" may remain, so a failed create leaves no side file behind
  // either.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().string().find(".new"), std::string::npos) << entry.path();
  }
}

TEST_F(SqliteStorageTest, RecordsAndPositionsOutliveClosing) {
  const std::string path = MakeFile("people.dat", 50);
  uint32_t position = 0;
  {
    RecordFile file;
    std::string record;
    ASSERT_EQ(file.Open(path), kRmOk);
    // The two-byte key 0x21, 0x00 finds the person whose id is 0x21 (33). Its position is kept
    // past the close of this file.
    ASSERT_EQ(file.Read(kOpGetEqual, 0, std::string("\x21\0", 2), &record), kRmOk);
    ASSERT_EQ(file.Position(&position), kRmOk);
  }
  RecordFile file;
  std::string record;
  ASSERT_EQ(file.Open(path), kRmOk);
  // Reading at the saved position with key 1 also sets the place for the next read. Names "n%05d"
  // sort in id order, so the next record by key 1 is id 0x22.
  ASSERT_EQ(file.ReadAt(position, 1, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 0x21);
  ASSERT_EQ(file.Read(kOpGetNext, 1, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 0x22);
}

// A walk gives the rows Scan gives from the same starting point, one at a
// time, whatever other reads come in between, and stays at its end.
TEST_F(SqliteStorageTest, AWalkGivesWhatAScanGives) {
  const std::string path = dir_.path() + "ties.dat";
  ASSERT_EQ(RecordFile::Create(path, testing::PeopleDefinition()), kRmOk);
  {
    RecordFile file;
    ASSERT_EQ(file.Open(path), kRmOk);
    std::vector<std::string> records;
    for (uint16_t id = 0; id < 40; ++id) {
      // Amount is id % 4, so each amount from 0 to 3 is shared by ten people, giving key 2 many
      // ties.
      records.push_back(Person{id, "x", static_cast<uint32_t>(id % 4), "ab"}.Record());
    }
    ASSERT_EQ(file.InsertAll(records), kRmOk);
  }
  SqliteStorage storage;
  std::unique_ptr<StoredFile> file;
  ASSERT_EQ(storage.Open(path, /*exclusive=*/false, &file), kRmOk);
  std::vector<StoredRow> all;
  ASSERT_EQ(file->Scan(2, true, nullptr, 0, 100, &all), kRmOk);
  // Sorted forward by key 2, rows 0–9 have amount 0 and rows 10–19 amount 1, so all[20] is the
  // first row with amount 2.
  const std::string two = all[20].collation;  // amount 2: ids 2, 6, 10 ...
  EXPECT_EQ(file->OpenWalk(2, true, &two, 0), kRmInvalidOperation);  // no snapshot

  ASSERT_EQ(file->BeginSnapshot(), kRmOk);
  struct Start {
    bool forward;
    bool from_value;
    int64_t position;
  } const starts[] = {
      {true, false, 0},      {false, false, 0},
      {true, true, 0},       {true, true, all[22].position},  {true, true, kMaxPosition},
      {false, true, 1},      {false, true, all[22].position}, {false, true, kMaxPosition + 1},
  };
  // Scan with a limit of 100, above the 40 rows, gives the full expected order for each start. The
  // walk must match it row by row.
  for (const Start& start : starts) {
    const std::string* from = start.from_value ? &two : nullptr;
    std::vector<StoredRow> expected;
    ASSERT_EQ(file->Scan(2, start.forward, from, start.position, 100, &expected), kRmOk);
    ASSERT_EQ(file->OpenWalk(2, start.forward, from, start.position), kRmOk);
    std::vector<uint32_t> walked, scanned;
    RowView row;
    int16_t status;
    while ((status = file->NextInWalk(&row)) == kRmOk) {
      walked.push_back(row.position);
      EXPECT_EQ(row.data, expected[walked.size() - 1].data);
      EXPECT_EQ(row.collation, expected[walked.size() - 1].collation);
      // Other reads between two steps leave the walk where it is.
      std::vector<StoredRow> other;
      // A backward scan of three rows and a Fetch of the current row run between steps. The walk's
      // next row must not change because of them.
      ASSERT_EQ(file->Scan(2, !start.forward, &two, 5, 3, &other), kRmOk);
      StoredRow fetched;
      ASSERT_EQ(file->Fetch(2, row.position, &fetched), kRmOk);
    }
    EXPECT_EQ(status, kRmEndOfFile);
    // After reaching its end, the walk keeps reporting kRmEndOfFile instead of starting over.
    EXPECT_EQ(file->NextInWalk(&row), kRmEndOfFile);  // not again from the start
    for (const StoredRow& r : expected) scanned.push_back(r.position);
    EXPECT_EQ(walked, scanned) << start.forward << start.from_value << start.position;
  }
  // Ending the snapshot closes the walk.
  ASSERT_EQ(file->OpenWalk(0, true, nullptr, 0), kRmOk);
  ASSERT_EQ(file->EndSnapshot(), kRmOk);
  RowView row;
  EXPECT_EQ(file->NextInWalk(&row), kRmEndOfFile);
  EXPECT_EQ(file->OpenWalk(0, true, nullptr, 0), kRmInvalidOperation);
}

TEST_F(SqliteStorageTest, WriterKilledAmidInsertsLosesNothingItReported) {
  const std::string path = MakeFile("people.dat", 0);
  // The child inserts ids 0, 1, 2 and so on, and sends 'i' only after an Insert has returned
  // kRmOk.
  ChildProcess writer([&](const Channel& parent) {
    RecordFile file;
    if (file.Open(path) != kRmOk) return 1;
    for (uint16_t id = 0;; ++id) {
      char name[16];
      std::snprintf(name, sizeof name, "w%05u", id);
      if (file.Insert(Person{id, name, id, "ok"}.Record()) != kRmOk) return 2;
      parent.Send('i');
    }
  });
  ASSERT_TRUE(writer.started());
  constexpr int kReported = 60;
  for (int i = 0; i < kReported; ++i) ASSERT_EQ(writer.Receive(), 'i');
  writer.Kill();  // most likely in the middle of the next Insert
  // Wait reports a child ended by a signal as the negative signal number.
  EXPECT_EQ(writer.Wait(), -SIGKILL);

  RecordFile file;
  ASSERT_EQ(file.Open(path), kRmOk);
  uint32_t count = 0;
  ASSERT_EQ(file.Count(&count), kRmOk);
  // Each of the 60 reported inserts must be there. One more may also be present if the kill came
  // after a commit but before its 'i' was sent.
  EXPECT_GE(count, static_cast<uint32_t>(kReported));
  uint32_t walked = 0;
  std::string record;
  int16_t status = file.Read(kOpGetFirst, 0, {}, &record);
  // Walking key 0 must give ids 0 up to count − 1 with no gap. Bytes 2 to 7 of each record hold
  // its name; id 7, for example, has "w00007".
  for (; status == kRmOk; status = file.Read(kOpGetNext, 0, {}, &record)) {
    char name[16];
    std::snprintf(name, sizeof name, "w%05u", walked);
    ASSERT_EQ(Person::IdOf(record), walked);
    ASSERT_EQ(record.substr(2, 6), name);
    ++walked;
  }
  EXPECT_EQ(status, kRmEndOfFile);
  EXPECT_EQ(walked, count);
  // After the killed writer, the file must still take new inserts.
  EXPECT_EQ(file.Insert(Person{60000, "after ", 0, ""}.Record()), kRmOk);
}

}  // namespace
}  // namespace qav
