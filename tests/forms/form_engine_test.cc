#include "forms/form_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_set.h"
#include "forms/key_reader.h"
#include "forms/lookup_lists.h"
#include "forms/selection.h"
#include "forms/validation.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/system.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/windows.h"
#include "support/temp_dir.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

// Form 1 and 2 are the selection and its confirmation; form 3 chains into
// form 4 and has a display-only field between two others; form 5 has
// nothing to edit; form 6 offers F4 on a field with and without a list.
constexpr char kForms[] =
    "6,4\r\n"
    "\"1b,d,4800,5000,4900,5100,3e00\",4,0,0,0,0,0\r\n"
    "2,3,\"Des de: \",10,0,0,0,1,0,\"\"\r\n"
    "3,3,\"Fins a: \",10,0,0,0,1,0,\"\"\r\n"
    "5,3,\"Finca des de: \",4,0,24,8,2,1,\"\"\r\n"
    "6,3,\"Finca fins a: \",4,0,24,8,2,1,\"\"\r\n"
    "\"1b,d\",1,0,15,22,17,59\r\n"
    "1,3,\"Correcte? \",1,0,3,0,0,0,\"|S,S\xA1|N,No\"\r\n"
    "\"1b,d,4800,5000,3c00,4900,5100,2,4400\",3,4,0,0,0,0\r\n"
    "10,1,\"A: \",5,0,0,0,0,0,\"\"\r\n"
    "11,1,\"B: \",5,0,0,4,0,0,\"\"\r\n"
    "12,1,\"C: \",5,0,0,0,0,0,\"\"\r\n"
    "\"1b,d,4800,5000\",2,0,0,0,0,0\r\n"
    "14,1,\"D: \",5,0,0,0,0,0,\"\"\r\n"
    "15,1,\"E: \",5,0,0,0,0,0,\"\"\r\n"
    "\"\",1,0,0,0,0,0\r\n"
    "20,1,\"X: \",5,0,0,4,0,0,\"\"\r\n"
    "\"1b,d,3e00\",2,0,0,0,0,0\r\n"
    "18,1,\"Llista: \",3,0,0,0,2,1,\"\"\r\n"
    "19,1,\"Sense: \",3,0,0,0,2,0,\"\"\r\n"
    "1\r\n"
    "511,0,5,16,21,65,0,\"Codi  Nom\",0\r\n";

// A script entry: text typed, one key, or another console event.
struct Typed {
  std::string text;
  KeyCode key = 0;
  ConsoleEvent event;
  Typed(const char* t) : text(t) {}
  Typed(KeyCode k) : key(k) {}
  Typed(const ConsoleEvent& e) : event(e) {}
};

ConsoleEvent Click(int row, int column) { return ConsoleEvent::Click(row, column, 1); }

class FormEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = &StartHeadlessConsole();
    ResetSession();
    SessionValues& s = MutableSessionForSettings();
    s.WorkDate = PackDigits("20240315");
    s.WorkDir = dir_.path();
    s.MenuTitle = "  ";
    for (auto& pair : s.ColourTable) pair = {7, 0};
    ResetKeyReader();
    ResetExitKeys();
    ResetColours();
    ResetWindows();
    ResetDateSettings();
    InstallLookupLists({});
    UseProcessClipboardOnly(true);
    SetInsertToggle(true);
    const Status forms = LoadFormSetFrom(kForms, "test");
    ASSERT_TRUE(forms.ok()) << forms.ToString();
  }
  void TearDown() override {
    ResetFormSet();
    ResetKeyReader();
    ResetExitKeys();
    ResetColours();
    ResetWindows();
    InstallLookupLists({});
    ResetSession();
  }

  void Type(const std::vector<Typed>& script) {
    for (const Typed& t : script) {
      if (t.key != 0) {
        console_->PushKey(t.key);
      } else if (t.event.kind != EventKind::kNone) {
        console_->Push(t.event);
      } else {
        console_->PushText(t.text);
      }
    }
  }

  std::string Value(int form, int field) { return FieldValue(form, field); }

  testing::TempDir dir_;
  HeadlessBackend* console_ = nullptr;
};

constexpr KeyCode kCtrlY = key::kCtrlY;

TEST_F(FormEngineTest, FormWithNothingToEditIsLeftAtOnceWithTheKeyItGot) {
  EXPECT_EQ(RunForm(5, 0x1234), 0x1234);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
  EXPECT_EQ(ScreenRowText(20).substr(0, 3), "X: ");
}

