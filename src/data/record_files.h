// The record-access layer: the program's way to its record files, over
// record_file.h (the one path to the record manager). It keeps a table of
// up to 40 open record files, each named by a number the caller chooses and
// bound to the caller's record variable, into which every read copies the
// record found. Files are read by key, stepped in key order and re-read by
// position; the layer adds file name resolution (".dat" by default),
// creation of a missing file from ddf\<base>.xdf under the root folder,
// waiting while a file or record is locked (with a message), the key
// bookkeeping, the collation form of keys, and the fatal open error in the
// operator's language. Each file's definition is read once, at open.
#ifndef QAV_DATA_RECORD_FILES_H_
#define QAV_DATA_RECORD_FILES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/suite_records.h"
#include "recman/status.h"

namespace qav {

// Statuses of the layer itself; every other non-zero status is the record
// manager's (recman/status.h). A file number not open is told as the record
// manager tells a file not open.
constexpr int16_t kFileNotOpen = kRmFileNotOpen;
constexpr int16_t kFileNumberInUse = 1002;
constexpr int16_t kNoFreeSlot = 1003;
constexpr int16_t kNoSuchKey = 1004;
// OpenRecordFile: the file (or the data definition it would be created
// from) does not fit the layout the caller reads.
constexpr int16_t kWrongLayout = 1005;

// The record manager's end of the file: the one status besides 0 that is a
// walk's normal end (a greater-or-equal read past the last key gives it
// too). Any other status met on a walk is a fault to report.
constexpr int16_t kEndOfFile = kRmEndOfFile;

constexpr int kRecordSlots = 40;

// Opens (creating it when missing) and registers a record file. `buffer`
// receives every record read; it holds `buffer_size` bytes and must stay in
// place while the file is open. With a `layout`, the file must fit it
// (suite_records.h), and a missing file is created only from a data
// definition that fits it; otherwise the open fails with kWrongLayout. 1002
// and 1003 are returned; any other failure is the fatal open error: its
// message (open error text, the name as given, " (status)", and for
// kWrongLayout ": " and what does not fit) goes to the open failure handler
// (SetOpenFailureHandler below) and the status is returned, for the program
// to end, since it cannot run without the file. Returns 0 when open.
int16_t OpenRecordFile(int16_t file, std::string_view name, void* buffer, size_t buffer_size,
                       const RecordLayout* layout = nullptr);

// Closes every record file; on success empties the table.
int16_t ResetRecordFiles();

// Reads the first record whose key `key_number` is equal to (direction 0),
// greater or equal to (> 0) or less or equal to (< 0) `value`, which is
// padded with zero bytes or cut to the key's length.
int16_t ReadByKey(int16_t file, int16_t key_number, std::string_view value, int direction);

// Moves `count` records forward (> 0) or backward (< 0) in the order of the
// key last read by; 0 does nothing.
int16_t StepRecord(int16_t file, int count);

// From BeginReadSnapshot to EndReadSnapshot every read of the file sees it
// as it stood at BeginReadSnapshot, whatever other programs write meanwhile
// (they are not held up): a walk reads one state of the file. Meanwhile the
// file is read without locks. Each file has its own snapshot; files written
// one after the other by another program may be seen one before and the
// other after its write. Ending without a snapshot is 0.
int16_t BeginReadSnapshot(int16_t file);
int16_t EndReadSnapshot(int16_t file);

// Position 0: the current record's 4-byte position (0 on any error).
// Otherwise reads the record at that position and returns the status.
int32_t RecordPosition(int16_t file, int32_t position);

// Lock mode letters, in order: D no locking, A lock and wait while locked,
// B lock without waiting, + save the mode, - restore the last saved one.
// Returns 3 when the file is not open, else 0.
int16_t SetLockMode(int16_t file, std::string_view letters);

// Bytes that compare, byte by byte, in the order of the file's current key:
// binary segments reversed, alternate-collation segments translated.
std::string CollationForm(std::string_view key, int16_t file);
std::string CurrentKeyCollation(int16_t file);

// The current key value of an open file (empty when not open), its key
// number and lock mode; for callers that keep their place and for tests.
std::string CurrentKey(int16_t file);
int16_t LockMode(int16_t file);

// The open error text of the session language ("NO ES POT ACCEDIR AL
// FITXER " in Catalan) and the lock message.
std::string OpenErrorText();
std::string LockMessageText();
// What ends a message that ends the program: "PREMEU UNA TECLA PER ACABAR."
std::string PressKeyToEndText();

// The message that tells the operator which file failed: the open error
// text, the name the file was opened by and " (status)", as the fatal open
// error says it. For a read that failed on a walk.
std::string RecordFileErrorText(int16_t file, int16_t status);

// How a fatal open error is told. By default: the message box ending in
// "press a key to end", a beep, a key wait, and every file closed. The batch
// mode tells it on standard error instead. Ending the program is left to
// OpenRecordFile's caller either way.
using OpenFailureHandler = std::function<void(const std::string& message, int16_t status)>;
void SetOpenFailureHandler(OpenFailureHandler handler);

// Empties the table without the record manager's Reset, closing what it
// still holds; for tests.
void ForgetRecordFiles();

// Called after every read through the layer (ReadByKey, StepRecord) with
// the file's number, so that a test can act between two reads.
void SetAfterReadForTest(std::function<void(int16_t file)> after_read);

}  // namespace qav

#endif  // QAV_DATA_RECORD_FILES_H_
