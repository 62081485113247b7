#include "lookup/lookup_list.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/suite_records.h"
#include "forms/form_engine.h"
#include "forms/lookup_lists.h"
#include "forms/pop_up_tools.h"
#include "lookup/lookup_fixture.h"
#include "platform/files.h"
#include "support/fault_storage.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

using testing::ItemTexts;
using testing::kItems;
using testing::kOtherItems;

// Forms 1 and 2 as every form set has them, form 3 a filter form; lookups:
//   1  the items, window rows 5-16, columns 16-65 (10 rows of 48 inside)
//   2  the same, with list 3 nested
//   3  the other items, window rows 8-14, columns 20-60
//   4  the items after filter form 3
//   5  a window that runs off the screen; 6 a window without a row inside
constexpr char kForms[] =
    "3,4\r\n"
    "\"1b,d,4800,5000,3e00\",4,0,0,0,0,0\r\n"
    "2,3,\"A: \",10,0,0,0,0,0,\"\"\r\n"
    "3,3,\"B: \",10,0,0,0,0,0,\"\"\r\n"
    "4,3,\"C: \",4,0,0,0,0,1,\"\"\r\n"
    "5,3,\"D: \",4,0,0,0,0,1,\"\"\r\n"
    "\"1b,d\",1,0,0,0,0,0\r\n"
    "1,3,\"E: \",1,0,0,0,0,0,\"\"\r\n"
    "\"1b,d\",1,0,18,20,20,60\r\n"
    "1,2,\"Filtre: \",10,0,0,0,0,0,\"\"\r\n"
    "6\r\n"
    "600,0,5,16,16,65,0,\"Codi  Nom\",0\r\n"
    "600,0,5,16,16,65,0,\"Codi  Nom\",3\r\n"
    "601,0,8,20,14,60,0,\"Altres\",0\r\n"
    "600,0,5,16,16,65,3,\"Filtrat\",0\r\n"
    "600,0,5,16,30,65,0,\"Fora\",0\r\n"
    "600,0,5,16,6,65,0,\"Buida\",0\r\n";

constexpr int kTop = 5, kLeft = 16, kRows = 10, kWidth = 48;
constexpr char kListKeys[] = "d,1b,4800,5000,4900,5100,4b00,4d00";

using KeyPairs = std::vector<std::pair<KeyCode, KeyCode>>;
KeyPairs Pairs(const std::vector<ExitKey>& map) {
  KeyPairs pairs;
  for (const ExitKey& k : map) pairs.emplace_back(k.key, k.reported);
  return pairs;
}

// What the screen and the state are while the list waits for a key.
struct Snapshot {
  std::vector<std::string> screen;
  std::vector<uint8_t> row_colours;  // of the first cell inside each list row
  int16_t lock_mode = 0;
  KeyPairs exit_keys;
  std::string cache;
};

// Everything a list must leave as it found it.
struct Outside {
  std::vector<Cell> cells;
  int cursor_row = 0, cursor_column = 0;
  int16_t colour = 0;
  size_t colour_depth = 0;
  uint8_t attribute = 0;
  KeyPairs exit_keys;
  std::optional<KeyPairs> saved_exit_keys;
  int16_t echo = 0;
  int16_t lock_mode = 0;
  int window_depth = 0;
};

