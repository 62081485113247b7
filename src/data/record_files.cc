#include "data/record_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/record_file.h"
#include "frame/session.h"
#include "platform/clock.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "recman/file_definition.h"
#include "recman/key_collation.h"
#include "recman/status.h"
#include "screen/message_box.h"
#include "screen/windows.h"
#include "util/language.h"

namespace qav {
namespace {

constexpr int kOpenRetryMs = 3000;
// The creation data go to the record manager at the start of a data buffer
// of this size, zero bytes after them.
constexpr size_t kDataBufferSize = 1536;

struct FileSlot {
  int16_t file_number = 0;  // 0: free
  std::string name;         // as the caller opened it, for messages
  std::unique_ptr<RecordFile> file;
  char* buffer = nullptr;
  size_t buffer_size = 0;
  int16_t key_number = 0;
  std::string current_key;  // always the length of key key_number
  // Where a read puts the record when the caller's buffer is shorter than
  // the record length; allocated at open, so a read allocates nothing.
  std::string spare;
  int16_t lock_mode = 0;
  bool snapshot = false;  // between BeginReadSnapshot and EndReadSnapshot
};

struct RecordFilesState {
  std::array<FileSlot, kRecordSlots + 1> slots;  // slot 0 unused
  std::string lock_mode_stack;                   // pairs (slot, mode), latest last
  OpenFailureHandler on_failure;
  std::function<void(int16_t)> after_read;
};

// Never destroyed: the files it holds must not be closed after the record
// manager's own state has gone at the end of the process.
RecordFilesState& State() {
  static RecordFilesState* state = new RecordFilesState;
  return *state;
}

// The slot of a file number; else minus the highest free slot; else 0.
int FindSlot(int16_t file) {
  int free_slot = 0;
  for (int i = 1; i <= kRecordSlots; ++i) {
    const int16_t number = State().slots[static_cast<size_t>(i)].file_number;
    if (number == file && file != 0) return i;
    if (number == 0) free_slot = i;
  }
  return -free_slot;
}

// Every read comes here first. Files take the highest free slot, so the
// search runs downward and ends at the file.
FileSlot* OpenSlot(int16_t file) {
  if (file == 0) return nullptr;
  std::array<FileSlot, kRecordSlots + 1>& slots = State().slots;
  for (size_t i = kRecordSlots; i >= 1; --i) {
    if (slots[i].file_number == file) return &slots[i];
  }
  return nullptr;
}

// The length of a key of the file; 0 when it has no such key.
int KeyLength(const FileSlot& slot, int key_number) {
  const std::vector<KeyDefinition>& keys = slot.file->definition().keys;
  if (key_number < 0 || key_number >= static_cast<int>(keys.size())) return 0;
  return keys[static_cast<size_t>(key_number)].Length();
}

// What a successful read hands back: the record into the caller's buffer
// and the key value found as the current key, as long as it was.
void TakeRead(FileSlot& slot, const std::string& record, const std::string& key) {
  if (slot.buffer != nullptr) {
    std::memcpy(slot.buffer, record.data(), std::min(record.size(), slot.buffer_size));
  }
  slot.current_key = key.substr(0, slot.current_key.size());
}

// One read through the slot's buffers. The current key holds the value
// searched for and receives the key found; the record goes straight into
// the caller's buffer when it takes the whole record, else through the
// spare one. `into_caller` false passes over the record (a step that only
// moves on).
int16_t SlotRead(FileSlot& slot, RecordOperation operation, ReadLock lock, bool into_caller) {
  const bool direct = into_caller && slot.buffer != nullptr && slot.buffer_size >= slot.spare.size();
  char* record = direct ? slot.buffer : slot.spare.data();
  const size_t size = direct ? slot.buffer_size : slot.spare.size();
  const int16_t status = slot.file->ReadInto(operation, slot.key_number, slot.current_key.data(),
                                             slot.current_key.size(), record, size, lock);
  if (status == kRmOk && into_caller && !direct && slot.buffer != nullptr) {
    std::memcpy(slot.buffer, slot.spare.data(), std::min(slot.spare.size(), slot.buffer_size));
  }
  return status;
}

// The lock-aware read: copies the record into the caller's buffer and keeps
// the key returned as the current key; waits while locked in lock mode 1.
// A snapshot is read without locks: it is there to be read, not changed.
int16_t ManagerCall(FileSlot& slot, RecordOperation operation) {
  const ReadLock lock =
      slot.lock_mode != 0 && !slot.snapshot ? ReadLock::kRecord : ReadLock::kNone;
  int attempts = 0;
  int16_t status;
  while (true) {
    if (attempts == 1) ShowMessageBox(24, LockMessageText());
    status = SlotRead(slot, operation, lock, /*into_caller=*/true);
    if ((status == kRmRecordInUse || status == kRmFileInUse) && slot.lock_mode == 1) {
      SleepMilliseconds(static_cast<int>(std::lround(10000 * RandomUnit() + 1)));
      if (attempts < 2) ++attempts;
      continue;
    }
    break;
  }
  if (attempts > 0) CloseWindow();
  if (State().after_read) State().after_read(slot.file_number);
  return status;
}

void SplitName(std::string_view name, std::string* full_path, std::string* base) {
  std::string prefix;
  std::string b(name);
  std::string extension = ".dat";
  size_t base_end = name.size();
  for (size_t i = name.size(); i >= 1; --i) {
    const char c = name[i - 1];
    if (c == ':' || c == '\\' || c == '/') {
      prefix = std::string(name.substr(0, i));
      b = std::string(name.substr(i, base_end - i));
      break;
    }
    if (c == '.') {
      b = std::string(name.substr(0, i - 1));
      extension = std::string(name.substr(i - 1));
      base_end = i - 1;
    }
  }
  *full_path = prefix + b + extension;
  *base = b;
}

// Creates a missing record file from its data definition, read without
// checks: what the file holds of its creation data goes to the record
// manager as its Create would carry it, at the start of the call's data
// buffer, and a missing file gives no creation data. With a layout, a
// definition that does not fit it creates nothing: the status is
// kWrongLayout and *reason says why.
int16_t CreateFromDefinition(const std::string& full_path, const std::string& base,
                             const RecordLayout* layout, std::string* reason) {
  const std::string definition_path = Session().RootDir + "ddf\\" + base + ".xdf";
  std::string bytes, creation;
  ReadWholeFile(definition_path, &bytes, 1 << 16);
  DataDefinitionCreation(bytes, &creation);
  creation.resize(kDataBufferSize, '\0');
  FileDefinition definition;
  if (const int16_t status = ParseFileDefinition(creation, &definition); status != kRmOk) {
    return status;
  }
  if (layout != nullptr) {
    if (const Status fits = CheckLayout(*layout, definition); !fits.ok()) {
      *reason = "the data definition " + definition_path + ": " + fits.message();
      return kWrongLayout;
    }
  }
  return RecordFile::Create(full_path, definition);
}

// The program cannot run without the file: the operator is told so, and
// when the key is pressed every file is closed for the program to end.
void DefaultOpenFailure(const std::string& message, int16_t /*status*/) {
  ShowMessageAndWait(12, message + " " + PressKeyToEndText());
  ResetRecordFiles();
}

std::string FileErrorText(std::string_view name, int16_t status) {
  return OpenErrorText() + std::string(name) + " (" + std::to_string(status) + ")";
}

// The text of the operator's language, written in UTF-8 here.
std::string ByLanguage(const PerLanguage<const char*>& texts) {
  return Utf8ToCp850(texts.For(OperatorLanguage()));
}

}  // namespace

std::string OpenErrorText() {
  return ByLanguage({.catalan = "NO ES POT ACCEDIR AL FITXER ",
                     .galician = "NOM SE PODE ACEDER AO FICHEIRO ",
                     .aranese = "NON SE PÒT ACCEDIR ATH FICHÈR ",
                     .spanish = "NO SE PUEDE ACCEDER AL FICHERO "});
}

std::string LockMessageText() {
  return ByLanguage({.catalan = "FITXER BLOQUEJAT. ESPEREU UN MOMENT.",
                     .galician = "FICHEIRO BLOQUEADO. ESPERE UM MOMENTO.",
                     .aranese = "FICHÈR BLOQUEJAT. ESPERATZ UN MOMENT.",
                     .spanish = "FICHERO BLOQUEADO. ESPERE UN MOMENTO."});
}

std::string PressKeyToEndText() {
  return ByLanguage({.catalan = "PREMEU UNA TECLA PER ACABAR.",
                     .galician = "PREMA UNHA TECLA PARA REMATAR.",
                     .aranese = "QUICHATZ UA TECLA ENTÀ ACABAR.",
                     .spanish = "PULSE UNA TECLA PARA TERMINAR."});
}

int16_t OpenRecordFile(int16_t file, std::string_view name, void* buffer, size_t buffer_size,
                       const RecordLayout* layout) {
  const int found = FindSlot(file);
  if (found >= 1) return kFileNumberInUse;
  if (found == 0) return kNoFreeSlot;
  FileSlot& slot = State().slots[static_cast<size_t>(-found)];
  slot = FileSlot{};
  slot.file_number = file;
  slot.file = std::make_unique<RecordFile>();
  slot.buffer = static_cast<char*>(buffer);
  slot.buffer_size = buffer_size;

  std::string full_path, base;
  SplitName(name, &full_path, &base);
  int16_t status;
  bool created = false;
  std::string reason;  // what does not fit the layout
  while (true) {
    status = slot.file->Open(full_path);
    if (status == kRmFileInUse) {
      SleepMilliseconds(kOpenRetryMs);
      continue;
    }
    // Create once: a file that is still missing afterwards is an error, not
    // a reason to go round again.
    if (status == kRmFileNotFound && !created) {
      created = true;
      status = CreateFromDefinition(full_path, base, layout, &reason);
      if (status == kRmOk) continue;
    }
    break;
  }
  if (status == kRmOk && layout != nullptr) {
    if (const Status fits = CheckLayout(*layout, slot.file->definition()); !fits.ok()) {
      reason = fits.message();
      status = kWrongLayout;
    }
  }
  if (status == kRmOk) {
    slot.name = std::string(name);
    slot.current_key.assign(static_cast<size_t>(KeyLength(slot, 0)), '\0');
    slot.spare.assign(slot.file->definition().record_length, '\0');
    return kRmOk;
  }
  slot = FileSlot{};  // nothing is open under this number
  std::string message = FileErrorText(name, status);
  if (status == kWrongLayout) message += ": " + reason;
  RecordFilesState& s = State();
  if (s.on_failure) {
    s.on_failure(message, status);
  } else {
    DefaultOpenFailure(message, status);
  }
  return status;
}

int16_t ResetRecordFiles() {
  const int16_t status = RecordFile::CloseAll();
  if (status == kRmOk) ForgetRecordFiles();
  return status;
}

int16_t ReadByKey(int16_t file, int16_t key_number, std::string_view value, int direction) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return kFileNotOpen;
  const int length = KeyLength(*slot, key_number);
  if (length == 0) return kNoSuchKey;
  slot->key_number = key_number;
  slot->current_key.assign(value.substr(0, static_cast<size_t>(length)));
  slot->current_key.resize(static_cast<size_t>(length), '\0');
  return ManagerCall(*slot, direction == 0  ? kOpGetEqual
                            : direction > 0 ? kOpGetGreaterOrEqual
                                            : kOpGetLessOrEqual);
}

