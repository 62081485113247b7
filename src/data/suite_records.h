// The suite's three record files that the receipt report reads, and their
// data definitions (the ddf\<base>.xdf files from which a missing file is
// created). Offsets count from 0; codes, keys and dates are packed digits.
//
//   FinquesH (properties), 64 bytes:
//     0  2  property code, 4 digits                    key 0, unique
//     2  4  (reserved)
//     6 30  property name, blank-padded                key 1, duplicates,
//                                                      in folded upper case
//    36 28  (reserved)
//   PropietH (co-owners), 64 bytes:
//     0  4  owner key: property code + owner number    key 0, unique
//     4  4  (reserved)
//     8 30  co-owner's name, blank-padded
//    38 10  apartment, blank-padded
//    48 16  (reserved)
//   CobramH (receipts), 32 bytes:
//     0  4  owner key                                  key 0 (with the next
//     4  4  issue date                                 two fields), unique
//     8  1  sequence number, 2 digits
//     9  4  collection date (the zero date: not collected)
//    13  4  amount in euro cents, signed little-endian
//    17  4  (reserved)
//    21  1  state letter: C, I collected; P, D pending
//    22 10  (reserved)
// Reserved bytes are blanks.
#ifndef QAV_DATA_SUITE_RECORDS_H_
#define QAV_DATA_SUITE_RECORDS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "recman/file_definition.h"

namespace qav {

constexpr int kPropertyRecordLength = 64;
constexpr int kOwnerRecordLength = 64;
constexpr int kReceiptRecordLength = 32;

// The numbers under which the program opens the three files, and the record
// buffers it opens them with: every read of a file copies the record found
// into its buffer, where the report and the property list take it from.
constexpr int16_t kPropertyFile = 511;
constexpr int16_t kOwnerFile = 513;
constexpr int16_t kReceiptFile = 514;
char* PropertyBuffer();
char* OwnerBuffer();
char* ReceiptBuffer();

struct PropertyRecord {
  std::string code;  // packed, 2 bytes
  std::string name;  // 30 characters
};

struct OwnerRecord {
  std::string owner_key;  // packed, 4 bytes
  std::string name;       // 30 characters
  std::string apartment;  // 10 characters
};

struct ReceiptRecord {
  std::string owner_key;        // packed, 4 bytes
  std::string issued;           // packed date
  std::string sequence;         // packed, 1 byte
  std::string collected;        // packed date
  int32_t amount_cents = 0;
  char state = ' ';
};

// A receipt record's fields read where they stand, for a reader of many
// records: views into the record, which must be whole (kReceiptRecordLength
// bytes) and outlive them. The same fields as DecodeReceipt gives.
struct ReceiptFields {
  std::string_view owner_key;
  std::string_view issued;
  std::string_view sequence;
  std::string_view collected;
  int32_t amount_cents = 0;
  char state = ' ';
};
ReceiptFields ReceiptFieldsOf(const char* record);

std::string EncodeProperty(const PropertyRecord& r);
std::string EncodeOwner(const OwnerRecord& r);
std::string EncodeReceipt(const ReceiptRecord& r);
PropertyRecord DecodeProperty(std::string_view bytes);
OwnerRecord DecodeOwner(std::string_view bytes);
ReceiptRecord DecodeReceipt(std::string_view bytes);

// What a program reads of one of these files: the bytes of each record from
// 0 up to `used_length`, and the order of key 0, which must be the first
// `key_length` bytes of the record, unique and compared byte by byte (the
// report walks it with keys built from those bytes). A file whose
// definition does not fit is another file, or a wrong one, and is refused.
struct RecordLayout {
  const char* records;  // what the file holds, for messages: "receipts"
  size_t used_length;
  size_t key_length;
};

inline constexpr RecordLayout kPropertyLayout{"properties", 36, 2};
inline constexpr RecordLayout kOwnerLayout{"owners", 48, 4};
inline constexpr RecordLayout kReceiptLayout{"receipts", 22, 9};

// OK when a file of this definition holds records of the layout; else
// Corruption, saying what does not fit ("records of 21 bytes are shorter
// than the 22 the receipts need").
Status CheckLayout(const RecordLayout& layout, const FileDefinition& definition);

FileDefinition PropertyFileDefinition();
FileDefinition OwnerFileDefinition();
FileDefinition ReceiptFileDefinition();

// The data definition file's bytes: the length of the creation data in two
// little-endian bytes (signed), then the creation data.
std::string DataDefinitionFile(const FileDefinition& definition);

// The creation data in a data definition file's bytes. False when they are
// not whole: the file is shorter than its 2-byte length, the length is not
// positive, or the bytes end before it; *creation then holds what there is.
bool DataDefinitionCreation(std::string_view file, std::string* creation);

// The suite's file of that base name (FinquesH, PropietH, CobramH), in any
// case; false for another name.
bool SuiteFileDefinition(std::string_view base, FileDefinition* definition);

}  // namespace qav

#endif  // QAV_DATA_SUITE_RECORDS_H_
