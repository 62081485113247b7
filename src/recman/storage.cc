#include "recman/storage.h"

#include "recman/sqlite_storage.h"

namespace qav {

Storage& StorageFor(std::string_view) {
  static SqliteStorage sqlite;
  return sqlite;
}

}  // namespace qav