int16_t StepRecord(int16_t file, int count) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return kFileNotOpen;
  const RecordOperation operation = count >= 0 ? kOpGetNext : kOpGetPrevious;
  int16_t status = kRmOk;
  // The steps before the last pass over records without reading them into
  // the caller's buffer, locking or waiting; only the key moves on.
  for (int remaining = std::abs(count); remaining > 1 && status == kRmOk; --remaining) {
    status = SlotRead(*slot, operation, ReadLock::kNone, /*into_caller=*/false);
  }
  if (count != 0 && status == kRmOk) status = ManagerCall(*slot, operation);
  return status;
}

int16_t BeginReadSnapshot(int16_t file) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return kFileNotOpen;
  const int16_t status = slot->file->BeginSnapshot();
  if (status == kRmOk) slot->snapshot = true;
  return status;
}

int16_t EndReadSnapshot(int16_t file) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return kFileNotOpen;
  const int16_t status = slot->file->EndSnapshot();
  if (status == kRmOk) slot->snapshot = false;
  return status;
}

int32_t RecordPosition(int16_t file, int32_t position) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return 0;
  if (position == 0) {
    uint32_t current = 0;
    return slot->file->Position(&current) == kRmOk ? static_cast<int32_t>(current) : 0;
  }
  std::string record, key;
  const int16_t status =
      slot->file->ReadAt(static_cast<uint32_t>(position), slot->key_number, &record, &key);
  if (status == kRmOk) TakeRead(*slot, record, key);
  return status;
}