class LookupListTest : public testing::LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    const Status forms = LoadFormSetFrom(kForms, "TEST.QPN");
    ASSERT_TRUE(forms.ok()) << forms.ToString();
    PopUpTools tools;
    tools.calculator = [this] {
      snapshots_.push_back(Snap());
      return std::string();
    };
    InstallPopUpTools(std::move(tools));
  }

  LookupHooks Hooks() {
    LookupHooks hooks;
    hooks.row_text = [this](int16_t lookup) { return RowText(lookup == 3 ? kOtherItems : kItems); };
    hooks.chosen = [this](int16_t lookup, int form, int field) {
      chosen_.emplace_back(lookup, form, field);
    };
    hooks.prepare = [this](int16_t lookup) {
      prepared_.push_back(lookup);
      return start_;
    };
    return hooks;
  }

  Snapshot Snap() {
    Snapshot s;
    for (int r = 1; r <= 25; ++r) s.screen.push_back(ScreenRowText(r));
    for (int r = 1; r <= kRows; ++r) s.row_colours.push_back(ReadCell(kTop + r, kLeft + 1).attribute);
    s.lock_mode = LockMode(kItems);
    s.exit_keys = Pairs(ExitKeyMap());
    s.cache = dir_.Read("work/Browse.tmp");
    return s;
  }

  // A screen, colours, exit keys and a lock mode for the list to leave alone.
  void SetScene() {
    SetTextColour(2, 0);
    for (int r = 1; r <= 25; ++r) {
      PutCursor(r, 1);
      std::string line;
      for (int c = 0; c < 80; ++c) line.push_back(static_cast<char>('!' + (r * 7 + c) % 90));
      WriteText(line);
    }
    PutCursor(3, 7);
    SetColour("+u");
    SetColour("n");
    SetExitKeys("+ea", "1b,d");
    SetExitKeys("a", "3c00");
    SetLockMode(kItems, "a");
  }
  static Outside Look() {
    Outside o;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) o.cells.push_back(ReadCell(r, c));
    }
    o.cursor_row = CursorRow();
    o.cursor_column = CursorColumn();
    o.colour = CurrentColour();
    o.colour_depth = ColourStackDepth();
    o.attribute = TextAttribute();
    const ExitKeyState keys = SaveExitKeyState();
    o.exit_keys = Pairs(keys.map);
    if (keys.saved) o.saved_exit_keys = Pairs(*keys.saved);
    o.echo = keys.echo;
    o.lock_mode = LockMode(kItems);
    o.window_depth = WindowDepth();
    return o;
  }
  void ExpectLeftAsFound(const Outside& before) {
    const Outside after = Look();
    EXPECT_TRUE(after.cells == before.cells) << "the screen under the list changed";
    EXPECT_EQ(after.cursor_row, before.cursor_row);
    EXPECT_EQ(after.cursor_column, before.cursor_column);
    EXPECT_EQ(after.colour, before.colour);
    EXPECT_EQ(after.colour_depth, before.colour_depth);
    EXPECT_EQ(after.attribute, before.attribute);
    EXPECT_EQ(after.exit_keys, before.exit_keys);
    EXPECT_EQ(after.saved_exit_keys, before.saved_exit_keys);
    EXPECT_EQ(after.echo, before.echo);
    EXPECT_EQ(after.lock_mode, before.lock_mode);
    EXPECT_EQ(after.window_depth, before.window_depth);
    EXPECT_FALSE(std::filesystem::exists(BrowsePath()));
    EXPECT_FALSE(std::filesystem::exists(WinPushPath()));
  }

  static std::string ListRow(const Snapshot& s, int row) {
    return s.screen[static_cast<size_t>(kTop + row - 1)].substr(kLeft, kWidth);
  }

  LookupStart start_;
  std::vector<Snapshot> snapshots_;
  std::vector<std::tuple<int16_t, int, int>> chosen_;
  std::vector<int16_t> prepared_;
};