// Each row types a script into form 3 (which chains into form 4) and
// expects the key RunForm returns and the values of A, C, D and E.
TEST_F(FormEngineTest, NavigationAndChaining) {
  struct Case {
    const char* name;
    std::vector<Typed> script;
    KeyCode returned;
    const char* a;
    const char* c;
    const char* d;
    const char* e;
  } cases[] = {
      {"Enter passes the display-only field and runs the chained form to its end",
       {"abc", key::kEnter, "xyz", key::kEnter, "dd", key::kEnter, "ee", key::kEnter},
       key::kEnter, "abc  ", "xyz  ", "dd   ", "ee   "},
      {"Down and Up pass over the display-only field; Esc on the first field cancels",
       {"a", key::kDown, "c", key::kUp, key::kEsc},
       key::kEsc, "a    ", "c    ", "     ", "     "},
      {"Esc on a later field goes to the first without storing",
       {key::kDown, "zz", key::kEsc, key::kEsc},
       key::kEsc, "     ", "     ", "     ", "     "},
      {"Up at the chained form's first field comes back to the last field",
       {key::kEnter, key::kEnter, "q", key::kUp, "k", KeyCode{2}},
       KeyCode{2}, "     ", "k    ", "q    ", "     "},
      {"PgDn and PgUp jump to the last and the first field",
       {key::kPgDn, "p", key::kPgUp, "f", key::kDown, key::kEsc, key::kEsc},
       key::kEsc, "f    ", "p    ", "     ", "     "},
      {"F2 runs the chained form from any field; keys it hands out leave this form too",
       {ExtendedKey(scan::kF2), "d", key::kDown, key::kDown, key::kEnter},
       key::kEnter, "     ", "     ", "d    ", "     "},
      {"a key of the list that moves nothing leaves the form with that key",
       {"x", key::kF10},
       key::kF10, "x    ", "     ", "     ", "     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int form : {3, 4}) {
      for (int field = 1; field <= 3; ++field) SetFieldValue(form, field, "");
    }
    Type(c.script);
    EXPECT_EQ(RunForm(3, 0), c.returned);
    EXPECT_EQ(Value(3, 1), c.a);
    EXPECT_EQ(Value(3, 3), c.c);
    EXPECT_EQ(Value(4, 1), c.d);
    EXPECT_EQ(Value(4, 2), c.e);
    EXPECT_EQ(console_->Pending(), 0u);
    EXPECT_EQ(console_->ExhaustedReads(), 0);
  }
}

TEST_F(FormEngineTest, LastFieldWithoutChainedForm) {
  // Down on the last field keeps the cursor there; Enter completes.
  Type({key::kEnter, "w", key::kDown, "v", key::kEnter});
  EXPECT_EQ(RunForm(4, 0), key::kEnter);
  EXPECT_EQ(Value(4, 2), "vw   ");
  // At top level Up on the first field does nothing.
  Type({key::kUp, key::kEsc});
  EXPECT_EQ(RunForm(4, 0), key::kEsc);
}

TEST_F(FormEngineTest, HelpKeyWithoutMenuNameReeditsTheStoredValue) {
  SetFieldValue(3, 1, "old");
  Type({kCtrlY, "typed", ExtendedKey(scan::kF1), key::kEsc});
  EXPECT_EQ(RunForm(3, 0), key::kEsc);
  EXPECT_EQ(Value(3, 1), "old  ");
  EXPECT_EQ(ScreenRowText(10).substr(0, 8), "A: old  ");
}

TEST_F(FormEngineTest, ClicksChooseTheFieldUnderThem) {
  // A click on C's prompt moves there; one outside every field keeps C; a
  // click on A's value moves back (the editor ends on clicks outside the
  // field being edited).
  Type({"a", Click(12, 1), "c", Click(23, 70), "d", Click(10, 6), key::kEsc});
  EXPECT_EQ(RunForm(3, 0), key::kEsc);
  EXPECT_EQ(Value(3, 1), "a    ");
  EXPECT_EQ(Value(3, 3), "dc   ");
}

TEST_F(FormEngineTest, LookupKeyOpensTheFieldsListOrReeditsTheField) {
  std::vector<int16_t> opened;
  InstallLookupLists([&](int16_t lookup) {
    opened.push_back(lookup);
    return int16_t{-1};  // left without a choice
  });
  Type({"12", ExtendedKey(scan::kF4), key::kEnter, "7", ExtendedKey(scan::kF4), key::kEsc,
        key::kEsc});
  EXPECT_EQ(RunForm(6, 0), key::kEsc);
  EXPECT_EQ(opened, std::vector<int16_t>{1}) << "only the field with a list opens one";
  EXPECT_EQ(Value(6, 1), "   ") << "the typed text is dropped";
  EXPECT_EQ(Value(6, 2), "   ");
}