int16_t SetLockMode(int16_t file, std::string_view letters) {
  const int index = FindSlot(file);
  if (index < 1) return kFileNotOpen;
  RecordFilesState& s = State();
  FileSlot& slot = s.slots[static_cast<size_t>(index)];
  for (char c : letters) {
    switch (c) {
      case 'D':
      case 'd':
        slot.lock_mode = 0;
        break;
      case 'A':
      case 'a':
        slot.lock_mode = 1;
        break;
      case 'B':
      case 'b':
        slot.lock_mode = 2;
        break;
      case '+':
        s.lock_mode_stack.push_back(static_cast<char>(index));
        s.lock_mode_stack.push_back(static_cast<char>(slot.lock_mode));
        break;
      case '-':
        for (size_t at = s.lock_mode_stack.size(); at >= 2; at -= 2) {
          if (s.lock_mode_stack[at - 2] == static_cast<char>(index)) {
            slot.lock_mode = static_cast<int16_t>(s.lock_mode_stack[at - 1]);
            s.lock_mode_stack.erase(at - 2, 2);
            break;
          }
        }
        break;
      default:
        break;
    }
  }
  return 0;
}

std::string CollationForm(std::string_view key, int16_t file) {
  FileSlot* slot = OpenSlot(file);
  if (slot == nullptr) return std::string(key);
  return CollationForm(slot->file->definition(), slot->key_number, key);
}

std::string RecordFileErrorText(int16_t file, int16_t status) {
  FileSlot* slot = OpenSlot(file);
  return FileErrorText(slot == nullptr ? std::to_string(file) : slot->name, status);
}

std::string CurrentKeyCollation(int16_t file) {
  FileSlot* slot = OpenSlot(file);
  return slot == nullptr ? std::string() : CollationForm(slot->current_key, file);
}

std::string CurrentKey(int16_t file) {
  FileSlot* slot = OpenSlot(file);
  return slot == nullptr ? std::string() : slot->current_key;
}

int16_t LockMode(int16_t file) {
  FileSlot* slot = OpenSlot(file);
  return slot == nullptr ? 0 : slot->lock_mode;
}

void SetOpenFailureHandler(OpenFailureHandler handler) { State().on_failure = std::move(handler); }
void SetAfterReadForTest(std::function<void(int16_t)> after_read) {
  State().after_read = std::move(after_read);
}

void ForgetRecordFiles() {
  RecordFilesState& s = State();
  for (FileSlot& slot : s.slots) slot = FileSlot{};
  s.lock_mode_stack.clear();
}

}  // namespace qav
