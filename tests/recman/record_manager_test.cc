/*
 * Tests the record manager through RecordManagerCall: raw, via RawCall's operation codes, position
 * block and data and key buffers, and through the RecordFile wrapper. Each test creates a file
 * from the people definition. Its 16-byte records have a unique 2-byte id as key 0, a 6-byte name
 * compared without regard to case as key 1, and a two-segment amount and tag as key 2; keys 1 and
 * 2 allow duplicates. The tests cover every operation code, refused calls, injected storage
 * faults, key order against an independent sort, order among duplicates, stepping after direct
 * reads and deletes, short buffers, other opens' writes, snapshots and damaged stored records.
 */
#include "recman/record_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "data/record_file.h"
#include "recman/status.h"
#include "recman_test_files.h"
#include "support/fault_storage.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::Fault;
using testing::Person;
using testing::RawCall;
using testing::StoredCall;

class RecordManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() + "people.dat";
    ASSERT_EQ(RecordFile::Create(path_, testing::PeopleDefinition()), kRmOk);
  }
  void TearDown() override {
    // Reset closes what the tests left open, so no open outlives its test; it must itself succeed.
    EXPECT_EQ(RecordManagerCall(kOpReset, nullptr, nullptr, nullptr, nullptr, 0, 0), kRmOk);
  }

  // Inserts and returns the positions by id.
  std::map<uint16_t, uint32_t> InsertAll(RecordFile& file, const std::vector<Person>& people) {
    // Each Position call right after an Insert gives the new record's position.
    std::map<uint16_t, uint32_t> positions;
    for (const Person& p : people) {
      EXPECT_EQ(file.Insert(p.Record()), kRmOk) << p.id;
      EXPECT_EQ(file.Position(&positions[p.id]), kRmOk);
    }
    return positions;
  }

  // The ids read by First/Next (or Last/Previous) in the order of `key`.
  std::vector<uint16_t> Walk(RecordFile& file, int key, bool forward) {
    std::vector<uint16_t> ids;
    std::string record;
    // A walk must end on end of file; any other status stops it and fails the check below.
    int16_t status = file.Read(forward ? kOpGetFirst : kOpGetLast, key, {}, &record);
    while (status == kRmOk) {
      ids.push_back(Person::IdOf(record));
      status = file.Read(forward ? kOpGetNext : kOpGetPrevious, key, {}, &record);
    }
    EXPECT_EQ(status, kRmEndOfFile);
    return ids;
  }

  testing::TempDir dir_;
  std::string path_;
};

TEST_F(RecordManagerTest, EveryOperationThroughTheCall) {
  RawCall c;
  ASSERT_EQ(c.Open(path_), kRmOk);
  const Person a{1, "alpha ", 10, "aa"}, b{2, "bravo ", 20, "bb"}, d{3, "delta ", 30, "dd"};
  for (const Person& p : {a, b, d}) {
    ASSERT_EQ(c.Do(kOpInsert, 0, p.Record(), 16), kRmOk);
    // An insert hands back, in the key buffer, the new record's value for the key number given.
    EXPECT_EQ(c.key.substr(0, 2), p.Record().substr(0, 2));  // the new record's key value
  }
  ASSERT_EQ(c.Do(kOpStat, 0), kRmOk);
  // Stat returns the file's definition encoded with the current record count, byte for byte what
  // EncodeFileDefinition gives with a count of 3.
  EXPECT_EQ(c.length, EncodeFileDefinition(testing::PeopleDefinition(), 3).size());
  EXPECT_EQ(c.Record(), EncodeFileDefinition(testing::PeopleDefinition(), 3));

  // Each read: the status, the id it reads; key 0 values are 2-byte ids.
  struct Read {
    int16_t operation;
    uint16_t key_value;
    uint16_t id;
  } const reads[] = {
      {kOpGetEqual, 2, 2},          {kOpGetNext, 0, 3},     {kOpGetPrevious, 0, 2},
      {kOpGetGreater, 2, 3},        {kOpGetGreaterOrEqual, 2, 2}, {kOpGetLess, 2, 1},
      {kOpGetLessOrEqual, 2, 2},    {kOpGetFirst, 0, 1},    {kOpGetLast, 0, 3},
      {kOpGetEqual + kLockBias, 1, 1}, {kOpGetNext + kLockBias, 0, 2},
      {kOpGetPrevious + kLockBias, 0, 1}, {kOpGetGreater + kLockBias, 1, 2},
      {kOpGetGreaterOrEqual + kLockBias, 3, 3}, {kOpGetLess + kLockBias, 3, 2},
      {kOpGetLessOrEqual + kLockBias, 1, 1}, {kOpGetFirst + kLockBias, 0, 1},
      {kOpGetLast + kLockBias, 0, 3},
  };
  // The reads chain: each step goes on from the record the read before it found, for example
  // GetEqual 2 then Next gives 3 and Previous gives 2 again. Adding kLockBias gives the same reads
  // that also lock the record found.
  for (const Read& r : reads) {
    // Key 0 values are two bytes, low byte first, so id 2 is the bytes 2 and 0.
    const std::string key_value{static_cast<char>(r.key_value), '\0'};
    ASSERT_EQ(c.Do(r.operation, 0, {}, 1536, key_value, 2), kRmOk) << r.operation;
    EXPECT_EQ(c.length, 16u) << r.operation;
    EXPECT_EQ(Person::IdOf(c.Record()), r.id) << r.operation;
    EXPECT_EQ(Person::IdOf(c.key), r.id) << r.operation;  // the key value found
  }
  // Releases the lock that the last locked read still holds.
  EXPECT_EQ(c.Do(kOpUnlock, 0), kRmOk);

  // The current record is 3, left by the locked GetLast; its position comes back as 4 bytes in the
  // data buffer.
  ASSERT_EQ(c.Do(kOpGetPosition, 0), kRmOk);
  EXPECT_EQ(c.length, 4u);
  const std::string position = c.data.substr(0, 4);
  ASSERT_EQ(c.Do(kOpGetFirst, 0), kRmOk);
  // Moving to the first record and then reading the saved position returns record 3 again, with
  // and without a lock.
  for (int direct : {kOpGetDirect + 0, kOpGetDirect + kLockBias}) {
    ASSERT_EQ(c.Do(static_cast<int16_t>(direct), 0, position), kRmOk);
    EXPECT_EQ(Person::IdOf(c.Record()), 3);
  }

  Person changed = d;
  changed.name = "DELTA2";
  ASSERT_EQ(c.Do(kOpUpdate, 0, changed.Record(), 16), kRmOk);
  ASSERT_EQ(c.Do(kOpGetEqual, 0, {}, 1536, std::string("\3\0", 2), 2), kRmOk);
  EXPECT_EQ(c.Record(), changed.Record());
  ASSERT_EQ(c.Do(kOpDelete, 0), kRmOk);
  // A deleted record's position is refused, and the insert that follows gets a new one, so the old
  // position stays invalid.
  EXPECT_EQ(c.Do(kOpGetDirect, 0, position), kRmInvalidPosition);
  // The last position is not handed out again.
  ASSERT_EQ(c.Do(kOpInsert, 0, d.Record(), 16), kRmOk);
  EXPECT_EQ(c.Do(kOpGetDirect, 0, position), kRmInvalidPosition);
  ASSERT_EQ(c.Do(kOpGetEqual, 0, {}, 1536, std::string("\3\0", 2), 2), kRmOk);
  ASSERT_EQ(c.Do(kOpDelete, 0), kRmOk);
  ASSERT_EQ(c.Do(kOpStat, 0), kRmOk);
  // The record count sits at offset 6 of Stat's answer; byte 6 is its low byte, and here 2 records
  // remain.
  EXPECT_EQ(c.data[6], 2);  // the record count

  ASSERT_EQ(c.Do(kOpClose, 0), kRmOk);
  // After Close the block no longer names an open file, so even a second Close is refused.
  EXPECT_EQ(c.Do(kOpGetFirst, 0), kRmFileNotOpen);
  EXPECT_EQ(c.Do(kOpClose, 0), kRmFileNotOpen);
  ASSERT_EQ(c.Open(path_), kRmOk);
  // Reset closes the open held in this block as well.
  EXPECT_EQ(c.Do(kOpReset, 0), kRmOk);
  EXPECT_EQ(c.Do(kOpGetFirst, 0), kRmFileNotOpen);
}

