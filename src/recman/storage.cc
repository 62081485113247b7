/*
 * Picks the backend for each suite path and gives the default, refusing walk methods. A
 * mutex-guarded list of (folder, backend) pairs is searched for the longest folder the path lies
 * in, falling back to one SQLite backend.
 */
#include "recman/storage.h"

#include <mutex>
#include <utility>

#include "recman/sqlite_storage.h"
#include "recman/status.h"

namespace qav {
namespace {

struct Placed {
  std::string folder;
  Storage* storage;
};

struct StorageState {
  std::mutex mutex;
  std::vector<Placed> placed;
};

StorageState& State() {
  static StorageState state;
  return state;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `path` begins with `folder`, a separator matching either one.
bool LiesIn(std::string_view path, std::string_view folder) {
  if (path.size() < folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i) {
    // Bytes must match exactly, so case differences fail, but any two separators match:
    // "data\a.dat" lies in "data/".
    if (path[i] != folder[i] && !(IsSeparator(path[i]) && IsSeparator(folder[i]))) return false;
  }
  return true;
}

}  // namespace

// Backends without walks return kRmInvalidOperation, telling the caller to scan instead.
int16_t StoredFile::OpenWalk(int /*key*/, bool /*forward*/, const std::string* /*collation*/,
                             int64_t /*position*/) {
  return kRmInvalidOperation;
}

int16_t StoredFile::NextInWalk(RowView* /*row*/) { return kRmInvalidOperation; }

Storage& StorageFor(std::string_view path) {
  static SqliteStorage sqlite;
  StorageState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  const Placed* best = nullptr;
  for (const Placed& placed : s.placed) {
    if (LiesIn(path, placed.folder) &&
        (best == nullptr || placed.folder.size() >= best->folder.size())) {
      best = &placed;
    }
  }
  return best != nullptr ? *best->storage : sqlite;
}

void PlaceStorage(const std::string& folder, Storage* storage) {
  StorageState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  // Duplicates are kept rather than replaced; the tie rule above makes the newest one win.
  s.placed.push_back(Placed{folder, storage});
}

void ResetStorages() {
  StorageState& s = State();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.placed.clear();
}

}  // namespace qav
