#include "forms/validation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/suite_records.h"
#include "forms/form_set.h"
#include "frame/session.h"
#include "platform/console.h"
#include "screen/windows.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

// Form 1 with a secret, a multi-line and an option field besides the four
// the form file must have; form 2 the confirmation.
constexpr char kForms[] =
    "2,7\r\n"
    "\"1b,d\",7,0,0,0,0,0\r\n"
    "1,1,\"D: \",10,0,0,0,1,0,\"\"\r\n"
    "2,1,\"D: \",10,0,0,0,1,0,\"\"\r\n"
    "3,1,\"C: \",4,0,0,0,2,1,\"\"\r\n"
    "4,1,\"C: \",4,0,0,0,2,1,\"\"\r\n"
    "5,1,\"S: \",6,0,0,2,0,0,\"\"\r\n"
    "6,1,\"M: \",9,3,0,0,0,0,\"\"\r\n"
    "9,1,\"O: \",2,0,4,0,0,0,\"|AB,Alfa Beta|C,Ce\"\r\n"
    "\"1b,d\",1,0,0,0,0,0\r\n"
    "1,1,\"? \",1,0,0,0,0,0,\"|S,S\xA1|N,No\"\r\n"
    "1\r\n"
    "511,0,5,16,21,65,0,\"Codi  Nom\",0\r\n";

class ValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessConsole();
    ResetSession();
    ResetWindows();
    const Status forms = LoadFormSetFrom(kForms, "test");
    ASSERT_TRUE(forms.ok()) << forms.ToString();
  }
  void TearDown() override {
    ResetFormSet();
    ResetSession();
  }
};

TEST_F(ValidationTest, DisplayFieldByKind) {
  ASSERT_EQ(ValidateField(1, "secret", 5), 0);
  EXPECT_EQ(ScreenRowText(5).substr(3, 6), "      ") << "a secret is never shown";
  ASSERT_EQ(ValidateField(1, "abcdefgh", 6), 0);
  EXPECT_EQ(ScreenRowText(6).substr(3, 3), "abc");
  EXPECT_EQ(ScreenRowText(7).substr(3, 3), "def");
  EXPECT_EQ(ScreenRowText(8).substr(3, 3), "gh ");
  ASSERT_EQ(ValidateField(1, "AB", 7), 0);
  EXPECT_EQ(ScreenRowText(9).substr(3, 7), "Alfa B ") << "cut to length + information";
  // The stored "C " is the code "C" padded to the field.
  ASSERT_EQ(ValidateField(1, "C", 7), 0);
  EXPECT_EQ(ScreenRowText(9).substr(3, 7), "Ce     ");
  // A value that is no code shows nothing over what was there.
  ASSERT_EQ(ValidateField(1, "ZZ", 7), 0);
  EXPECT_EQ(ScreenRowText(9).substr(3, 7), "Ce     ");
}

TEST_F(ValidationTest, PropertyListRowAndChoice) {
  char* record = PropertyBuffer();
  std::memset(record, ' ', kPropertyRecordLength);
  const std::string code = PackDigits("0042");
  std::memcpy(record, code.data(), 2);
  std::memcpy(record + 6, "PROVA", 5);
  EXPECT_EQ(LookupLineText(1), "042  PROVA" + std::string(25, ' '));
  EXPECT_EQ(LookupLineText(2), "");
  SetFieldValue(1, 3, "7");
  LookupChosen(1, 1, 3);
  EXPECT_EQ(FieldValue(1, 3), "042 ");
  LookupChosen(1, 0, 0);  // after a nested list: no field, nothing stored
  LookupChosen(2, 1, 4);
  EXPECT_EQ(FieldValue(1, 4), "999 ");
  // A code of four digits keeps them all: three would name property 234.
  const std::string four_digits = PackDigits("1234");
  std::memcpy(record, four_digits.data(), 2);
  EXPECT_EQ(LookupLineText(1), "1234  PROVA" + std::string(25, ' '));
  LookupChosen(1, 1, 4);
  EXPECT_EQ(FieldValue(1, 4), "1234");
}

}  // namespace
}  // namespace qav