// What the storage fails to do comes back as the call's status, and a call
// that fails changes nothing: no buffer, no position, no record, no lock.
TEST_F(RecordManagerTest, StorageFaultsAreToldAndChangeNothing) {
  // Three records are inserted and the position of record 2 is saved for the direct-read cases.
  RawCall c;
  ASSERT_EQ(c.Open(path_), kRmOk);
  for (const Person& p : {Person{1}, Person{2}, Person{3}}) {
    ASSERT_EQ(c.Do(kOpInsert, 0, p.Record(), 16), kRmOk);
  }
  ASSERT_EQ(c.Do(kOpGetEqual, 0, {}, 1536, std::string("\2\0", 2)), kRmOk);
  ASSERT_EQ(c.Do(kOpGetPosition, 0), kRmOk);
  const std::string position = c.Record();
  ASSERT_EQ(c.Do(kOpClose, 0), kRmOk);

  // FaultStorage makes the storage calls for files in this folder fail as Inject arms them, one
  // fault per Inject.
  testing::FaultStorage storage(dir_.path());
  storage.Inject(Fault::kIoError, StoredCall::kOpen, "people.dat");
  // A failed open leaves the block unopened, as the refused GetFirst shows.
  EXPECT_EQ(c.Open(path_), kRmIoError);
  EXPECT_EQ(c.Do(kOpGetFirst, 0), kRmFileNotOpen);  // nothing opened
  ASSERT_EQ(c.Open(path_), kRmOk);
  RawCall other;
  ASSERT_EQ(other.Open(path_), kRmOk);

  const std::string id1("\1\0", 2), id3("\3\0", 2);
  struct Case {
    const char* what;
    Fault fault;
    StoredCall call;
    int16_t operation;
    std::string data, key;
    int16_t status;
  } const cases[] = {
      {"a search that cannot read", Fault::kIoError, StoredCall::kScan, kOpGetEqual, "", id3,
       kRmIoError},
      {"a step that cannot read", Fault::kIoError, StoredCall::kScan, kOpGetNext, "", "",
       kRmIoError},
      {"a damaged record found", Fault::kDamagedRecord, StoredCall::kScan, kOpGetLessOrEqual, "",
       id3, kRmNotARecordFile},
      {"a position that cannot be read", Fault::kIoError, StoredCall::kFetch, kOpGetDirect,
       position, "", kRmIoError},
      {"a damaged record at a position", Fault::kDamagedRecord, StoredCall::kFetch, kOpGetDirect,
       position, "", kRmNotARecordFile},
      {"a lock lost", Fault::kLostLock, StoredCall::kLockRecord, kLockBias + kOpGetEqual, "", id3,
       kRmRecordInUse},
      {"a count that cannot be read", Fault::kIoError, StoredCall::kCount, kOpStat, "", "",
       kRmIoError},
      {"a write that fails", Fault::kIoError, StoredCall::kWrite, kOpInsert,
       Person{9}.Record(), "", kRmIoError},
      {"a snapshot that cannot begin", Fault::kIoError, StoredCall::kBeginSnapshot,
       kOpBeginSnapshot, "", "", kRmIoError},
  };
  for (const Case& k : cases) {
    // On record 1, with every row read ahead of it dropped.
    ASSERT_EQ(c.Do(kOpGetEqual, 0, {}, 1536, id1), kRmOk) << k.what;
    // The count of faults consumed must grow by exactly one, which shows that the case reached the
    // armed storage call.
    const int injected = storage.injected();
    storage.Inject(k.fault, k.call, "people.dat");
    // Writes send the 16-byte record; reads offer the full 1536-byte buffer.
    EXPECT_EQ(c.Do(k.operation, 0, k.data, k.data.empty() ? 1536 : 16, k.key), k.status)
        << k.what;
    EXPECT_EQ(storage.injected(), injected + 1) << k.what;
    const bool read = k.call == StoredCall::kScan || k.call == StoredCall::kFetch ||
                      k.call == StoredCall::kLockRecord;
    // Failed reads report length 0; for writes, counts and snapshots the length is not checked.
    if (read) {
      EXPECT_EQ(c.length, 0u) << k.what;
    }
    // RawCall fills its buffers with 0xEE, so that fill still standing past the caller's input
    // shows nothing was written into either buffer.
    EXPECT_EQ(c.data.substr(k.data.size()), std::string(1536 - k.data.size(), '\xEE')) << k.what;
    EXPECT_EQ(c.key.substr(k.key.size()), std::string(255 - k.key.size(), '\xEE')) << k.what;
    ASSERT_EQ(c.Do(kOpGetPosition, 0), kRmOk) << k.what;
    EXPECT_EQ(Person::IdOf(c.Record()), 1) << k.what;  // positions 1, 2, 3: still on record 1
    // The record was not locked, nor anything written, nor a snapshot begun.
    EXPECT_EQ(other.Do(kLockBias + kOpGetEqual, 0, {}, 1536, id3), kRmOk) << k.what;
    EXPECT_EQ(other.Do(kOpUnlock, 0), kRmOk);
    // A count of 3 shows the failed insert stored nothing.
    ASSERT_EQ(c.Do(kOpStat, 0), kRmOk) << k.what;
    EXPECT_EQ(c.data[6], 3) << k.what;
    // Ending a snapshot that was never begun still succeeds, so this succeeds whether or not the
    // case began one.
    EXPECT_EQ(c.Do(kOpEndSnapshot, 0), kRmOk);
    // Inserting and deleting record 9 shows writes still work and puts the count back to 3 for the
    // next case.
    ASSERT_EQ(c.Do(kOpInsert, 0, Person{9}.Record(), 16), kRmOk) << k.what;
    ASSERT_EQ(c.Do(kOpDelete, 0), kRmOk) << k.what;
  }
}

