#include "data/record_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/record_file.h"
#include "data/suite_records.h"
#include "frame/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "recman/child_process.h"
#include "recman/file_definition.h"
#include "screen/colours.h"
#include "screen/windows.h"
#include "support/fault_storage.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

using testing::Fault;
using testing::FaultStorage;
using testing::StoredCall;

// Records of 12 bytes: a 2-byte binary id (key 0, unique), a 4-byte text
// through an upper-casing table (key 1, duplicates), 6 bytes of data.
FileDefinition ItemsDefinition() {
  std::array<uint8_t, 256> upper;
  for (int i = 0; i < 256; ++i) upper[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  FileDefinition d;
  d.record_length = 12;
  d.AddKey({{1, 2, kSegmentBinary}}).AddKey({{3, 4, kSegmentAlternate}}, true).SetAlternate(upper, "UPPER");
  return d;
}

std::string Item(uint16_t id, const char* name) {
  std::string r(12, '.');
  r[0] = static_cast<char>(id & 0xFF);
  r[1] = static_cast<char>(id >> 8);
  r.replace(2, 4, std::string(name).substr(0, 4));
  return r;
}

std::string Id(uint16_t id) { return std::string{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)}; }

class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessConsole();
    ResetWindows();
    ResetColours();
    ResetSession();
    ResetRecordFiles();
    SessionValues& s = MutableSessionForSettings();
    s.RootDir = dir_.path();
    s.WorkDir = dir_.path();
    s.SessionLanguage = "CAT";
    s.ColourTable = {{{15, 0}, {7, 0}, {0, 7}, {0, 7}, {0, 7}}};
    const std::string creation = EncodeFileDefinition(ItemsDefinition());
    std::string xdf{static_cast<char>(creation.size() & 0xFF), static_cast<char>(creation.size() >> 8)};
    dir_.Write("ddf/Items.xdf", xdf + creation);
    SetOpenFailureHandler([this](const std::string& message, int16_t status) {
      failures_.push_back(message);
      last_failure_ = status;
    });
    SetSleepForTest([this](int ms) {
      sleeps_.push_back(ms);
      if (on_sleep_) on_sleep_();
    });
    SetRandomForTest([] { return 0.5; });
  }
  void TearDown() override {
    ResetRecordFiles();
    SetOpenFailureHandler(nullptr);
    ResetClock();
  }
  std::string Path(const char* name) { return dir_.path() + name; }
  // Creates DADES\Items with the given records, through the record manager.
  void Fill(const std::vector<std::string>& records) {
    ASSERT_EQ(OpenRecordFile(600, Path("DADES\\Items"), scratch_, sizeof scratch_), 0);
    {
      RecordFile file;
      ASSERT_EQ(file.Open(Path("DADES\\Items.dat")), 0);
      for (const std::string& r : records) ASSERT_EQ(file.Insert(r), 0);
    }
    ASSERT_EQ(ResetRecordFiles(), 0);
  }

  testing::TempDir dir_;
  char scratch_[12] = {};
  char record_[12] = {};
  std::vector<std::string> failures_;
  int16_t last_failure_ = 0;
  std::vector<int> sleeps_;
  std::function<void()> on_sleep_;
};