// Esc, a letter, a function key other than F4, F4 in a list without a
// nested list and a click all close the list without a choice.
class ClosingKeyTest : public LookupListTest, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(ClosingKeyTest, ClosesWithoutAChoiceAndLeavesEverythingAsItWas) {
  MakeItems(kItems, ItemTexts(25));
  SetScene();
  const Outside before = Look();
  Type(key::kDown);
  Type(key::kPgDn);
  if (GetParam() == 0) {
    Settle();
    console_->Push(ConsoleEvent::Click(3, 3));
  } else {
    Type(GetParam());
  }
  EXPECT_EQ(RunLookup(1, Hooks()), -1);
  EXPECT_EQ(console_->Pending(), 0u);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  ExpectLeftAsFound(before);
  EXPECT_TRUE(chosen_.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKeyTest,
                         ::testing::Values(key::kEsc, KeyCode{'a'}, key::kF2, key::kF4,
                                           KeyCode{0}));

// While the list waits: the highlight in the input colour, the other rows
// in the value colour, the file read without locks, the list's keys in
// force (with F4 for a nested list).
TEST_F(LookupListTest, WhileOpenShowsTheHighlightAndReadsWithoutLocks) {
  MakeItems(kItems, ItemTexts(25));
  SetLockMode(kItems, "a");
  Type(key::kDown);
  Type(key::kDown);
  Type(key::kAltX);
  EXPECT_EQ(RunLookup(2, Hooks()), -1);  // Alt+X is a key the list does not use
  ASSERT_EQ(snapshots_.size(), 1u);
  const Snapshot& s = snapshots_[0];
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(ListRow(s, r), ItemTexts(r).back() + std::string(kWidth - 7, ' '));
    EXPECT_EQ(s.row_colours[static_cast<size_t>(r - 1)],
              r == 3 ? testing::kInputColour : testing::kValueColour)
        << "row " << r;
  }
  EXPECT_EQ(s.screen[kTop - 1].substr(kLeft - 1, 12), "\xC9" "Codi\xCD\xCDNom\xCD\xCD");
  EXPECT_EQ(s.screen[kTop + kRows].substr(kLeft - 1, 2), "\xC8\xCD");
  EXPECT_EQ(s.screen[kTop].substr(kLeft - 1, 1), "\xBA");
  EXPECT_EQ(s.lock_mode, 0);
  EXPECT_EQ(s.exit_keys, Pairs(ParseKeyList(std::string(kListKeys) + ",3e00")));
  EXPECT_EQ(LockMode(kItems), 1);
}