TEST_F(RecordManagerTest, RefusedCalls) {
  RawCall c;
  // A block that was never opened, all zeros, is refused.
  EXPECT_EQ(c.Do(kOpGetFirst, 0), kRmFileNotOpen);  // a zero block
  EXPECT_EQ(c.Open(dir_.path() + "missing.dat"), kRmFileNotFound);
  EXPECT_EQ(c.Open(""), kRmInvalidFileName);
  // An open with mode 7 is refused as an unknown operation.
  EXPECT_EQ(c.Open(path_, 7), kRmInvalidOperation);
  ASSERT_EQ(c.Open(path_), kRmOk);
  // A copy of the open block, kept to be tried again after Close.
  const auto kept = c.block;
  // Opening into a block that is still open is refused.
  EXPECT_EQ(c.Open(path_), kRmInvalidOperation);  // the block is still open

  const std::string record = Person{5, "echo  ", 5, "ee"}.Record();
  struct Case {
    const char* what;
    int16_t operation, key_number;
    std::string data;
    uint32_t data_length;
    int16_t key_length;
    int16_t status;
  } const cases[] = {
      {"unknown operation", 99, 0, "", 1536, 255, kRmInvalidOperation},
      {"lock bias on a write", kOpInsert + kLockBias, 0, record, 16, 255, kRmInvalidOperation},
      {"other bias", kOpGetFirst + 100, 0, "", 1536, 255, kRmInvalidOperation},
      {"next before any read", kOpGetNext, 0, "", 1536, 255, kRmNoCurrentRecord},
      {"position before any read", kOpGetPosition, 0, "", 1536, 255, kRmNoCurrentRecord},
      {"update before any read", kOpUpdate, 0, record, 16, 255, kRmNoCurrentRecord},
      {"delete before any read", kOpDelete, 0, "", 0, 255, kRmNoCurrentRecord},
      {"key number past the keys", kOpGetFirst, 3, "", 1536, 255, kRmInvalidKeyNumber},
      {"negative key number", kOpGetFirst, -1, "", 1536, 255, kRmInvalidKeyNumber},
      {"key buffer shorter than the key", kOpGetFirst, 2, "", 1536, 5, kRmKeyBufferTooShort},
      {"insert of a short record", kOpInsert, 0, record.substr(0, 15), 15, 255,
       kRmInvalidRecordLength},
      {"insert of a long record", kOpInsert, 0, record + "x", 17, 255, kRmInvalidRecordLength},
      {"insert with a bad key number", kOpInsert, 4, record, 16, 255, kRmInvalidKeyNumber},
      {"get direct without a position", kOpGetDirect, 0, "", 3, 255, kRmInvalidPosition},
      {"get direct of position 0", kOpGetDirect, 0, std::string(4, '\0'), 1536, 255,
       kRmInvalidPosition},
      {"get direct of a negative position", kOpGetDirect, 0, "\xFF\xFF\xFF\xFF", 1536, 255,
       kRmInvalidPosition},
      {"create in an unknown mode", kOpCreate, 3, "", 1536, 255, kRmInvalidOperation},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Do(k.operation, k.key_number, k.data, k.data_length, {}, k.key_length), k.status)
        << k.what;
  }
  ASSERT_EQ(c.Do(kOpStat, 0), kRmOk);
  // Every case above was refused, so the file is still empty.
  EXPECT_EQ(c.data[6], 0) << "nothing was inserted";

  ASSERT_EQ(c.Do(kOpInsert, 0, record, 16), kRmOk);
  ASSERT_EQ(c.Do(kOpGetFirst, 0), kRmOk);
  // Next must step on the key that set the current record; GetFirst used key 0, so key 1 is
  // refused.
  EXPECT_EQ(c.Do(kOpGetNext, 1), kRmDifferentKeyNumber);

  // A block kept after Close names nothing, even once its entry is reused.
  ASSERT_EQ(c.Do(kOpClose, 0), kRmOk);
  RawCall other;
  ASSERT_EQ(other.Open(path_), kRmOk);
  // The copy taken while open names an entry that is now closed; the other open may reuse the
  // entry, yet the stale block is still refused.
  c.block = kept;
  EXPECT_EQ(c.Do(kOpGetFirst, 0), kRmFileNotOpen);
  // A null block is refused in the same way.
  EXPECT_EQ(RecordManagerCall(kOpGetFirst, nullptr, nullptr, nullptr, nullptr, 0, 0),
            kRmFileNotOpen);
}