TEST_F(RecordFilesTest, CreatesFromDefinitionThenReadsAndSteps) {
  std::filesystem::create_directories(Path("DADES"));
  Fill({Item(30, "cccc"), Item(10, "aaaa"), Item(20, "BBBB"), Item(300, "aaaa")});
  ASSERT_EQ(OpenRecordFile(511, Path("DADES\\Items"), record_, sizeof record_), 0);
  EXPECT_EQ(CurrentKey(511), std::string(2, '\0'));  // key 0's length, zero bytes
  EXPECT_EQ(ReadByKey(511, 0, Id(15), 1), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "BBBB"));
  EXPECT_EQ(StepRecord(511, 1), 0);
  EXPECT_EQ(std::string(record_, 12), Item(30, "cccc"));
  EXPECT_EQ(StepRecord(511, 1), 0);
  EXPECT_EQ(std::string(record_, 12), Item(300, "aaaa"));  // binary keys in numeric order
  EXPECT_NE(StepRecord(511, 1), 0);                         // end of the file
  EXPECT_EQ(std::string(record_, 12), Item(300, "aaaa"));   // a failed read changes nothing
  EXPECT_EQ(StepRecord(511, -2), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "BBBB"));
  EXPECT_EQ(StepRecord(511, 0), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "BBBB"));
  // Equal and less-or-equal; a short value is padded with zero bytes.
  EXPECT_EQ(ReadByKey(511, 0, std::string(1, '\x0A'), 0), 0);
  EXPECT_EQ(std::string(record_, 12), Item(10, "aaaa"));
  EXPECT_EQ(ReadByKey(511, 0, Id(299) + "longer", -1), 0);
  EXPECT_EQ(std::string(record_, 12), Item(30, "cccc"));
  EXPECT_EQ(ReadByKey(511, 5, Id(1), 0), kNoSuchKey);
  // Key 1 through its table: "aaaa", "aaaa", "BBBB", "cccc".
  EXPECT_EQ(ReadByKey(511, 1, "", 1), 0);
  EXPECT_EQ(std::string(record_, 12), Item(10, "aaaa"));
  EXPECT_EQ(CurrentKeyCollation(511), "AAAA");
  EXPECT_EQ(StepRecord(511, 2), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "BBBB"));
  EXPECT_EQ(ReadByKey(511, 0, Id(300), 0), 0);
  EXPECT_EQ(CurrentKeyCollation(511), std::string("\x01\x2C", 2));  // binary: reversed
  // Positions.
  const int32_t position = RecordPosition(511, 0);
  EXPECT_NE(position, 0);
  EXPECT_EQ(ReadByKey(511, 0, Id(10), 0), 0);
  EXPECT_EQ(RecordPosition(511, position), 0);
  EXPECT_EQ(std::string(record_, 12), Item(300, "aaaa"));
  EXPECT_EQ(CurrentKey(511), Id(300));
  EXPECT_TRUE(std::filesystem::exists(Path("DADES/Items.dat")));
}

// Records longer than the 1536 bytes a call buffer of the suite holds are
// read whole and copied as far as the caller's buffer goes, never past it.
TEST_F(RecordFilesTest, LongRecordsAreCopiedAsFarAsTheBufferGoes) {
  std::filesystem::create_directories(Path("DADES"));
  FileDefinition wide;
  wide.record_length = 4000;
  wide.AddKey({{1, 2, 0}});
  dir_.Write("ddf/Wide.xdf", DataDefinitionFile(wide));
  std::string record(4000, 'x');
  record.replace(0, 2, "k1");
  record.replace(3990, 10, "0123456789");
  ASSERT_EQ(OpenRecordFile(1, Path("DADES\\Wide"), scratch_, sizeof scratch_), 0);
  {
    RecordFile file;
    ASSERT_EQ(file.Open(Path("DADES\\Wide.dat")), 0);
    ASSERT_EQ(file.Insert(record), 0);
  }
  std::vector<char> whole(4000 + 8, '-');
  ASSERT_EQ(OpenRecordFile(2, Path("DADES\\Wide"), whole.data(), 4000), 0);
  EXPECT_EQ(ReadByKey(2, 0, "k1", 0), 0);
  EXPECT_EQ(std::string(whole.data(), 4000), record);
  EXPECT_EQ(std::string(whole.data() + 4000, 8), "--------");
  EXPECT_EQ(ReadByKey(1, 0, "k1", 0), 0);
  EXPECT_EQ(std::string(scratch_, sizeof scratch_), record.substr(0, sizeof scratch_));
  EXPECT_EQ(std::string(record_, sizeof record_), std::string(sizeof record_, '\0'));
}