TEST_F(FormEngineTest, DateAndNumberEntries) {
  // A blank date takes the working date; 31/04/2024 is refused with a beep
  // and stays in the editor, where it is corrected.
  SetFieldValue(1, 1, "");
  Type({kCtrlY, key::kEnter, kCtrlY, "31/04/2024", key::kEnter, kCtrlY, "29/02/2024",
        key::kEnter, key::kEsc});
  EXPECT_EQ(RunForm(1, 0), key::kEsc);
  EXPECT_EQ(Value(1, 1), DateToEditText(PackDigits("20240315")) + "    ");
  EXPECT_EQ(Value(1, 2), "29/02/2024");
  EXPECT_EQ(console_->Beeps(), 1);

  struct Case {
    const char* text;
    bool accepted;
  } numbers[] = {{"12", true},  {"", true},    {"1 2", true}, {"-1", false},
                 {"+1", false}, {"1.5", false}, {"1a", false}};
  for (const Case& c : numbers) {
    SetFieldValue(1, 3, "5");
    EXPECT_EQ(ValidateField(1, c.text, 3) == 0, c.accepted) << c.text;
    EXPECT_EQ(Value(1, 3), c.accepted ? (std::string(c.text) + "    ").substr(0, 4) : "5   ")
        << c.text;
  }
}

TEST_F(FormEngineTest, ConfirmationOptionField) {
  const Cell corner_before = ReadCell(15, 22);
  // The value matches no code: the editor shows the first entry (S); Space
  // takes the next.
  Type({key::kSpace, key::kEnter});
  EXPECT_EQ(RunForm(2, 0), key::kEnter);
  EXPECT_EQ(Value(2, 1), "N");
  EXPECT_EQ(ReadCell(15, 22), corner_before) << "the form's window is closed again";
  Type({"s", key::kEnter});
  EXPECT_EQ(RunForm(2, 0), key::kEnter);
  EXPECT_EQ(Value(2, 1), "S");
  // Shown as its description across the value and the information area.
  DisplayField(2, 1);
  EXPECT_EQ(ScreenRowText(1).substr(12, 4), "S\xA1  ");
}

TEST_F(FormEngineTest, SelectionFormCheck) {
  const std::vector<Typed> through_form_1 = {key::kEnter, key::kEnter, key::kEnter, key::kEnter};
  // Reversed dates: back to the first field, the confirmation never shown.
  SetFieldValue(1, 1, "311224");
  SetFieldValue(1, 2, "010124");
  SetFieldValue(2, 1, "X");
  Type(through_form_1);
  Type({key::kEsc});
  EXPECT_EQ(RunForm(1, 0), key::kEsc);
  EXPECT_EQ(Value(2, 1), "X");
  // Reversed codes likewise.
  SetFieldValue(1, 1, "010124");
  SetFieldValue(1, 2, "311224");
  SetFieldValue(1, 3, "10");
  SetFieldValue(1, 4, "5");
  Type(through_form_1);
  Type({key::kEsc});
  EXPECT_EQ(RunForm(1, 0), key::kEsc);
  EXPECT_EQ(Value(2, 1), "X");
  // In order: N sends the operator back with the values kept, S ends.
  SetFieldValue(1, 3, "1");
  Type(through_form_1);
  Type({"n", key::kEnter});
  Type(through_form_1);
  Type({"s", key::kEnter});
  EXPECT_EQ(RunForm(1, 0), key::kEnter);
  EXPECT_EQ(Value(1, 3), "1   ");
  EXPECT_EQ(Selection().SelDateFrom, PackDigits("20240101"));
  EXPECT_EQ(Selection().SelDateTo, PackDigits("20241231"));
  EXPECT_EQ(Selection().SelCodeFrom, PackCode("0001"));
  EXPECT_EQ(Selection().SelCodeTo, PackCode("0005"));
  // Esc on the confirmation form is another way of saying no.
  Type(through_form_1);
  Type({key::kEsc, key::kEsc});
  EXPECT_EQ(RunForm(1, 0), key::kEsc);
  EXPECT_EQ(console_->ExhaustedReads(), 0);
}

TEST_F(FormEngineTest, ExitKeysOutsideTheFormAreTheCallers) {
  SetExitKeys("+ea", "1234");
  SetColour("+n");
  Type({"a", key::kEnter, key::kEsc, key::kEsc});
  RunForm(3, 0);
  ASSERT_EQ(ExitKeyMap().size(), 1u);
  EXPECT_EQ(ExitKeyMap()[0].key, 0x1234);
  SetExitKeys("-", "");
  EXPECT_TRUE(ExitKeyMap().empty()) << "the caller's save slot is untouched";
  EXPECT_EQ(ColourStackDepth(), 1u);
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(FormEngineTest, DrawFormShowsTitlePromptsAndValues) {
  MutableSessionForSettings().MenuTitle = " Rebuts ";
  SetFieldValue(3, 1, "abc");
  SetFieldValue(3, 2, "shown");
  DrawForm(3);
  // 41 - 8 / 2 = 37.
  EXPECT_EQ(ScreenRowText(1).substr(36, 8), " Rebuts ");
  EXPECT_EQ(ScreenRowText(10).substr(0, 8), "A: abc  ");
  EXPECT_EQ(ScreenRowText(11).substr(0, 8), "B: shown");
  // Form 1's dates are shown formatted.
  DrawForm(1);
  EXPECT_EQ(ScreenRowText(2).substr(2, 18), "Des de: 15/3/2024 ");
}

}  // namespace
}  // namespace qav