TEST_F(RecordManagerTest, KeyOrderMatchesAnIndependentSort) {
  // A fixed seed keeps the random people the same from run to run.
  std::mt19937 random(20240611);
  // Amounts on each side of the byte boundaries and the top bit, so a comparison by bytes in the
  // wrong order or as signed numbers would misorder them.
  const uint32_t amounts[] = {0, 1, 255, 256, 65535, 65536, 0x00FFFFFF, 0x01000000, 0x80000000,
                              0xFFFFFFFF};
  const char* names[] = {"anna  ", "ANNA  ", "Anna  ", "bob   ", "BOB   ", "zed   ", "a     ",
                         "Zz    "};
  std::vector<Person> people;
  std::set<uint16_t> ids;
  while (people.size() < 200) {
    Person p;
    p.id = static_cast<uint16_t>(random());
    // Key 0 is unique, so a repeated id is drawn again.
    if (!ids.insert(p.id).second) continue;
    p.name = names[random() % std::size(names)];
    p.amount = amounts[random() % std::size(amounts)];
    p.tag = random() % 2 ? "ab" : "ba";
    people.push_back(p);
  }
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  std::map<uint16_t, uint32_t> positions = InsertAll(file, people);

  auto upper = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  // Each key's order computed here from the values, ties by position.
  auto sorted = [&](auto order_key) {
    std::vector<Person> copy = people;
    std::sort(copy.begin(), copy.end(), [&](const Person& x, const Person& y) {
      return std::tuple(order_key(x), positions[x.id]) < std::tuple(order_key(y), positions[y.id]);
    });
    std::vector<uint16_t> out;
    for (const Person& p : copy) out.push_back(p.id);
    return out;
  };
  const std::vector<uint16_t> expected[] = {
      sorted([](const Person& p) { return p.id; }),
      sorted([&](const Person& p) { return upper(p.name); }),
      sorted([](const Person& p) { return std::tuple(p.amount, p.tag); }),
  };
  for (int key = 0; key < 3; ++key) {
    EXPECT_EQ(Walk(file, key, true), expected[key]) << "key " << key;
    // Walking from Last with Previous must give the forward order reversed.
    std::vector<uint16_t> backward = Walk(file, key, false);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected[key]) << "key " << key;
  }

  // Searches on the two-segment key against the same order.
  auto key2 = [](uint32_t amount, const char* tag) {
    // Key 2's value is the amount and tag bytes, 6 bytes from offset 8 of a record built from
    // them.
    return Person{0, "", amount, tag}.Record().substr(8, 6);
  };
  std::vector<std::tuple<uint32_t, std::string, uint16_t>> order;
  for (uint16_t id : expected[2]) {
    const Person& p = *std::find_if(people.begin(), people.end(),
                                    [&](const Person& q) { return q.id == id; });
    order.emplace_back(p.amount, p.tag, p.id);
  }
  for (uint32_t amount : {0u, 200u, 256u, 65536u, 0x80000000u, 0xFFFFFFFFu}) {
    // "b " is never stored; it sorts after "ab" and before "ba", so the probe falls between stored
    // values.
    for (const char* tag : {"ab", "b "}) {
      const auto probe = std::tuple(amount, std::string(tag));
      // first_not_less and first_greater are the lower and upper bounds of the probe in the
      // expected order; GetLess takes the entry before the lower bound and GetLessOrEqual the one
      // before the upper bound, and no such entry means end of file.
      auto first_not_less = std::find_if(order.begin(), order.end(), [&](const auto& e) {
        return std::tuple(std::get<0>(e), std::get<1>(e)) >= probe;
      });
      auto first_greater = std::find_if(order.begin(), order.end(), [&](const auto& e) {
        return std::tuple(std::get<0>(e), std::get<1>(e)) > probe;
      });
      struct Search {
        RecordOperation operation;
        std::optional<uint16_t> id;
      } const searches[] = {
          {kOpGetGreaterOrEqual,
           first_not_less == order.end() ? std::nullopt : std::optional(std::get<2>(*first_not_less))},
          {kOpGetGreater,
           first_greater == order.end() ? std::nullopt : std::optional(std::get<2>(*first_greater))},
          {kOpGetLess, first_not_less == order.begin()
                           ? std::nullopt
                           : std::optional(std::get<2>(*(first_not_less - 1)))},
          {kOpGetLessOrEqual, first_greater == order.begin()
                                  ? std::nullopt
                                  : std::optional(std::get<2>(*(first_greater - 1)))},
      };
      for (const Search& s : searches) {
        std::string record;
        const int16_t status = file.Read(s.operation, 2, key2(amount, tag), &record);
        if (s.id) {
          ASSERT_EQ(status, kRmOk) << s.operation << " " << amount << tag;
          EXPECT_EQ(Person::IdOf(record), *s.id) << s.operation << " " << amount << tag;
        } else {
          EXPECT_EQ(status, kRmEndOfFile) << s.operation << " " << amount << tag;
        }
      }
    }
  }
  // Get Equal through the alternate sequence matches any case, first by position.
  std::string record;
  ASSERT_EQ(file.Read(kOpGetEqual, 1, "ANNA  ", &record), kRmOk);
  // The record found may hold any case of the name, so it is compared after uppercasing.
  EXPECT_EQ(upper(record.substr(2, 6)), "ANNA  ");
  EXPECT_EQ(file.Read(kOpGetEqual, 1, "carl  ", &record), kRmKeyNotFound);
}