// A file read in a snapshot (where the record manager walks) and the same
// file read without one give the same statuses, records and keys, through a
// caller's buffer that takes the whole record or only part of it.
TEST_F(RecordFilesTest, ASnapshotIsReadAsWithoutOne) {
  std::filesystem::create_directories(Path("DADES"));
  std::vector<std::string> items;
  const char* names[] = {"aaaa", "BBBB", "bbbb", "cccc"};
  for (uint16_t id = 1; id <= 14; ++id) items.push_back(Item(id * 5, names[id % 4]));
  Fill(items);
  struct Read {
    int16_t key_number;  // -1: a step of `count`
    std::string value;
    int count;
  } const reads[] = {
      {0, Id(0), 1},    {-1, "", 1},      {-1, "", 1},   {-1, "", 3},    {-1, "", -2},
      {-1, "", 9},      {-1, "", 1},      {-1, "", 1},   {-1, "", -1},   {0, Id(33), 0},
      {0, Id(33), -1},  {-1, "", 1},      {1, "b", 1},   {-1, "", 2},    {-1, "", -1},
      {-1, "", -1},     {1, "zzzz", 1},   {-1, "", 1},   {1, "BBBB", 0}, {-1, "", -9},
      {-1, "", 1},      {0, Id(70), -1},  {-1, "", 1},   {-1, "", -14},  {-1, "", 14},
  };
  for (size_t size : {sizeof record_, size_t{5}}) {
    char buffers[2][12] = {};
    ASSERT_EQ(OpenRecordFile(1, Path("DADES\\Items"), buffers[0], size), 0);
    ASSERT_EQ(OpenRecordFile(2, Path("DADES\\Items"), buffers[1], size), 0);
    ASSERT_EQ(BeginReadSnapshot(1), 0);
    for (size_t i = 0; i < std::size(reads); ++i) {
      const Read& r = reads[i];
      int16_t status[2];
      for (int16_t file : {1, 2}) {
        status[file - 1] = r.key_number < 0 ? StepRecord(file, r.count)
                                            : ReadByKey(file, r.key_number, r.value, r.count);
      }
      EXPECT_EQ(status[0], status[1]) << "size " << size << ", read " << i;
      EXPECT_EQ(std::string(buffers[0], 12), std::string(buffers[1], 12)) << "read " << i;
      EXPECT_EQ(CurrentKey(1), CurrentKey(2)) << "read " << i;
      EXPECT_EQ(RecordPosition(1, 0), RecordPosition(2, 0)) << "read " << i;
    }
    EXPECT_EQ(EndReadSnapshot(1), 0);
    ASSERT_EQ(ResetRecordFiles(), 0);
  }
}

TEST_F(RecordFilesTest, TableLimitsAndFilesNotOpen) {
  std::filesystem::create_directories(Path("DADES"));
  ASSERT_EQ(OpenRecordFile(1, Path("DADES\\Items"), record_, sizeof record_), 0);
  EXPECT_EQ(RecordPosition(1, 0), 0);  // no current record
  EXPECT_EQ(OpenRecordFile(1, Path("DADES\\Items"), record_, sizeof record_), kFileNumberInUse);
  for (int16_t f = 2; f <= kRecordSlots; ++f) {
    ASSERT_EQ(OpenRecordFile(f, Path("DADES\\Items"), record_, sizeof record_), 0) << f;
  }
  EXPECT_EQ(OpenRecordFile(41, Path("DADES\\Items"), record_, sizeof record_), kNoFreeSlot);
  EXPECT_EQ(ReadByKey(99, 0, "", 1), kFileNotOpen);
  EXPECT_EQ(StepRecord(99, 1), kFileNotOpen);
  EXPECT_EQ(RecordPosition(99, 0), 0);
  EXPECT_EQ(SetLockMode(99, "a"), kFileNotOpen);
  EXPECT_EQ(CollationForm("ab", 99), "ab");
  EXPECT_EQ(CurrentKeyCollation(99), "");
  EXPECT_EQ(ResetRecordFiles(), 0);
  EXPECT_EQ(ReadByKey(1, 0, "", 1), kFileNotOpen);
  EXPECT_TRUE(failures_.empty());
}