// Enter re-reads the highlighted record by its position: the buffer held
// the last record fetched, and holds the chosen one afterwards.
TEST_F(LookupListTest, EnterOnTheFifthRowReadsThatRecordAgain) {
  MakeItems(kItems, ItemTexts(25));
  SetScene();
  const Outside before = Look();
  for (int i = 0; i < 4; ++i) Type(key::kDown);
  Type(key::kEnter);
  EXPECT_EQ(RunLookup(1, Hooks()), 0);
  EXPECT_EQ(BufferText(kItems), "Item 05");
  EXPECT_EQ(CurrentKey(kItems), testing::ItemId(5));
  ASSERT_EQ(StepRecord(kItems, 1), 0);  // positioned in the list's key
  EXPECT_EQ(BufferText(kItems), "Item 06");
  ASSERT_EQ(StepRecord(kItems, -2), 0);
  EXPECT_EQ(BufferText(kItems), "Item 04");
  ExpectLeftAsFound(before);
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(LookupListTest, EnterOnAnEmptyListChoosesNothing) {
  MakeItems(kItems, {});
  Type(key::kEnter);
  EXPECT_EQ(RunLookup(1, Hooks()), -1);
  EXPECT_EQ(WindowDepth(), 0);
}

// F4 closes this list's cache and runs the nested list over this one; its
// choice is the result, handed to the lookup hook with form and field 0.
TEST_F(LookupListTest, F4OpensTheNestedList) {
  MakeItems(kItems, ItemTexts(25));
  MakeItems(kOtherItems, {"Other 1", "Other 2", "Other 3"});
  SetScene();
  const Outside before = Look();
  Type(key::kF4);
  Type(key::kDown);
  Type(key::kEnter);
  EXPECT_EQ(RunLookup(2, Hooks()), 0);
  EXPECT_EQ(BufferText(kOtherItems), "Other 2");
  EXPECT_EQ(chosen_, (std::vector<std::tuple<int16_t, int, int>>{{3, 0, 0}}));
  ExpectLeftAsFound(before);
}

TEST_F(LookupListTest, TheNestedListOpensOverTheOuterOneWithItsOwnCache) {
  MakeItems(kItems, ItemTexts(25));
  MakeItems(kOtherItems, {"Other 1", "Other 2", "Other 3"});
  Type(key::kF4);
  Type(key::kAltX);
  EXPECT_EQ(RunLookup(2, Hooks()), -1);
  EXPECT_TRUE(chosen_.empty());
  ASSERT_EQ(snapshots_.size(), 1u);
  const Snapshot& s = snapshots_[0];
  EXPECT_EQ(s.screen[8].substr(20, 7), "Other 1");            // nested window rows 8-14
  EXPECT_EQ(s.screen[kTop + kRows].substr(kLeft - 1, 1), "\xC8");  // the outer frame
  EXPECT_EQ(s.screen[kTop].substr(kLeft, 7), "Item 01");         // and its first row
  std::string cache;
  for (int i = 1; i <= 3; ++i) {
    const std::string text = "Other " + std::to_string(i);
    cache += std::string{static_cast<char>(i == 1 ? 0 : 1 + 17 * (i - 2)), 0, 0, 0};
    cache += s.cache.substr(cache.size(), 4);  // record position, checked by the pages tests
    cache += std::string{static_cast<char>(text.size()), 0} + text;
  }
  EXPECT_EQ(s.cache, cache);
}

TEST_F(LookupListTest, EscInTheFilterFormCancelsBeforeAnythingIsDrawn) {
  MakeItems(kItems, ItemTexts(3));
  SetScene();
  const Outside before = Look();
  Type(key::kEsc);
  EXPECT_EQ(RunLookup(4, Hooks()), -1);
  EXPECT_TRUE(prepared_.empty());
  EXPECT_EQ(row_texts_read_, 0);
  ExpectLeftAsFound(before);
}

TEST_F(LookupListTest, TheListFollowsItsFilterForm) {
  MakeItems(kItems, ItemTexts(3));
  Type(key::kEnter);  // the filter form's only field
  Type(key::kDown);
  Type(key::kEnter);
  EXPECT_EQ(RunLookup(4, Hooks()), 0);
  EXPECT_EQ(prepared_, std::vector<int16_t>{4});
  EXPECT_EQ(BufferText(kItems), "Item 02");
}

TEST_F(LookupListTest, AStartThatFailsCancelsTheListWithItsStatus) {
  MakeItems(kItems, ItemTexts(3));
  SetScene();
  const Outside before = Look();
  start_.status = 7;
  EXPECT_EQ(RunLookup(1, Hooks()), 7);
  EXPECT_EQ(row_texts_read_, 0);
  ExpectLeftAsFound(before);
}

TEST_F(LookupListTest, AWindowThatCannotHoldAListOpensNothing) {
  MakeItems(kItems, ItemTexts(3));
  SetScene();
  const Outside before = Look();
  EXPECT_EQ(RunLookup(5, Hooks()), -1);
  EXPECT_EQ(RunLookup(6, Hooks()), -1);
  EXPECT_EQ(RunLookup(7, Hooks()), -1);  // no such list
  EXPECT_TRUE(prepared_.empty());
  ExpectLeftAsFound(before);
}

// A record that cannot be read ends the rows with a message, instead of a
// list that looks complete.
TEST_F(LookupListTest, AReadErrorIsToldAndTheRowsBeforeItStay) {
  MakeItems(kItems, ItemTexts(8));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((ItemsPath(kItems) + ".dat").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE records SET data = x'41' WHERE position = 5", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Type(key::kAltX);  // takes the message away
  Type(key::kAltX);
  EXPECT_EQ(RunLookup(1, Hooks()), -1);
  ASSERT_EQ(snapshots_.size(), 2u);
  const std::string message = RecordFileErrorText(kItems, 30);
  bool shown = false;
  for (const std::string& row : snapshots_[0].screen) {
    shown = shown || row.find(message.substr(0, 20)) != std::string::npos;
  }
  EXPECT_TRUE(shown) << message;
  EXPECT_EQ(console_->Beeps(), 1);
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(ListRow(snapshots_[1], r).substr(0, 7), r <= 4 ? ItemTexts(r).back() : "       ");
  }
}

// The storage fails the step after the first record, as a failing disk
// would: the list tells it with the access layer's message and shows the
// row it had.
TEST_F(LookupListTest, AStorageFaultIsToldAndTheRowsBeforeItStay) {
  testing::FaultStorage storage(dir_.path());
  MakeItems(kItems, ItemTexts(8));
  storage.Inject(testing::Fault::kIoError, testing::StoredCall::kScan,
                 "Items" + std::to_string(kItems) + ".dat", 1);
  Type(key::kAltX);  // takes the message away
  Type(key::kAltX);
  EXPECT_EQ(RunLookup(1, Hooks()), -1);
  EXPECT_EQ(storage.injected(), 1);
  ASSERT_EQ(snapshots_.size(), 2u);
  const std::string message = RecordFileErrorText(kItems, kRmIoError);
  bool shown = false;
  for (const std::string& row : snapshots_[0].screen) {
    shown = shown || row.find(message.substr(message.size() - 30)) != std::string::npos;
  }
  EXPECT_TRUE(shown) << message;
  EXPECT_EQ(console_->Beeps(), 1);
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(ListRow(snapshots_[1], r).substr(0, 7), r == 1 ? ItemTexts(1).back() : "       ");
  }
}