TEST_F(RecordManagerTest, DuplicatesInInsertOrderAndUniqueKeysRefuseThem) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  const std::vector<Person> people = {{7, "same  ", 1, "xx"},
                                      {3, "same  ", 1, "xx"},
                                      {9, "SAME  ", 1, "xx"},
                                      {1, "other ", 1, "xx"}};
  InsertAll(file, people);
  // "other" sorts before "same"; the three "same" names, whatever their case, and all four equal
  // amounts come back in insert order.
  const std::vector<uint16_t> by_name = {1, 7, 3, 9}, by_amount = {7, 3, 9, 1};
  EXPECT_EQ(Walk(file, 1, true), by_name);
  EXPECT_EQ(Walk(file, 2, true), by_amount);

  // A duplicate of the unique key is refused by Insert and by Update.
  EXPECT_EQ(file.Insert(Person{3, "new   ", 2, "yy"}.Record()), kRmDuplicateKey);
  std::string record;
  ASSERT_EQ(file.Read(kOpGetEqual, 0, std::string("\x09\0", 2), &record), kRmOk);
  // Changing record 9's id to 7 would repeat key 0, so the update is refused and, as read back
  // below, leaves record 9 as it was.
  EXPECT_EQ(file.Update(Person{7, "same  ", 1, "xx"}.Record()), kRmDuplicateKey);
  ASSERT_EQ(file.Read(kOpGetEqual, 0, std::string("\x09\0", 2), &record), kRmOk);
  EXPECT_EQ(record, people[2].Record());
  uint32_t count = 0;
  ASSERT_EQ(file.Count(&count), kRmOk);
  EXPECT_EQ(count, 4u);

  // A record deleted and inserted again takes a new position: last of its value.
  ASSERT_EQ(file.Read(kOpGetEqual, 0, std::string("\x07\0", 2), &record), kRmOk);
  ASSERT_EQ(file.Delete(), kRmOk);
  ASSERT_EQ(file.Insert(people[0].Record()), kRmOk);
  // Record 7, inserted again, now comes after 3 and 9 among the equal names.
  const std::vector<uint16_t> reinserted_last = {1, 3, 9, 7};
  EXPECT_EQ(Walk(file, 1, true), reinserted_last);
}

