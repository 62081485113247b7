#include "util/user_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/session.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

class UserSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    MutableSessionForSettings().RootDir = root_.path();
  }
  void TearDown() override { ResetSession(); }
  void WriteUserSettings(const std::string& body) {
    root_.Write("Varn.ini", "[Usuari]\r\n" + body);
  }

  testing::TempDir root_;
};

TEST_F(UserSettingTest, ReadUserSettingReadsTheRootsVarnIni) {
  EXPECT_EQ(ReadUserSetting("Empresa"), "");  // no file
  WriteUserSettings("Empresa=Finques Mestres\r\nIdioma=SPA\r\n");
  EXPECT_EQ(ReadUserSetting("Empresa"), "Finques Mestres");
  EXPECT_EQ(ReadUserSetting("idioma"), "SPA");
  WriteUserSettings("Empresa=Altres\r\n");
  EXPECT_EQ(ReadUserSetting("Empresa"), "Altres");  // read afresh
}

// The dates' DatOrdre and the number masks' DecCaracter were kept by two
// copies of this; both padded with blanks and took the fallback for a
// missing or blank value, as the slot does.
TEST_F(UserSettingTest, ASlotIsPaddedCutOrTakesItsFallback) {
  struct Case {
    const char* line;  // of Varn.ini [Usuari]
    const char* order;
    const char* separator;
  } cases[] = {
      {"", "DMA", "/"},                               // missing
      {"DatOrdre=\r\nDatCaracter=\r\n", "DMA", "/"},  // empty
      {"DatOrdre=   \r\nDatCaracter= \r\n", "DMA", "/"},
      {"DatOrdre=AMD\r\nDatCaracter=-\r\n", "AMD", "-"},
      {"DatOrdre=A\r\nDatCaracter=.:\r\n", "A  ", "."},  // padded, cut
      // Cut to its width first: a slot left blank takes the fallback.
      {"DatOrdre=dmaX\r\nDatCaracter= x\r\n", "dma", "/"},
  };
  for (const Case& c : cases) {
    WriteUserSettings(c.line);
    KeptUserSetting<3> order;
    KeptUserSetting<1> separator;
    EXPECT_EQ(order.Value("DatOrdre", "DMA"), c.order) << c.line;
    EXPECT_EQ(separator.Value("DatCaracter", "/"), c.separator) << c.line;
  }
}

TEST_F(UserSettingTest, AFilledSlotIsKeptForTheRun) {
  WriteUserSettings("DecCaracter=,\r\n");
  KeptUserSetting<1> decimal;
  EXPECT_EQ(decimal.Value("DecCaracter", "'"), ",");
  WriteUserSettings("DecCaracter=.\r\n");
  EXPECT_EQ(decimal.Value("DecCaracter", "'"), ",");
  KeptUserSetting<1> fresh;
  EXPECT_EQ(fresh.Value("DecCaracter", "'"), ".");
}

TEST_F(UserSettingTest, AFallbackShorterThanTheSlotIsPadded) {
  char slot[4] = {};
  LoadUserSetting(slot, "Missing", "ab");
  EXPECT_EQ(std::string(slot, 4), "ab  ");
}

}  // namespace
}  // namespace qav