TEST_F(LookupListTest, InstalledAsTheFormsLookupLists) {
  InstallLookupLists(nullptr);
  EXPECT_EQ(OpenLookupList(5), -1);
  InstallLookupList();
  MakeItems(kItems, ItemTexts(3));
  Type(key::kAltX);
  EXPECT_EQ(OpenLookupList(1), -1);
  ASSERT_EQ(snapshots_.size(), 1u);  // the list was open
  EXPECT_EQ(snapshots_[0].screen[kTop - 1].substr(kLeft - 1, 5), "\xC9" "Codi");
  InstallLookupLists(nullptr);
}

// The installation's form file: F4 on either property code field of the
// selection form opens the property list, and the chosen property's code
// goes into the field.
TEST_F(LookupListTest, TheSelectionFormsCodeFieldsOpenThePropertyList) {
  ResetFormSet();
  ResetDateSettings();
  MutableSessionForSettings().WorkDate = PackDigits("20240315");
  std::string forms;
  ASSERT_TRUE(ReadWholeFile(testing::SourceFolder() + "suite/FORMS/KARVELOT.QPN", &forms));
  const Status loaded = LoadFormSetFrom(forms, "KARVELOT.QPN");
  ASSERT_TRUE(loaded.ok()) << loaded.ToString();
  const std::string path = dir_.path() + "DADES/FinquesH";
  ASSERT_EQ(RecordFile::Create(path + ".dat", PropertyFileDefinition(), true), 0);
  {
    RecordFile f;
    ASSERT_EQ(f.Open(path + ".dat"), 0);
    ASSERT_EQ(f.InsertAll({EncodeProperty({PackDigits("0003"), "TERCERA"}),
                           EncodeProperty({PackDigits("0001"), "PRIMERA"}),
                           EncodeProperty({PackDigits("0002"), "SEGONA"})}),
              0);
  }
  ASSERT_EQ(OpenRecordFile(kPropertyFile, path, PropertyBuffer(), kPropertyRecordLength,
                           &kPropertyLayout),
            0);
  InstallLookupList();
  Type(key::kEnter);  // the dates: the working date
  Type(key::kEnter);
  Type(key::kF4);  // code from: the second property
  Type(key::kDown);
  Type(key::kEnter);
  Type(key::kF4);  // code to: the third, which also completes the form
  Type(key::kDown);
  Type(key::kDown);
  Type(key::kEnter);
  Type('S');  // the confirmation
  Type(key::kEnter);
  EXPECT_EQ(RunForm(1, 0), key::kEnter);
  EXPECT_EQ(FieldValue(1, 3), "002 ");
  EXPECT_EQ(FieldValue(1, 4), "003 ");
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  EXPECT_FALSE(std::filesystem::exists(BrowsePath()));
  InstallLookupLists(nullptr);
}

}  // namespace
}  // namespace qav