TEST_F(RecordManagerTest, NextAndPreviousGoOnFromDirectPositionAndDelete) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  // Key 1 order: ann(4) bea(2) cid(3) dan(1); key 0 order is by id.
  const std::map<uint16_t, uint32_t> positions = InsertAll(
      file, {{1, "dan   ", 0, ""}, {2, "bea   ", 0, ""}, {3, "cid   ", 0, ""}, {4, "ann   ", 0, ""}});
  std::string record;
  // Get Direct in key 1's order from record 2 (bea): next cid, previous ann.
  ASSERT_EQ(file.ReadAt(positions.at(2), 1, &record), kRmOk);
  // ReadAt both reads the position and sets key 1 as the key that Next and Previous follow.
  EXPECT_EQ(Person::IdOf(record), 2);
  ASSERT_EQ(file.Read(kOpGetNext, 1, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 3);
  ASSERT_EQ(file.ReadAt(positions.at(2), 1, &record), kRmOk);
  ASSERT_EQ(file.Read(kOpGetPrevious, 1, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 4);
  // Get Position of the current record, then Direct back to it in key 0's order.
  uint32_t position = 0;
  ASSERT_EQ(file.Position(&position), kRmOk);
  // Previous from bea landed on ann, so the current position is record 4's.
  EXPECT_EQ(position, positions.at(4));
  ASSERT_EQ(file.ReadAt(position, 0, &record), kRmOk);
  EXPECT_EQ(file.Read(kOpGetNext, 0, {}, &record), kRmEndOfFile);  // 4 is the last id
  ASSERT_EQ(file.Read(kOpGetPrevious, 0, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 3);
  // After a Delete there is no current record, yet stepping goes on from it.
  ASSERT_EQ(file.Delete(), kRmOk);
  // After Delete neither Position nor a second Delete has a current record to act on.
  EXPECT_EQ(file.Position(&position), kRmNoCurrentRecord);
  EXPECT_EQ(file.Delete(), kRmNoCurrentRecord);
  // Record 3 was deleted, yet Next goes on from where it stood to 4, and Previous from there to 2.
  ASSERT_EQ(file.Read(kOpGetNext, 0, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 4);
  ASSERT_EQ(file.Read(kOpGetPrevious, 0, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 2);
}

TEST_F(RecordManagerTest, ShortBufferAndFailedReads) {
  RecordFile file;
  ASSERT_EQ(file.Open(path_), kRmOk);
  InsertAll(file, {{1, "one   ", 0, ""}, {2, "two   ", 0, ""}});
  RawCall c;
  // RawCall works on a copy of the RecordFile's position block, so both refer to the same open
  // file.
  c.block = *reinterpret_cast<std::array<unsigned char, kPositionBlockSize>*>(file.block());

  // Too short: as much as fits, status 22, and the file is positioned there.
  ASSERT_EQ(c.Do(kOpGetFirst, 0, {}, 5), kRmDataBufferTooShort);
  // The length reports the 5 bytes copied; the next byte keeps the 0xEE fill and the key buffer
  // holds the record's key.
  EXPECT_EQ(c.length, 5u);
  const Person first{1, "one   ", 0, ""};
  EXPECT_EQ(c.data.substr(0, 5), first.Record().substr(0, 5));
  EXPECT_EQ(c.data[5], '\xEE');
  EXPECT_EQ(c.key.substr(0, 2), std::string("\1\0", 2));
  // The short read still made record 1 current, so Next reaches record 2.
  ASSERT_EQ(c.Do(kOpGetNext, 0), kRmOk);
  EXPECT_EQ(Person::IdOf(c.Record()), 2);

  // Failures leave both buffers alone, return length 0 and keep the position.
  struct Case {
    int16_t operation, key_number;
    std::string key_in;
    int16_t status;
  } const cases[] = {
      {kOpGetNext, 0, "", kRmEndOfFile},
      {kOpGetEqual, 0, std::string("\x05\0", 2), kRmKeyNotFound},
      {kOpGetGreater, 0, std::string("\x02\0", 2), kRmEndOfFile},
      {kOpGetLess, 0, std::string("\x01\0", 2), kRmEndOfFile},
      {kOpGetNext, 1, "", kRmDifferentKeyNumber},
      {kOpGetFirst, 5, "", kRmInvalidKeyNumber},
  };
  for (const Case& k : cases) {
    // The key buffer must keep the input bytes and the fill after them.
    const std::string key_before = k.key_in + std::string(255 - k.key_in.size(), '\xEE');
    EXPECT_EQ(c.Do(k.operation, k.key_number, {}, 1536, k.key_in), k.status) << k.operation;
    EXPECT_EQ(c.length, 0u) << k.operation;
    EXPECT_EQ(c.data, std::string(1536, '\xEE')) << k.operation;
    EXPECT_EQ(c.key, key_before) << k.operation;
  }
  // None of the failures moved the position: Previous from record 2 still gives 1.
  ASSERT_EQ(c.Do(kOpGetPrevious, 0), kRmOk);
  EXPECT_EQ(Person::IdOf(c.Record()), 1);
}

TEST_F(RecordManagerTest, SteppingSeesWhatOtherOpensWrite) {
  RecordFile reader, writer;
  ASSERT_EQ(reader.Open(path_), kRmOk);
  ASSERT_EQ(writer.Open(path_), kRmOk);
  std::vector<std::string> records;
  for (uint16_t id = 10; id <= 100; id += 10) records.push_back(Person{id, "", 0, ""}.Record());
  ASSERT_EQ(writer.InsertAll(records), kRmOk);

  std::string record;
  ASSERT_EQ(reader.Read(kOpGetFirst, 0, {}, &record), kRmOk);
  ASSERT_EQ(reader.Read(kOpGetNext, 0, {}, &record), kRmOk);  // 20, with more read ahead
  ASSERT_EQ(Person::IdOf(record), 20);

  // After the reader has taken 20, the writer inserts 25, deletes 30 and renames 40.
  ASSERT_EQ(writer.Insert(Person{25, "", 0, ""}.Record()), kRmOk);
  ASSERT_EQ(writer.Read(kOpGetEqual, 0, std::string("\x1E\0", 2), &record), kRmOk);  // 30
  ASSERT_EQ(writer.Delete(), kRmOk);
  ASSERT_EQ(writer.Read(kOpGetEqual, 0, std::string("\x28\0", 2), &record), kRmOk);  // 40
  ASSERT_EQ(writer.Update(Person{40, "newer ", 0, ""}.Record()), kRmOk);

  ASSERT_EQ(reader.Read(kOpGetNext, 0, {}, &record), kRmOk);
  // Stepping outside a snapshot sees the other open's changes made after the reader's earlier
  // read: 25 appears, 30 is gone and 40 has its new name.
  EXPECT_EQ(Person::IdOf(record), 25);
  ASSERT_EQ(reader.Read(kOpGetNext, 0, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 40);
  EXPECT_EQ(record.substr(2, 6), "newer ");
}

TEST_F(RecordManagerTest, ASnapshotReadsTheFileAsItStoodWhileOthersWrite) {
  RecordFile reader, writer;
  ASSERT_EQ(reader.Open(path_), kRmOk);
  ASSERT_EQ(writer.Open(path_), kRmOk);
  std::vector<std::string> records;
  for (uint16_t id = 10; id <= 100; id += 10) records.push_back(Person{id, "", 0, ""}.Record());
  ASSERT_EQ(writer.InsertAll(records), kRmOk);

  // The snapshot begins before the writes, so the reader keeps seeing the file as it stood then.
  ASSERT_EQ(reader.BeginSnapshot(), kRmOk);
  std::string record;
  ASSERT_EQ(reader.Read(kOpGetFirst, 0, {}, &record), kRmOk);
  ASSERT_EQ(reader.Read(kOpGetNext, 0, {}, &record), kRmOk);  // 20, with more read ahead
  ASSERT_EQ(writer.Insert(Person{25, "", 0, ""}.Record()), kRmOk);
  ASSERT_EQ(writer.Read(kOpGetEqual, 0, std::string("\x1E\0", 2), &record), kRmOk);  // 30
  ASSERT_EQ(writer.Delete(), kRmOk);
  ASSERT_EQ(writer.Read(kOpGetEqual, 0, std::string("\x28\0", 2), &record), kRmOk);  // 40
  ASSERT_EQ(writer.Update(Person{40, "newer ", 0, ""}.Record()), kRmOk);
  ASSERT_EQ(writer.Insert(Person{110, "", 0, ""}.Record()), kRmOk);

  // The reader goes on through the file as it was: 30 still there, 40 as
  // it was, neither 25 nor 110, and ten records counted.
  std::vector<uint16_t> ids;
  int16_t status = kRmOk;
  while ((status = reader.Read(kOpGetNext, 0, {}, &record)) == kRmOk) {
    ids.push_back(Person::IdOf(record));
    if (ids.back() == 40) {
      EXPECT_EQ(record.substr(2, 6), "      ");
    }
  }
  EXPECT_EQ(status, kRmEndOfFile);
  // The walk goes on from 20, the record read before the loop.
  EXPECT_EQ(ids, (std::vector<uint16_t>{30, 40, 50, 60, 70, 80, 90, 100}));
  // 25 (0x19) was inserted after the snapshot began, so it is not found.
  EXPECT_EQ(reader.Read(kOpGetEqual, 0, std::string("\x19\0", 2), &record), kRmKeyNotFound);
  uint32_t count = 0;
  ASSERT_EQ(reader.Count(&count), kRmOk);
  EXPECT_EQ(count, 10u);
  // A snapshot is only read: no write, no lock, no second snapshot.
  EXPECT_EQ(reader.Insert(Person{120, "", 0, ""}.Record()), kRmInvalidOperation);
  EXPECT_EQ(reader.Read(kOpGetEqual, 0, std::string("\x0A\0", 2), &record, nullptr,
                        ReadLock::kRecord),
            kRmInvalidOperation);
  EXPECT_EQ(reader.BeginSnapshot(), kRmInvalidOperation);

  // Ended, it reads the file as it is, going on from where it stands.
  ASSERT_EQ(reader.EndSnapshot(), kRmOk);
  // After the end, Next goes on from 100 and now sees 110.
  ASSERT_EQ(reader.Read(kOpGetNext, 0, {}, &record), kRmOk);
  EXPECT_EQ(Person::IdOf(record), 110);
  EXPECT_EQ(Walk(reader, 0, true),
            (std::vector<uint16_t>{10, 20, 25, 40, 50, 60, 70, 80, 90, 100, 110}));
  EXPECT_EQ(reader.EndSnapshot(), kRmOk);  // nothing to end
  // With the snapshot ended, writes are accepted again.
  EXPECT_EQ(reader.Insert(Person{120, "", 0, ""}.Record()), kRmOk);
}

// Inside a snapshot the reads walk one statement kept open between calls;
// outside they scan in batches. Over a random run of every read, key
// changes, ends of the file and failed searches included, both give the
// same statuses, records, keys and positions.
TEST_F(RecordManagerTest, ASnapshotReadsAsReadsWithoutOne) {
  std::mt19937 random(4711);
  const char* names[] = {"anna  ", "ANNA  ", "bob   ", "carl  ", "dora  "};
  std::vector<Person> people;
  for (uint16_t id = 1; id <= 120; ++id) {
    // Ids are multiples of 3, so an id raised by one is missing. Amounts run from 0 to 5, so key 2
    // has long runs of duplicates.
    people.push_back(Person{static_cast<uint16_t>(id * 3), names[random() % std::size(names)],
                            static_cast<uint32_t>(random() % 6), random() % 2 ? "ab" : "ba"});
  }
  std::vector<uint32_t> positions;
  {
    RecordFile writer;
    ASSERT_EQ(writer.Open(path_), kRmOk);
    for (const auto& [id, position] : InsertAll(writer, people)) positions.push_back(position);
  }
  positions.push_back(9999);  // no such record
  RecordFile walking, scanning;
  ASSERT_EQ(walking.Open(path_), kRmOk);
  ASSERT_EQ(scanning.Open(path_), kRmOk);
  // Only one of the two opens reads inside a snapshot; nothing writes during the run, so both must
  // see the same file.
  ASSERT_EQ(walking.BeginSnapshot(), kRmOk);

  // Steps more often than searches, so that walks grow long.
  const RecordOperation operations[] = {
      kOpGetNext,  kOpGetNext,  kOpGetNext,  kOpGetNext,           kOpGetPrevious,
      kOpGetPrevious, kOpGetFirst, kOpGetLast, kOpGetEqual,         kOpGetGreater,
      kOpGetGreaterOrEqual, kOpGetLess, kOpGetLessOrEqual, kOpGetDirect,  // ReadAt
  };
  // Where each key's value lies in the record.
  const std::pair<size_t, size_t> key_bytes[] = {{0, 2}, {2, 6}, {8, 6}};
  int key = 0;
  for (int i = 0; i < 3000; ++i) {
    const RecordOperation operation = operations[random() % std::size(operations)];
    // About one read in eight switches to another key, which exercises reads that change key
    // number.
    if (random() % 8 == 0) key = static_cast<int>(random() % 3);
    std::string value = people[random() % people.size()].Record().substr(key_bytes[key].first,
                                                                        key_bytes[key].second);
    if (random() % 3 == 0) value.back() = static_cast<char>(value.back() + 1);  // often missing
    // The appended 9999 is sometimes drawn, so direct reads also fail.
    const uint32_t direct = positions[random() % positions.size()];
    std::string record[2], found[2];
    int16_t status[2];
    uint32_t position[2] = {0, 0};
    RecordFile* files[2] = {&walking, &scanning};
    for (int f = 0; f < 2; ++f) {
      status[f] = operation == kOpGetDirect
                      ? files[f]->ReadAt(direct, key, &record[f], &found[f])
                      : files[f]->Read(operation, key, value, &record[f], &found[f]);
      // Positions are compared whether or not Position succeeds, so both opens must agree on
      // failure too.
      files[f]->Position(&position[f]);
    }
    // Once the statuses differ the two opens have parted, so the run stops here.
    ASSERT_EQ(status[0], status[1]) << "read " << i << ": " << operation << " key " << key;
    EXPECT_EQ(record[0], record[1]) << "read " << i;
    EXPECT_EQ(found[0], found[1]) << "read " << i;
    EXPECT_EQ(position[0], position[1]) << "read " << i;
  }
  EXPECT_EQ(walking.EndSnapshot(), kRmOk);
}

TEST_F(RecordManagerTest, AStoredRecordOfAnotherLengthIsDamaged) {
  std::map<uint16_t, uint32_t> positions;
  {
    RecordFile file;
    ASSERT_EQ(file.Open(path_), kRmOk);
    positions = InsertAll(file, {{1, "one   ", 0, ""}, {2, "two   ", 0, ""}, {3, "three ", 0, ""}});
  }
  // Record 2 cut short and record 3 made longer behind the record manager's
  // back; their keys are read from the record's bytes by the definition.
  sqlite3* db = nullptr;
  // The file is an SQLite database, so its records table can be edited directly, bypassing the
  // record manager.
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // Record 2 keeps only its first 3 bytes and record 3 grows to 17, so neither matches the 16-byte
  // record length.
  const std::string damage =
      "UPDATE records SET data = substr(data, 1, 3) WHERE position = " +
      std::to_string(positions[2]) + "; UPDATE records SET data = data || X'00' WHERE position = " +
      std::to_string(positions[3]);
  ASSERT_EQ(sqlite3_exec(db, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  RawCall c, other;
  ASSERT_EQ(c.Open(path_), kRmOk);
  ASSERT_EQ(other.Open(path_), kRmOk);
  struct Case {
    int16_t operation, key_number;
    std::string key_in;
    uint32_t position;
  } const cases[] = {
      {kOpGetEqual, 0, std::string("\x02\0", 2), 0},
      {kOpGetEqual, 1, "TWO   ", 0},
      {kLockBias + kOpGetEqual, 0, std::string("\x02\0", 2), 0},
      {kOpGetGreaterOrEqual, 0, std::string("\x03\0", 2), 0},
      {kOpGetDirect, 2, "", positions[2]},
      {kOpGetLast, 0, "", 0},
  };
  for (const Case& k : cases) {
    std::string data;
    // The position goes into the data buffer as 4 bytes, low byte first.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(k.position >> (8 * i)));
    EXPECT_EQ(c.Do(k.operation, k.key_number, data, 1536, k.key_in), kRmNotARecordFile)
        << k.operation;
    // A damaged record counts as a failed read: length 0 and the key buffer left with its fill.
    EXPECT_EQ(c.length, 0u) << k.operation;
    EXPECT_EQ(c.key.substr(k.key_in.size()), std::string(255 - k.key_in.size(), '\xEE'))
        << k.operation;
  }
  // The damaged record's lock was given back with the failed read.
  EXPECT_EQ(other.Do(kLockBias + kOpGetEqual, 0, {}, 1536, std::string("\x02\0", 2)),
            kRmNotARecordFile);
  // A walk stops on it, and stays on the record before it.
  ASSERT_EQ(c.Do(kOpGetFirst, 0), kRmOk);
  // Next from record 1 meets the damaged record 2 and fails.
  EXPECT_EQ(c.Do(kOpGetNext, 0), kRmNotARecordFile);
  ASSERT_EQ(c.Do(kOpGetPosition, 0), kRmOk);
  // The position is still record 1's, so the failed step did not move the current record.
  EXPECT_EQ(c.Record(), std::string(reinterpret_cast<const char*>(&positions[1]), 4));
}

}  // namespace
}  // namespace qav