TEST_F(RecordFilesTest, NamesAndTheirDefinitionFiles) {
  std::filesystem::create_directories(Path("X.Y"));
  std::filesystem::create_directories(Path("DADES"));
  std::string creation = EncodeFileDefinition(ItemsDefinition());
  std::string xdf{static_cast<char>(creation.size() & 0xFF), static_cast<char>(creation.size() >> 8)};
  dir_.Write("ddf/A.xdf", xdf + creation);
  dir_.Write("ddf/FILE.xdf", xdf + creation);
  EXPECT_EQ(OpenRecordFile(1, Path("X.Y\\FILE"), record_, sizeof record_), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("X.Y/FILE.dat")));
  EXPECT_EQ(OpenRecordFile(2, Path("DADES\\A.B.C"), record_, sizeof record_), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("DADES/A.B.C")));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(RecordFilesTest, FatalOpenErrorInEveryLanguage) {
  struct Case {
    const char* language;
    const char* text;
  } cases[] = {
      {"CAT", "NO ES POT ACCEDIR AL FITXER "},
      {"SPA", "NO SE PUEDE ACCEDER AL FICHERO "},
      {"GLG", "NOM SE PODE ACEDER AO FICHEIRO "},
      {"OCI", "NON SE P\xE3T ACCEDIR ATH FICH\xD4R "},
      {"xyz", "NO ES POT ACCEDIR AL FITXER "},
  };
  for (const Case& c : cases) {
    MutableSessionForSettings().SessionLanguage = c.language;
    failures_.clear();
    // No folder and no definition: the file cannot be made.
    const std::string name = Path("NOWHERE\\Missing");
    EXPECT_NE(OpenRecordFile(7, name, record_, sizeof record_), 0);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], c.text + name + " (" + std::to_string(last_failure_) + ")");
    EXPECT_EQ(ReadByKey(7, 0, "", 1), kFileNotOpen);  // nothing left open under it
  }
}

// The default tells the operator and closes every file; the program, which
// cannot run without the file, ends when the open returns (with exit code
// 1: the run's test in report/report_driver_test.cc).
TEST_F(RecordFilesTest, DefaultFatalOpenErrorShowsWaitsAndClosesEverything) {
  SetOpenFailureHandler(nullptr);
  std::filesystem::create_directories(Path("DADES"));
  ASSERT_EQ(OpenRecordFile(511, Path("DADES\\Items"), record_, sizeof record_), 0);
  HeadlessBackend& console = StartHeadlessConsole();
  console.PushText("typed ahead");  // discarded before the wait
  dir_.Write("DADES/Bad.dat", "this is not a record file at all");
  const std::string name = Path("DADES\\Bad");
  EXPECT_EQ(OpenRecordFile(513, name, record_, sizeof record_), kRmNotARecordFile);
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_EQ(console.ExhaustedReads(), 1);  // one key awaited, after the typed ones were dropped
  EXPECT_EQ(WindowDepth(), 0);             // the box is gone
  EXPECT_EQ(ReadByKey(511, 0, "", 1), kFileNotOpen);  // every file closed
}

TEST_F(RecordFilesTest, AFileThatDoesNotFitTheLayoutIsRefused) {
  std::filesystem::create_directories(Path("DADES"));
  // Records of 12 bytes whose key 0 is their first 2, compared byte by byte.
  const RecordLayout layout{"items", 10, 2};
  FileDefinition plain;
  plain.record_length = 12;
  plain.AddKey({{1, 2, 0}});
  dir_.Write("ddf/Plain.xdf", DataDefinitionFile(plain));
  EXPECT_EQ(OpenRecordFile(1, Path("DADES\\Plain"), record_, sizeof record_, &layout), 0);
  EXPECT_TRUE(failures_.empty());
  // Items: key 0 binary; Short: records shorter than those read.
  FileDefinition short_records = plain;
  short_records.record_length = 8;
  dir_.Write("ddf/Short.xdf", DataDefinitionFile(short_records));
  ASSERT_EQ(OpenRecordFile(2, Path("DADES\\Items"), record_, sizeof record_), 0);
  ASSERT_EQ(OpenRecordFile(3, Path("DADES\\Short"), record_, sizeof record_), 0);
  ASSERT_EQ(ResetRecordFiles(), 0);
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"DADES\\Items", "key 0 is not the first 2 bytes of the record, unique and compared byte by byte"},
      {"DADES\\Short", "records of 8 bytes are shorter than the 10 the items need"},
  };
  for (const Case& c : cases) {
    failures_.clear();
    EXPECT_EQ(OpenRecordFile(4, Path(c.name), record_, sizeof record_, &layout), kWrongLayout);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], "NO ES POT ACCEDIR AL FITXER " + Path(c.name) + " (1005): " + c.reason);
    EXPECT_EQ(ReadByKey(4, 0, "", 1), kFileNotOpen);
  }
  // The refused file was closed again: nothing keeps it open.
  {
    RecordFile file;
    EXPECT_EQ(file.Open(Path("DADES/Items.dat"), /*exclusive=*/true), 0);
  }
  // A missing file whose data definition does not fit is not created.
  failures_.clear();
  dir_.Write("ddf/Wrong.xdf", DataDefinitionFile(short_records));
  EXPECT_EQ(OpenRecordFile(5, Path("DADES\\Wrong"), record_, sizeof record_, &layout),
            kWrongLayout);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "NO ES POT ACCEDIR AL FITXER " + Path("DADES\\Wrong") +
                              " (1005): the data definition " + Path("ddf\\Wrong.xdf") +
                              ": records of 8 bytes are shorter than the 10 the items need");
  EXPECT_FALSE(std::filesystem::exists(Path("DADES/Wrong.dat")));
}

