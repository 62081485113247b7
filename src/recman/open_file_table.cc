/*
 * Keeps open files in process-wide slots, each owning an OpenFile and a generation. A position
 * block stores a slot's index and generation. A lookup accepts a block only when its signature,
 * index and generation all still match a filled slot. AddOpenFile reuses the first empty slot.
 */
#include "recman/open_file_table.h"

#include <cstring>
#include <vector>

#include "platform/bytes.h"

namespace qav {
namespace {

constexpr char kSignature[4] = {'Q', 'R', 'M', 'B'};
constexpr size_t kBlockSize = 128;

struct Entry {
  std::unique_ptr<OpenFile> file;
  uint32_t generation = 1;
};

struct OpenFileTable {
  std::vector<Entry> entries;
};

OpenFileTable& Table() {
  static OpenFileTable table;
  return table;
}

Entry* FindEntry(const void* position_block) {
  if (position_block == nullptr) return nullptr;
  const auto* block = static_cast<const unsigned char*>(position_block);
  // Bytes that were never written by AddOpenFile fail here.
  if (std::memcmp(block, kSignature, sizeof kSignature) != 0) return nullptr;
  const uint32_t index = ReadLittleEndian32(block + 4);
  std::vector<Entry>& entries = Table().entries;
  if (index >= entries.size()) return nullptr;
  Entry& entry = entries[index];
  if (!entry.file || entry.generation != ReadLittleEndian32(block + 8)) return nullptr;
  return &entry;
}

void Release(Entry& entry) {
  entry.file.reset();
  // A block naming slot 3 at generation 1 stops matching once the slot is closed, even after slot
  // 3 is reused at generation 2.
  ++entry.generation;
}

}  // namespace

OpenFile* FindOpenFile(const void* position_block) {
  Entry* entry = FindEntry(position_block);
  return entry ? entry->file.get() : nullptr;
}

void AddOpenFile(std::unique_ptr<OpenFile> file, void* position_block) {
  std::vector<Entry>& entries = Table().entries;
  size_t index = 0;
  while (index < entries.size() && entries[index].file) ++index;
  // The table grows only when no slot is empty.
  if (index == entries.size()) entries.emplace_back();
  entries[index].file = std::move(file);
  auto* block = static_cast<unsigned char*>(position_block);
  // All 128 bytes are zeroed first, so everything past byte 11 reads as zero.
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kSignature, sizeof kSignature);
  WriteLittleEndian32(static_cast<uint32_t>(index), block + 4);
  WriteLittleEndian32(entries[index].generation, block + 8);
}

void CloseOpenFile(void* position_block) {
  if (Entry* entry = FindEntry(position_block)) Release(*entry);
  // The block is zeroed even when it named no open file.
  if (position_block != nullptr) std::memset(position_block, 0, kBlockSize);
}

void CloseAllOpenFiles() {
  // Slots are kept; only the filled ones are emptied and have their generation raised.
  for (Entry& entry : Table().entries) {
    if (entry.file) Release(entry);
  }
}

}  // namespace qav
