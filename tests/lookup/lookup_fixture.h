// A suite in a temporary folder for lookup list tests: the session, a
// headless console, and record files of items made in the test and opened
// through the record-access layer. An item record is 100 bytes: a 4-byte
// binary id (key 0, unique), then a 96-byte text (key 1, duplicates); the
// row text of an item is its text.
#ifndef QAV_TESTS_LOOKUP_LOOKUP_FIXTURE_H_
#define QAV_TESTS_LOOKUP_LOOKUP_FIXTURE_H_

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/record_files.h"
#include "forms/form_set.h"
#include "forms/key_reader.h"
#include "frame/session.h"
#include "platform/console.h"
#include "recman/file_definition.h"
#include "screen/colours.h"
#include "screen/exit_keys.h"
#include "screen/text_stack.h"
#include "screen/windows.h"
#include "support/temp_dir.h"

namespace qav::testing {

inline std::string SourceFolder() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/";
}

constexpr int kItemLength = 100;
constexpr int16_t kItems = 600;       // file numbers of the two item files
constexpr int16_t kOtherItems = 601;

// Colour attributes of the pairs the tests give the session: values "h",
// normal "n", reverse, reverse normal, input "u".
constexpr uint8_t kValueColour = 0x1F, kNormalColour = 0x07, kInputColour = 0x4E;

inline std::string ItemRecord(uint32_t id, const std::string& text) {
  std::string r(kItemLength, ' ');
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>(id >> (8 * i));
  r.replace(4, std::min<size_t>(text.size(), kItemLength - 4), text.substr(0, kItemLength - 4));
  return r;
}

inline std::string ItemId(uint32_t id) { return ItemRecord(id, "").substr(0, 4); }

// "Item 01" ... : the texts of n items.
inline std::vector<std::string> ItemTexts(int n) {
  std::vector<std::string> texts;
  for (int i = 1; i <= n; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Item %02d", i);
    texts.push_back(text);
  }
  return texts;
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = &StartHeadlessConsole(80, 25);
    ResetWindows();
    ResetColours();
    ResetExitKeys();
    ResetTextStack();
    ResetKeyReader();
    ResetFormSet();
    ResetSession();
    ForgetRecordFiles();
    SessionValues& s = MutableSessionForSettings();
    s.RootDir = dir_.path();
    s.WorkDir = dir_.path() + "work/";
    s.SessionLanguage = "CAT";
    s.ColourTable = {{{15, 1}, {7, 0}, {0, 7}, {0, 3}, {14, 4}}};
    std::filesystem::create_directories(dir_.path() + "work");
    std::filesystem::create_directories(dir_.path() + "DADES");
    SetOpenFailureHandler([](const std::string& message, int16_t) { ADD_FAILURE() << message; });
  }
  void TearDown() override {
    ResetRecordFiles();
    SetOpenFailureHandler(nullptr);
    ResetKeyReader();
    ResetFormSet();
  }

  // Makes DADES\Items<file> with one item per text (ids 1, 2, ...) and
  // opens it as `file`.
  void MakeItems(int16_t file, const std::vector<std::string>& texts) {
    const std::string path = ItemsPath(file);
    FileDefinition d;
    d.record_length = kItemLength;
    d.AddKey({{1, 4, kSegmentBinary}}).AddKey({{5, kItemLength - 4, 0}}, /*duplicates=*/true);
    ASSERT_EQ(RecordFile::Create(path + ".dat", d, /*replace=*/true), 0);
    {
      RecordFile f;
      ASSERT_EQ(f.Open(path + ".dat"), 0);
      std::vector<std::string> records;
      for (size_t i = 0; i < texts.size(); ++i) {
        records.push_back(ItemRecord(static_cast<uint32_t>(i + 1), texts[i]));
      }
      if (!records.empty()) {
        ASSERT_EQ(f.InsertAll(records), 0);
      }
    }
    ASSERT_EQ(OpenRecordFile(file, path, Buffer(file).data(), kItemLength), 0);
  }
  std::string ItemsPath(int16_t file) const { return dir_.path() + "DADES/Items" + std::to_string(file); }

  std::array<char, kItemLength>& Buffer(int16_t file) {
    return file == kItems ? items_ : other_items_;
  }
  // The row text of the record now in the file's buffer; counts the calls,
  // which are the records the list has read.
  std::string RowText(int16_t file) {
    ++row_texts_read_;
    return std::string(Buffer(file).data() + 4, kItemLength - 4);
  }
  // The text of the record now in the file's buffer, without the blanks.
  std::string BufferText(int16_t file) {
    std::string text = RowText(file);
    --row_texts_read_;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // A key the operator types once the list waits for it: the empty events
  // before it are what the list finds, and drops, when it looks for keys
  // typed ahead while it fetches rows.
  void Type(KeyCode key) {
    Settle();
    console_->PushKey(key);
  }
  void Settle() {
    for (int i = 0; i < 64; ++i) console_->Push(ConsoleEvent{});
  }

  // Window-relative text of a window whose frame is at (top, left).
  static std::string WindowRow(int top, int left, int width, int row) {
    return ScreenRowText(top + row).substr(static_cast<size_t>(left), static_cast<size_t>(width));
  }

  std::string BrowsePath() const { return dir_.path() + "work/Browse.tmp"; }
  std::string WinPushPath() const { return dir_.path() + "work/WinPush.tmp"; }

  TempDir dir_;
  HeadlessBackend* console_ = nullptr;
  std::array<char, kItemLength> items_{};
  std::array<char, kItemLength> other_items_{};
  int row_texts_read_ = 0;
};

}  // namespace qav::testing

#endif  // QAV_TESTS_LOOKUP_LOOKUP_FIXTURE_H_
