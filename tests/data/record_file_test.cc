/*
 * Exercises RecordFile on a fresh people file created in a temporary folder for each test. It
 * covers batch inserts from a vector and from a record source, keyed and positional reads, opening
 * and exclusive access, and record locks between two opens of one file. Each table of cases runs
 * in order against one open file, so later rows see what earlier rows stored. TearDown closes
 * whatever the test left open through CloseAll.
 */
#include "data/record_file.h"

#include <gtest/gtest.h>

#include "recman/recman_test_files.h"
#include "recman/status.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::Person;

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() + "people.dat";
    ASSERT_EQ(RecordFile::Create(path_, testing::PeopleDefinition()), kRmOk);
  }
  void TearDown() override { EXPECT_EQ(RecordFile::CloseAll(), kRmOk); }

  testing::TempDir dir_;
  std::string path_;
};

TEST_F(RecordFileTest, InsertAllIsAllOrNothing) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  // Keys 0 to 2 are used below; key 3 is the invalid key number.
  EXPECT_EQ(file.definition().keys.size(), 3u);

  struct Case {
    const char* what;
    std::vector<std::string> records;
    int16_t status;
    size_t failed;
    uint32_t count_after;
  } const cases[] = {
      {"a duplicate inside the batch",
       {Person{1}.Record(), Person{2}.Record(), Person{1}.Record()}, kRmDuplicateKey, 2, 0},
      {"a record of the wrong length", {Person{1}.Record(), "short"}, kRmInvalidRecordLength, 1, 0},
      {"a good batch", {Person{1}.Record(), Person{2}.Record()}, kRmOk, 2, 2},
      {"a duplicate of a stored record", {Person{3}.Record(), Person{2}.Record()},
       kRmDuplicateKey, 1, 2},
      {"nothing", {}, kRmOk, 0, 2},
  };
  // The rows depend on each other: the stored-duplicate row fails on Person 2 from the good batch,
  // and its Person 3 is not kept either (the count stays 2).
  for (const Case& c : cases) {
    // Preset to 99 so that a call which never writes `failed` is caught; even the empty batch must
    // set it to 0.
    size_t failed = 99;
    EXPECT_EQ(file.InsertAll(c.records, &failed), c.status) << c.what;
    EXPECT_EQ(failed, c.failed) << c.what;
    uint32_t count = 0;
    ASSERT_EQ(file.Count(&count), kRmOk);
    EXPECT_EQ(count, c.count_after) << c.what;
  }
  std::string record, key;
  ASSERT_EQ(file.Read(kOpGetLast, 0, {}, &record, &key), kRmOk);
  // The last record by key 0 is Person 2, because Person 3 was undone; its key 0 is the two bytes
  // 2, 0.
  EXPECT_EQ(key, std::string("\2\0", 2));
  ASSERT_EQ(file.Close(), kRmOk);
  // After Close, InsertAll reports the file as not open before looking at the records.
  EXPECT_EQ(file.InsertAll({Person{9}.Record()}), kRmFileNotOpen);
}