TEST_F(RecordFilesTest, AFailedReadIsToldByTheFilesName) {
  std::filesystem::create_directories(Path("DADES"));
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  MutableSessionForSettings().SessionLanguage = "SPA";
  EXPECT_EQ(RecordFileErrorText(514, 30),
            "NO SE PUEDE ACCEDER AL FICHERO " + Path("DADES\\Items") + " (30)");
  // A greater-or-equal read past the last key is the end of the file, the
  // status a walk ends on.
  EXPECT_EQ(ReadByKey(514, 0, Id(1), 1), kEndOfFile);
}

// A read the storage fails comes back with its status and changes neither
// the caller's record nor the key; the file stays where it was, and the
// layer's message names the file.
TEST_F(RecordFilesTest, AReadTheStorageFailsChangesNothing) {
  std::filesystem::create_directories(Path("DADES"));
  Fill({Item(10, "aaaa"), Item(20, "bbbb"), Item(30, "cccc")});
  FaultStorage storage(dir_.path());
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  ASSERT_EQ(ReadByKey(514, 0, Id(30), 0), 0);
  const int32_t position = RecordPosition(514, 0);
  ASSERT_NE(position, 0);
  struct Case {
    const char* what;
    Fault fault;
    StoredCall call;
    std::function<int16_t()> read;
    int16_t status;
    uint16_t key;  // the current key after it: a search keeps the value sought
  } const cases[] = {
      {"a search", Fault::kIoError, StoredCall::kScan, [] { return ReadByKey(514, 0, Id(20), 1); },
       kRmIoError, 20},
      {"a step", Fault::kIoError, StoredCall::kScan, [] { return StepRecord(514, 1); },
       kRmIoError, 10},
      {"a step over a damaged record", Fault::kDamagedRecord, StoredCall::kScan,
       [] { return StepRecord(514, 1); }, kRmNotARecordFile, 10},
      {"two steps, the first failing", Fault::kIoError, StoredCall::kScan,
       [] { return StepRecord(514, 2); }, kRmIoError, 10},
      {"a read by position", Fault::kIoError, StoredCall::kFetch,
       [&] { return static_cast<int16_t>(RecordPosition(514, position)); }, kRmIoError, 10},
      {"a damaged record by position", Fault::kDamagedRecord, StoredCall::kFetch,
       [&] { return static_cast<int16_t>(RecordPosition(514, position)); }, kRmNotARecordFile, 10},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ReadByKey(514, 0, Id(10), 0), 0) << c.what;
    storage.Inject(c.fault, c.call, "Items.dat");
    EXPECT_EQ(c.read(), c.status) << c.what;
    EXPECT_EQ(std::string(record_, 12), Item(10, "aaaa")) << c.what;
    EXPECT_EQ(CurrentKey(514), Id(c.key)) << c.what;
    EXPECT_EQ(RecordFileErrorText(514, c.status),
              "NO ES POT ACCEDIR AL FITXER " + Path("DADES\\Items") + " (" +
                  std::to_string(c.status) + ")");
    EXPECT_EQ(StepRecord(514, 1), 0) << c.what;  // on from where it was
    EXPECT_EQ(std::string(record_, 12), Item(20, "bbbb")) << c.what;
  }
  EXPECT_EQ(storage.injected(), static_cast<int>(std::size(cases)));
  EXPECT_TRUE(failures_.empty());
}

