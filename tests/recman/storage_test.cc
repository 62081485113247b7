// Where the record manager keeps a file: the backend chosen from its suite
// path, in one place.
#include "recman/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "recman/recman_test_files.h"
#include "recman/sqlite_storage.h"
#include "recman/status.h"
#include "support/temp_dir.h"

namespace qav {
namespace {

// A backend that keeps nothing and notes the paths it is asked for.
class NotingStorage : public Storage {
 public:
  int16_t Create(const std::string& path, const FileDefinition&, bool) override {
    paths.push_back("create " + path);
    return kRmCannotCreate;
  }
  int16_t Open(const std::string& path, bool, std::unique_ptr<StoredFile>*) override {
    paths.push_back("open " + path);
    return kRmAccessDenied;
  }
  std::vector<std::string> paths;
};

class StorageTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetStorages(); }
  testing::TempDir dir_;
};

TEST_F(StorageTest, ChosenFromTheSuitePath) {
  NotingStorage outer, inner, later;
  const std::string folder = dir_.path() + "Suite";
  PlaceStorage(folder + "\\", &outer);
  PlaceStorage(folder + "/Inner/", &inner);
  struct Case {
    std::string path;
    Storage* storage;  // null: the SQLite files
  } const cases[] = {
      {folder + "\\DADES\\A.dat", &outer},
      {folder + "/DADES/A.dat", &outer},  // either separator
      {folder + "\\Inner\\A.dat", &inner},
      {folder + "/Inner/A.dat", &inner},
      {folder + "\\Innerer\\A.dat", &outer},
      {folder + "2\\A.dat", nullptr},
      {dir_.path() + "A.dat", nullptr},
      {"A.dat", nullptr},
  };
  for (const Case& c : cases) {
    Storage* chosen = &StorageFor(c.path);
    if (c.storage != nullptr) {
      EXPECT_EQ(chosen, c.storage) << c.path;
    } else {
      EXPECT_NE(dynamic_cast<SqliteStorage*>(chosen), nullptr) << c.path;
    }
  }
  // The latest placed under the same folder wins.
  PlaceStorage(folder + "/", &later);
  EXPECT_EQ(&StorageFor(folder + "\\A.dat"), &later);
  ResetStorages();
  EXPECT_NE(dynamic_cast<SqliteStorage*>(&StorageFor(folder + "\\A.dat")), nullptr);
}

// The backend gets the suite path as the caller wrote it; mapping it to a
// place of its own is the backend's business.
TEST_F(StorageTest, TheBackendGetsTheSuitePath) {
  NotingStorage noting;
  const std::string folder = dir_.path() + "Suite\\";
  PlaceStorage(folder, &noting);
  RecordFile file;
  EXPECT_EQ(RecordFile::Create(folder + "DADES\\People.dat", testing::PeopleDefinition()),
            kRmCannotCreate);
  EXPECT_EQ(file.Open(folder + "dades\\PEOPLE.DAT"), kRmAccessDenied);
  EXPECT_EQ(noting.paths, (std::vector<std::string>{"create " + folder + "DADES\\People.dat",
                                                    "open " + folder + "dades\\PEOPLE.DAT"}));
}

// SQLite files lie at the host path of the suite path: "\" is "/" and a
// name is found in any case.
TEST_F(StorageTest, SqliteFilesLieAtTheHostPath) {
  const std::string folder = dir_.path().substr(0, dir_.path().size() - 1);
  ASSERT_EQ(RecordFile::Create(folder + "\\People.dat", testing::PeopleDefinition()), kRmOk);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "People.dat"));
  RecordFile file;
  ASSERT_EQ(file.Open(folder + "\\PEOPLE.dat"), kRmOk);
  EXPECT_EQ(file.Insert(testing::Person{7}.Record()), kRmOk);
  ASSERT_EQ(file.Close(), kRmOk);
  ASSERT_EQ(file.Open(dir_.path() + "people.DAT"), kRmOk);
  uint32_t count = 0;
  ASSERT_EQ(file.Count(&count), kRmOk);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(file.Close(), kRmOk);
  // Create finds the existing file in any case too.
  EXPECT_EQ(RecordFile::Create(folder + "\\PEOPLE.DAT", testing::PeopleDefinition()),
            kRmFileExists);
}

}  // namespace
}  // namespace qav