// Records handed over one at a time, many to a statement: a record refused,
// of the wrong length or with a key already taken, or a status of the source
// stops the insert and undoes all of it.
TEST_F(RecordFileTest, InsertFromIsAllOrNothing) {
  class Source : public RecordSource {
   public:
    Source(std::vector<std::string> records, int16_t end)
        : records_(std::move(records)), end_(end) {}
    // Hands out its records, then returns `end_` on every later call. kRmEndOfFile ends the insert
    // normally; any other status aborts it.
    int16_t Next(std::string_view* record) override {
      if (next_ == records_.size()) return end_;
      *record = records_[next_++];
      return kRmOk;
    }

   private:
    std::vector<std::string> records_;
    int16_t end_;
    size_t next_ = 0;
  };
  auto people = [](int from, int to) {
    std::vector<std::string> records;
    for (int id = from; id <= to; ++id)
      records.push_back(Person{static_cast<uint16_t>(id)}.Record());
    return records;
  };
  // The added record lands at index `at`, which is the failed index expected: a duplicate of id 7
  // at 150 gives 301 records, failed 150.
  auto with = [](std::vector<std::string> records, size_t at, const std::string& record) {
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), record);
    return records;
  };
  struct Case {
    const char* what;
    std::vector<std::string> records;
    int16_t end;  // the source's status after its records
    int16_t status;
    size_t failed;
    uint32_t count_after;
  } const cases[] = {
      {"a key repeated", with(people(1, 300), 150, Person{7}.Record()), kRmEndOfFile,
       kRmDuplicateKey, 150, 0},
      {"a key repeated among the last", with(people(1, 300), 290, Person{7}.Record()), kRmEndOfFile,
       kRmDuplicateKey, 290, 0},
      {"a record of the wrong length", with(people(1, 300), 200, "short"), kRmEndOfFile,
       kRmInvalidRecordLength, 200, 0},
      {"a status of the source", people(1, 300), kRmIoError, kRmIoError, SIZE_MAX, 0},
      {"all of them", people(1, 300), kRmEndOfFile, kRmOk, SIZE_MAX, 300},
      {"a key already stored", with(people(1001, 1300), 100, Person{5}.Record()), kRmEndOfFile,
       kRmDuplicateKey, 100, 300},
  };
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  for (const Case& c : cases) {
    Source source(c.records, c.end);
    size_t failed = 99;
    EXPECT_EQ(file.InsertFrom(&source, &failed), c.status) << c.what;
    EXPECT_EQ(failed, c.failed) << c.what;
    uint32_t count = 0;
    ASSERT_EQ(file.Count(&count), kRmOk);
    EXPECT_EQ(count, c.count_after) << c.what;
  }
  // Positions follow the order the records came in.
  std::string record;
  // Every batch before "all of them" was undone, and "a key already stored" added none of ids
  // 1001-1300. Id 300 sits at position 300 in arrival order.
  ASSERT_EQ(file.ReadAt(300, 0, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 300);
}

TEST_F(RecordFileTest, ReadsHandOverTheRecordAndItsKeyOrChangeNothing) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  ASSERT_EQ(file.InsertAll({Person{1, "anna", 300, "zz"}.Record(),
                            Person{2, "Bob", 20, "aa"}.Record()}),
            kRmOk);
  std::string record = "before", key = "before";
  // A search value is padded with zero bytes or cut to the key's length.
  ASSERT_EQ(file.Read(kOpGetEqual, 0, std::string(1, '\2'), &record, &key), kRmOk);
  EXPECT_EQ(record, (Person{2, "Bob", 20, "aa"}.Record()));
  EXPECT_EQ(key, std::string("\2\0", 2));
  // The search text is cut to key 1's six bytes, "ANNA  ", and it still matched "anna  ", so key 1
  // compares letters without regard to case.
  ASSERT_EQ(file.Read(kOpGetEqual, 1, "ANNA  and more", &record, &key), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 1);
  EXPECT_EQ(key, "anna  ");  // the value stored, not the one sought
  uint32_t position = 0;
  // Anna's position, kept for the ReadAt below.
  ASSERT_EQ(file.Position(&position), kRmOk);

  // Failures leave what the caller passed as it was.
  struct Case {
    const char* what;
    RecordOperation operation;
    int key;
    std::string value;
    int16_t status;
  } const cases[] = {
      {"no such value", kOpGetEqual, 0, std::string("\7\0", 2), kRmKeyNotFound},
      {"before the first", kOpGetPrevious, 1, "", kRmEndOfFile},
      {"no such key", kOpGetFirst, 3, "", kRmInvalidKeyNumber},
      {"not a read", kOpInsert, 0, "", kRmInvalidOperation},
      {"not a keyed read", kOpGetDirect, 0, "", kRmInvalidOperation},
  };
  for (const Case& c : cases) {
    record = "before";
    key = "before";
    EXPECT_EQ(file.Read(c.operation, c.key, c.value, &record, &key), c.status) << c.what;
    EXPECT_EQ(record, "before") << c.what;
    EXPECT_EQ(key, "before") << c.what;
  }
  // Get Direct, in the order of the key it names.
  ASSERT_EQ(file.ReadAt(position, 2, &record, &key), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 1);
  EXPECT_EQ(key, (Person{1, "", 300, "zz"}.Record().substr(8, 6)));
  ASSERT_EQ(file.Read(kOpGetPrevious, 2, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 2);
  // An invalid position leaves `record` holding Bob's record.
  EXPECT_EQ(file.ReadAt(position + 100, 0, &record), kRmInvalidPosition);
  EXPECT_EQ(Person::IdOf(record), 2);
}