// An open the storage fails is the fatal open error, with the status, and
// leaves nothing open under the file's number.
TEST_F(RecordFilesTest, AnOpenTheStorageFailsIsTheFatalOpenError) {
  std::filesystem::create_directories(Path("DADES"));
  Fill({Item(10, "aaaa")});
  FaultStorage storage(dir_.path());
  struct Case {
    const char* what;
    StoredCall call;
    const char* name;
  } const cases[] = {
      {"the open", StoredCall::kOpen, "DADES\\Items"},
      {"the definition read at open", StoredCall::kCount, "DADES\\Items"},
      {"the creation of a missing file", StoredCall::kCreate, "DADES\\New"},
  };
  dir_.Write("ddf/New.xdf", DataDefinitionFile(ItemsDefinition()));
  for (const Case& c : cases) {
    failures_.clear();
    storage.Inject(Fault::kIoError, c.call, "");
    EXPECT_EQ(OpenRecordFile(7, Path(c.name), record_, sizeof record_), kRmIoError) << c.what;
    EXPECT_EQ(failures_, std::vector<std::string>{"NO ES POT ACCEDIR AL FITXER " + Path(c.name) +
                                                  " (2)"})
        << c.what;
    EXPECT_EQ(ReadByKey(7, 0, "", 1), kFileNotOpen) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("DADES/New.dat")));
  // Once the storage answers again, the same opens go through.
  EXPECT_EQ(OpenRecordFile(7, Path("DADES\\Items"), record_, sizeof record_), 0);
  EXPECT_EQ(OpenRecordFile(8, Path("DADES\\New"), record_, sizeof record_), 0);
}

// A record lock the storage cannot give, as when another workstation took
// it: lock mode 2 answers at once, lock mode 1 waits with the message until
// the lock comes, and a snapshot reads without asking for it.
TEST_F(RecordFilesTest, ALockTheStorageCannotGive) {
  std::filesystem::create_directories(Path("DADES"));
  Fill({Item(10, "aaaa"), Item(20, "bbbb")});
  FaultStorage storage(dir_.path());
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  storage.Inject(Fault::kLostLock, StoredCall::kLockRecord, "Items.dat", 0, 1);
  SetLockMode(514, "b");
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), kRmRecordInUse);
  EXPECT_EQ(std::string(record_, 12), std::string(12, '\0'));
  EXPECT_TRUE(sleeps_.empty());

  storage.Inject(Fault::kLostLock, StoredCall::kLockRecord, "Items.dat", 0, 3);
  SetLockMode(514, "a");
  std::string during;
  on_sleep_ = [&] {
    if (sleeps_.size() == 2) during = ScreenRowText(22);
  };
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "bbbb"));
  EXPECT_EQ(sleeps_, (std::vector<int>{5001, 5001, 5001}));
  EXPECT_NE(during.find("FITXER BLOQUEJAT. ESPEREU UN MOMENT."), std::string::npos) << during;
  EXPECT_EQ(WindowDepth(), 0);

  storage.Inject(Fault::kLostLock, StoredCall::kLockRecord, "Items.dat", 0, FaultStorage::kEvery);
  ASSERT_EQ(BeginReadSnapshot(514), 0);
  EXPECT_EQ(ReadByKey(514, 0, Id(10), 0), 0);
  EXPECT_EQ(std::string(record_, 12), Item(10, "aaaa"));
  EXPECT_EQ(EndReadSnapshot(514), 0);
  // A snapshot the storage cannot begin is told; the reads go on locked.
  storage.Inject(Fault::kIoError, StoredCall::kBeginSnapshot, "Items.dat");
  EXPECT_EQ(BeginReadSnapshot(514), kRmIoError);
  SetLockMode(514, "b");
  EXPECT_EQ(ReadByKey(514, 0, Id(10), 0), kRmRecordInUse);
  EXPECT_EQ(sleeps_.size(), 3u);
}

TEST_F(RecordFilesTest, LockModeStack) {
  std::filesystem::create_directories(Path("DADES"));
  ASSERT_EQ(OpenRecordFile(1, Path("DADES\\Items"), record_, sizeof record_), 0);
  ASSERT_EQ(OpenRecordFile(2, Path("DADES\\Items"), record_, sizeof record_), 0);
  EXPECT_EQ(LockMode(1), 0);
  SetLockMode(1, "a");
  SetLockMode(2, "B");
  SetLockMode(1, "+d");
  EXPECT_EQ(LockMode(1), 0);
  SetLockMode(2, "+a");
  SetLockMode(1, "-");
  EXPECT_EQ(LockMode(1), 1);
  SetLockMode(1, "-");  // nothing saved for file 1 any more
  EXPECT_EQ(LockMode(1), 1);
  SetLockMode(2, "x-");
  EXPECT_EQ(LockMode(2), 2);
}

