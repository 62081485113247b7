/*
 * Converts between CSV rows and the suite's fixed records for three tables. RowToRecord checks
 * each field and encodes it: numbers as packed digit pairs, dates as packed YYYYMMDD and texts as
 * blank-padded code page 850, with blanks after the columns. RecordToRow checks and decodes the
 * other way, into UTF-8 fields. CheckRecord runs both in turn and compares the bytes, so a record
 * passes only when export and import give it back unchanged. kTables holds each table's names,
 * columns and layout.
 */
#include "datatool/record_rows.h"

#include <cstdint>
#include <cstdio>

#include "data/suite_records.h"
#include "platform/cp850.h"
#include "util/dates.h"
#include "util/packed_digits.h"
#include "util/text.h"
#include "util/whole_number.h"

namespace qav {
namespace {

// InfoOf indexes this by the enum's value, so the entries must stay in the order of Table's
// enumerators.
constexpr TableInfo kTables[] = {
    {Table::kProperties, "properties", "FinquesH", "code,name", 2,
     kPropertyLayout.used_length, kPropertyLayout.key_length, &kPropertyLayout},
    {Table::kOwners, "owners", "PropietH", "property,owner,name,apartment", 4,
     kOwnerLayout.used_length, kOwnerLayout.key_length, &kOwnerLayout},
    {Table::kReceipts, "receipts", "CobramH",
     "property,owner,issued,sequence,collected,amount_cents,state", 7,
     kReceiptLayout.used_length, kReceiptLayout.key_length, &kReceiptLayout},
};

constexpr int kNameWidth = 30;
constexpr int kApartmentWidth = 10;

// Amounts take the whole signed 32-bit range, negatives included; every other number starts at 0.
bool ParseAmount(const std::string& text, int32_t* amount) {
  int64_t v = 0;
  if (ReadWholeNumber(text, INT32_MIN, INT32_MAX, &v) != NumberReading::kNumber) return false;
  *amount = static_cast<int32_t>(v);
  return true;
}

// A number from 0 to 10^(2 * bytes) - 1 as `bytes` packed bytes: what
// PackDigits makes of its digits zero-padded to 2 * bytes, without the text
// in between (an import packs several numbers a row).
std::string PackedValue(int64_t value, int bytes) {
  // Fills from the last byte back, two decimal digits a byte: PackedValue(1234, 2) gives 0x80 +
  // 12, then 0x80 + 34. Digits beyond the byte count are dropped, so callers keep values within
  // range: 9999 for two bytes, 99 for one.
  std::string packed(static_cast<size_t>(bytes), '\0');
  for (int i = bytes - 1; i >= 0; --i) {
    packed[static_cast<size_t>(i)] = static_cast<char>(0x80 + value % 100);
    value /= 100;
  }
  return packed;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the `count` digits of `text` from `at`.
int DigitsValue(const std::string& text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// A day of the Gregorian calendar.
bool IsRealDay(int year, int month, int day) {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(month, year, LeapRule::kGregorian);
}

// A packed date of 4 bytes that names a day of the Gregorian calendar.
bool IsRealDate(std::string_view date) {
  // The year is the first two bytes (four digits), the month the third and the day the fourth.
  return IsRealDay(static_cast<int>(PackedNumber(date.substr(0, 2))),
                   static_cast<int>(PackedNumber(date.substr(2, 1))),
                   static_cast<int>(PackedNumber(date.substr(3, 1))));
}

// YYYY-MM-DD to a packed date.
Status ParseDate(const std::string& column, const std::string& text, PackedDate* date) {
  // Exactly ten characters with the dashes in place, so a one-digit month or day is refused by
  // shape before any value is read.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' && IsDigit(text[0]) &&
                      IsDigit(text[1]) && IsDigit(text[2]) && IsDigit(text[3]) &&
                      IsDigit(text[5]) && IsDigit(text[6]) && IsDigit(text[8]) && IsDigit(text[9]);
  if (!shaped) return Status::Corruption(column + " must be a date YYYY-MM-DD");
  const int year = DigitsValue(text, 0, 4), month = DigitsValue(text, 5, 2);
  const int day = DigitsValue(text, 8, 2);
  if (!IsRealDay(year, month, day)) {
    return Status::Corruption(column + " is not a real date (" + text + ")");
  }
  *date = PackedValue(year * 10000 + month * 100 + day, 4);
  return Status::OK();
}

// Refuses the C0 controls, DEL and the C1 range 0x80 to 0x9F.
bool IsControl(char32_t u) { return u < 0x20 || (u >= 0x7F && u < 0xA0); }

// A UTF-8 text to code page 850, trailing blanks dropped, at most `width`
// characters.
Status ParseText(const std::string& column, const std::string& text, size_t width,
                 std::string* out) {
  out->clear();
  // Each code point becomes one code page 850 byte, so the width check below counts characters.
  for (size_t at = 0; at < text.size();) {
    char32_t u = 0;
    const size_t used = DecodeUtf8(text, at, &u);
    if (used == 0) return Status::Corruption(column + " is not valid UTF-8");
    at += used;
    if (IsControl(u)) return Status::Corruption(column + " has a control character");
    const int code = UnicodeToCp850(u);
    if (code < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(u));
      return Status::Corruption(column + " has a character outside code page 850 (" + hex + ")");
    }
    out->push_back(static_cast<char>(code));
  }
  // Trailing blanks go before the width check, so blanks past the width do not make a text too
  // long.
  out->resize(TrimTrailingBlanks(*out).size());
  if (out->size() > width) {
    // RowToRecord looks for "longer" in this message to reword it for state, so the wording must
    // keep that word.
    return Status::Corruption(column + " is longer than " + std::to_string(width) + " characters");
  }
  return Status::OK();
}

Status NumberColumn(const std::string& column, const std::string& text, int64_t max,
                    int64_t* value) {
  if (ReadWholeNumber(text, 0, max, value) == NumberReading::kNumber) return Status::OK();
  return Status::Corruption(column + " must be a whole number from 0 to " + std::to_string(max));
}

// Packed digits as stored: each byte 128 + a pair from 00 to 99.
bool IsPacked(std::string_view bytes) {
  // Each byte must lie from 0x80 to 0x80 + 99; any other byte is not a digit pair.
  for (unsigned char b : bytes) {
    if (b < 0x80 || b > 0x80 + 99) return false;
  }
  return true;
}

// A stored date as YYYY-MM-DD, empty for the zero date; false when it is
// neither.
bool DateText(std::string_view date, std::string* text) {
  // The zero date marks a receipt not collected and exports as an empty column.
  if (date == kZeroDate) {
    text->clear();
    return true;
  }
  // Every byte must be a digit pair and the whole a real day, so what is exported imports again.
  if (date.size() != 4 || !IsPacked(date) || !IsRealDate(date)) return false;
  const std::string digits = UnpackDigits(date);
  *text = digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
  return true;
}

// A stored text as UTF-8 without its padding; false when it holds a
// control character.
bool StoredText(std::string_view stored, std::string* text) {
  const std::string_view trimmed = TrimTrailingBlanks(stored);
  // Only bytes below 0x20 and 0x7F are refused; bytes from 0x80 up are code page 850 characters
  // and are converted.
  for (unsigned char b : trimmed) {
    if (b < 0x20 || b == 0x7F) return false;
  }
  *text = Cp850ToUtf8(trimmed);
  return true;
}

// Key 0 of owners and receipts starts with two bytes of property and two of owner: the pairs 00 12
// 00 03 read "property 12, owner 3".
std::string OwnerKeyText(std::string_view key) {
  return "property " + std::to_string(PackedNumber(key.substr(0, 2))) + ", owner " +
         std::to_string(PackedNumber(key.substr(2, 2)));
}

// Pads with blanks, or cuts, to exactly `length` bytes.
std::string Fit(std::string record, size_t length) {
  record.resize(length, ' ');
  return record;
}

}  // namespace

const TableInfo& InfoOf(Table table) { return kTables[static_cast<int>(table)]; }

bool TableByName(std::string_view name, Table* table) {
  for (const TableInfo& info : kTables) {
    // Matches the CSV name or the file base name, comparing ASCII letters without case.
    if (AsciiSameText(name, info.name) || AsciiSameText(name, info.file_base)) {
      *table = info.table;
      return true;
    }
  }
  return false;
}

Status RowToRecord(Table table, const std::vector<std::string>& f, size_t record_length,
                   std::string* record) {
  const TableInfo& info = InfoOf(table);
  // The column count is checked first, so no field is read past the end of a short row.
  if (f.size() != info.columns) {
    return Status::Corruption("expected " + std::to_string(info.columns) + " columns (" +
                              info.header + "), found " + std::to_string(f.size()));
  }
  Status status;
  switch (table) {
    case Table::kProperties: {
      int64_t code = 0;
      PropertyRecord r;
      // The || chain stops at the first refused column, and that column's status is returned.
      if (!(status = NumberColumn("code", f[0], 9999, &code)).ok() ||
          !(status = ParseText("name", f[1], kNameWidth, &r.name)).ok()) {
        return status;
      }
      r.code = PackedValue(code, 2);
      *record = Fit(EncodeProperty(r), record_length);
      return Status::OK();
    }
    case Table::kOwners: {
      int64_t property = 0, owner = 0;
      OwnerRecord r;
      if (!(status = NumberColumn("property", f[0], 9999, &property)).ok() ||
          !(status = NumberColumn("owner", f[1], 9999, &owner)).ok() ||
          !(status = ParseText("name", f[2], kNameWidth, &r.name)).ok() ||
          !(status = ParseText("apartment", f[3], kApartmentWidth, &r.apartment)).ok()) {
        return status;
      }
      // Property and owner share one packed key: property 12, owner 3 gives 120003, the pairs 00
      // 12 00 03.
      r.owner_key = PackedValue(property * 10000 + owner, 4);
      *record = Fit(EncodeOwner(r), record_length);
      return Status::OK();
    }
    case Table::kReceipts: {
      int64_t property = 0, owner = 0, sequence = 0;
      ReceiptRecord r;
      // Starts at the zero date, so an empty collected column leaves the receipt not collected.
      r.collected = std::string(kZeroDate);
      if (!(status = NumberColumn("property", f[0], 9999, &property)).ok() ||
          !(status = NumberColumn("owner", f[1], 9999, &owner)).ok() ||
          !(status = ParseDate("issued", f[2], &r.issued)).ok() ||
          !(status = NumberColumn("sequence", f[3], 99, &sequence)).ok() ||
          (!f[4].empty() && !(status = ParseDate("collected", f[4], &r.collected)).ok())) {
        return status;
      }
      if (!ParseAmount(f[5], &r.amount_cents)) {
        return Status::Corruption(
            "amount_cents must be a whole number from -2147483648 to 2147483647");
      }
      std::string state;
      if (!(status = ParseText("state", f[6], 1, &state)).ok()) {
        // Only a state too long is reworded; any other failure of the text keeps ParseText's
        // message.
        return status.message().find("longer") != std::string::npos
                   ? Status::Corruption("state must be empty or one character")
                   : status;
      }
      // A blank state is trimmed to empty, and empty stores one blank, so both export as an empty
      // column.
      r.state = state.empty() ? ' ' : state[0];
      r.owner_key = PackedValue(property * 10000 + owner, 4);
      r.sequence = PackedValue(sequence, 1);
      *record = Fit(EncodeReceipt(r), record_length);
      return Status::OK();
    }
  }
  return Status::InvalidArgument("unknown table");
}

Status RecordToRow(Table table, std::string_view record, std::vector<std::string>* f) {
  f->clear();
  switch (table) {
    case Table::kProperties: {
      // Each field is checked as it is made; on failure the row keeps the fields made so far.
      const PropertyRecord r = DecodeProperty(record);
      if (!IsPacked(r.code)) return Status::Corruption("property code is not packed digits");
      f->push_back(std::to_string(PackedNumber(r.code)));
      f->emplace_back();
      if (!StoredText(r.name, &f->back())) {
        return Status::Corruption("name has a control character");
      }
      return Status::OK();
    }
    case Table::kOwners: {
      const OwnerRecord r = DecodeOwner(record);
      if (!IsPacked(r.owner_key)) return Status::Corruption("owner key is not packed digits");
      f->push_back(std::to_string(PackedNumber(r.owner_key.substr(0, 2))));
      f->push_back(std::to_string(PackedNumber(r.owner_key.substr(2, 2))));
      f->emplace_back();
      if (!StoredText(r.name, &f->back())) {
        return Status::Corruption("name has a control character");
      }
      f->emplace_back();
      if (!StoredText(r.apartment, &f->back())) {
        return Status::Corruption("apartment has a control character");
      }
      return Status::OK();
    }
    case Table::kReceipts: {
      const ReceiptRecord r = DecodeReceipt(record);
      if (!IsPacked(r.owner_key)) return Status::Corruption("owner key is not packed digits");
      f->push_back(std::to_string(PackedNumber(r.owner_key.substr(0, 2))));
      f->push_back(std::to_string(PackedNumber(r.owner_key.substr(2, 2))));
      f->emplace_back();
      // The issue date must be real; only collected may hold the zero date.
      if (r.issued == kZeroDate) return Status::Corruption("issue date is the zero date");
      if (!DateText(r.issued, &f->back())) {
        return Status::Corruption("issue date is not a real date");
      }
      if (!IsPacked(r.sequence)) {
        return Status::Corruption("sequence number is not packed digits");
      }
      f->push_back(std::to_string(PackedNumber(r.sequence)));
      f->emplace_back();
      if (!DateText(r.collected, &f->back())) {
        return Status::Corruption("collection date is not a real date");
      }
      f->push_back(std::to_string(r.amount_cents));
      f->emplace_back();
      // The state byte is trimmed too, so a blank exports as an empty column.
      if (!StoredText(std::string(1, r.state), &f->back())) {
        return Status::Corruption("state has a control character");
      }
      return Status::OK();
    }
  }
  return Status::InvalidArgument("unknown table");
}

Status CheckRecord(Table table, std::string_view record, std::vector<std::string>* fields) {
  std::vector<std::string> own;
  // Without a caller's vector the row goes into a local one.
  if (fields == nullptr) fields = &own;
  if (Status status = RecordToRow(table, record, fields); !status.ok()) return status;
  std::string again;
  // Re-encoding at the record's own length lets the two strings be compared whole. Any byte the
  // row does not carry, such as non-blank filler after the columns, makes them differ.
  if (Status status = RowToRecord(table, *fields, record.size(), &again); !status.ok()) {
    return status;
  }
  if (again != record) {
    return Status::Corruption("bytes outside the exported columns are not blanks");
  }
  return Status::OK();
}

Status CheckLayout(Table table, const FileDefinition& definition) {
  // Checks the definition against the table's RecordLayout, the one the record-access layer checks
  // with.
  return CheckLayout(*InfoOf(table).layout, definition);
}

std::string DescribeKey(Table table, std::string_view record) {
  // Padding to the used length first keeps every substring below inside the string, even for a
  // short record.
  const std::string padded = Fit(std::string(record), InfoOf(table).used_length);
  switch (table) {
    case Table::kProperties:
      // The modulo limits the number shown to four digits, as % 100 limits the sequence to two.
      return "property " + std::to_string(PackedNumber(padded.substr(0, 2)) % 10000);
    case Table::kOwners:
      return OwnerKeyText(padded);
    case Table::kReceipts: {
      std::string issued;
      // The issue date is bytes 4 to 7 and the sequence byte 8; a date that does not decode shows
      // as "?".
      if (!DateText(padded.substr(4, 4), &issued)) issued = "?";
      return OwnerKeyText(padded) + ", issued " + issued + ", sequence " +
             std::to_string(PackedNumber(padded.substr(8, 1)) % 100);
    }
  }
  return "";
}

std::string ParentKey(Table table, std::string_view record) {
  switch (table) {
    case Table::kProperties:
      return "";
    case Table::kOwners:
      // An owner's parent is its property code, the first two bytes; a receipt's is its owner key,
      // the first four.
      return std::string(record.substr(0, 2));
    case Table::kReceipts:
      return std::string(record.substr(0, 4));
  }
  return "";
}

}  // namespace qav