TEST_F(RecordFileTest, TheDefinitionIsReadOnceAtOpen) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  EXPECT_EQ(EncodeFileDefinition(file.definition()),
            EncodeFileDefinition(testing::PeopleDefinition()));
  // What is not a record file is refused, and nothing stays open.
  dir_.Write("text.dat", "this is not a record file at all");
  // A failed open leaves the file closed with an empty definition, so Close also fails.
  EXPECT_EQ(file.Open(dir_.path() + "text.dat"), kRmNotARecordFile);
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(file.definition().keys.empty());
  EXPECT_EQ(file.Close(), kRmFileNotOpen);
  // Suite paths: "\" for "/" and any case.
  const std::string folder = dir_.path().substr(0, dir_.path().size() - 1);
  ASSERT_EQ(file.Open(folder + "\\PEOPLE.DAT"), kRmOk);
  RecordFile exclusive;
  EXPECT_EQ(exclusive.Open(path_, /*exclusive=*/true), kRmFileInUse);
  // CloseAll closes `file` as well. Its Insert then fails, and the exclusive open can now succeed.
  ASSERT_EQ(RecordFile::CloseAll(), kRmOk);
  EXPECT_EQ(file.Insert(Person{1}.Record()), kRmFileNotOpen);
  EXPECT_EQ(exclusive.Open(path_, /*exclusive=*/true), kRmOk);
}

TEST_F(RecordFileTest, ALockedReadHoldsTheRecordAgainstOtherOpens) {
  RecordFile first, second;
  ASSERT_EQ(first.Open(path_), kRmOk);
  ASSERT_EQ(second.Open(path_), kRmOk);
  ASSERT_EQ(first.InsertAll({Person{1}.Record(), Person{2}.Record()}), kRmOk);
  std::string record;
  ASSERT_EQ(first.Read(kOpGetFirst, 0, {}, &record, nullptr, ReadLock::kRecord), kRmOk);
  // Anna's record is held by `first`'s locked read, so a locked read from the second open is
  // refused while a plain read still succeeds.
  EXPECT_EQ(second.Read(kOpGetFirst, 0, {}, &record, nullptr, ReadLock::kRecord),
            kRmRecordInUse);
  EXPECT_EQ(second.Read(kOpGetFirst, 0, {}, &record), kRmOk);  // a plain read
  uint32_t position = 0;
  ASSERT_EQ(second.Position(&position), kRmOk);
  // A locked positional read of the same record is refused as well, until `first` unlocks.
  EXPECT_EQ(second.ReadAt(position, 0, &record, nullptr, ReadLock::kRecord), kRmRecordInUse);
  ASSERT_EQ(first.Unlock(), kRmOk);
  EXPECT_EQ(second.ReadAt(position, 0, &record, nullptr, ReadLock::kRecord), kRmOk);
  // A snapshot is read, not locked.
  ASSERT_EQ(first.BeginSnapshot(), kRmOk);
  // Inside a snapshot, a locked read is an invalid operation rather than a lock.
  EXPECT_EQ(first.Read(kOpGetFirst, 0, {}, &record, nullptr, ReadLock::kRecord),
            kRmInvalidOperation);
  ASSERT_EQ(first.EndSnapshot(), kRmOk);
}

}  // namespace
}  // namespace qav