// Another process holds record 20 locked until told to let it go.
class LockedRecordTest : public RecordFilesTest {
 protected:
  void StartHolder(bool exclusive) {
    std::filesystem::create_directories(Path("DADES"));
    Fill({Item(10, "aaaa"), Item(20, "bbbb")});
    const std::string path = Path("DADES\\Items.dat");
    holder_ = std::make_unique<testing::ChildProcess>([path, exclusive](const testing::Channel& ch) {
      RecordFile file;
      if (file.Open(path, exclusive) != 0) return 1;
      std::string record;
      if (!exclusive &&
          file.Read(kOpGetEqual, 0, Id(20), &record, nullptr, ReadLock::kRecord) != 0) {
        return 2;
      }
      ch.Send('L');  // holding
      ch.Receive();  // until told
      file.Close();
      ch.Send('F');  // free
      ch.Receive();
      return 0;
    });
    ASSERT_EQ(holder_->Receive(), 'L');
  }
  void Release() {
    holder_->Send('x');
    ASSERT_EQ(holder_->Receive(), 'F');
  }
  std::unique_ptr<testing::ChildProcess> holder_;
};

TEST_F(LockedRecordTest, WaitModeShowsTheMessageUntilTheRecordIsFree) {
  StartHolder(/*exclusive=*/false);
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  for (int row = 20; row <= 25; ++row) {
    PutCursor(row, 1);
    WriteText(std::string(80, '#'));
  }
  std::string during;  // the box around row 24: rows 21 to 23
  on_sleep_ = [&] {
    if (sleeps_.size() == 2) {
      during = ScreenRowText(22);
      Release();
    }
  };
  SetLockMode(514, "a");
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 0);
  EXPECT_EQ(std::string(record_, 12), Item(20, "bbbb"));
  EXPECT_EQ(sleeps_, (std::vector<int>{5001, 5001}));  // 10000 × 0.5 + 1
  EXPECT_NE(during.find("FITXER BLOQUEJAT. ESPEREU UN MOMENT."), std::string::npos) << during;
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(ScreenRowText(row), std::string(80, '#'));
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(LockedRecordTest, OtherModesAnswerAtOnce) {
  StartHolder(/*exclusive=*/false);
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  SetLockMode(514, "b");
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 84);
  SetLockMode(514, "d");
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 0);  // plain reads never wait
  EXPECT_EQ(std::string(record_, 12), Item(20, "bbbb"));
  EXPECT_TRUE(sleeps_.empty());
  Release();
}

TEST_F(LockedRecordTest, ASnapshotIsReadWithoutLocks) {
  StartHolder(/*exclusive=*/false);
  ASSERT_EQ(OpenRecordFile(514, Path("DADES\\Items"), record_, sizeof record_), 0);
  SetLockMode(514, "a");
  ASSERT_EQ(BeginReadSnapshot(514), 0);
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 0);  // held by the other process, read all the same
  EXPECT_EQ(std::string(record_, 12), Item(20, "bbbb"));
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_EQ(EndReadSnapshot(514), 0);
  EXPECT_EQ(EndReadSnapshot(514), 0);
  SetLockMode(514, "b");
  EXPECT_EQ(ReadByKey(514, 0, Id(20), 0), 84);  // and locked again afterwards
  EXPECT_EQ(BeginReadSnapshot(99), kFileNotOpen);
  Release();
}

TEST_F(LockedRecordTest, OpenWaitsWhileTheFileIsExclusive) {
  StartHolder(/*exclusive=*/true);
  on_sleep_ = [&] {
    if (sleeps_.size() == 1) Release();
  };
  EXPECT_EQ(OpenRecordFile(511, Path("DADES\\Items"), record_, sizeof record_), 0);
  EXPECT_EQ(sleeps_, std::vector<int>{3000});
  EXPECT_TRUE(failures_.empty());
}

}  // namespace
}  // namespace qav
