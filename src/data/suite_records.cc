/*
 * Turns the suite's three record kinds into fixed-length byte records and back, and builds the
 * file definitions they are created from. Encoders start from a blank record of the full length
 * and write each field at its offset. Decoders read the same offsets, and a field past the end of
 * a short record reads as blanks. CheckLayout compares a file definition with what a reader needs.
 * DataDefinitionFile and DataDefinitionCreation wrap and unwrap a definition's creation data
 * behind a 2-byte length.
 */
#include "data/suite_records.h"

#include <array>

#include "platform/bytes.h"
#include "util/text.h"

namespace qav {

// Each buffer is zero-filled, sized to its record length and kept for the whole process, so a
// pointer to it stays valid while a file is open on it.
char* PropertyBuffer() {
  static std::array<char, kPropertyRecordLength> buffer{};
  return buffer.data();
}

char* OwnerBuffer() {
  static std::array<char, kOwnerRecordLength> buffer{};
  return buffer.data();
}

char* ReceiptBuffer() {
  static std::array<char, kReceiptRecordLength> buffer{};
  return buffer.data();
}

namespace {

// Cuts the value to `width` and pads it with blanks, so the record's length never changes; the
// record must already reach at + width.
void Put(std::string* record, size_t at, std::string_view value, size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  record->replace(at, width, field);
}

// Blanks stand in for missing bytes: with 40 bytes, Get(bytes, 38, 10) gives the 2 bytes there and
// 8 blanks.
std::string Get(std::string_view bytes, size_t at, size_t width) {
  if (at >= bytes.size()) return std::string(width, ' ');
  std::string field(bytes.substr(at, width));
  field.resize(width, ' ');
  return field;
}

// Upper case with accents folded away, so that names sort as the operator
// reads them.
std::array<uint8_t, 256> FoldedUpperTable() {
  // The folding setting is global, so it is saved and restored and the caller's mode is left as it
  // was.
  const bool was = UpperFolding();
  SetUpperFolding(true);
  std::array<uint8_t, 256> table;
  for (int b = 0; b < 256; ++b) {
    table[static_cast<size_t>(b)] =
        static_cast<uint8_t>(ToUpperText(std::string(1, static_cast<char>(b)))[0]);
  }
  SetUpperFolding(was);
  return table;
}

}  // namespace

std::string EncodeProperty(const PropertyRecord& r) {
  std::string record(kPropertyRecordLength, ' ');
  Put(&record, 0, r.code, 2);
  Put(&record, 6, r.name, 30);
  return record;
}

std::string EncodeOwner(const OwnerRecord& r) {
  std::string record(kOwnerRecordLength, ' ');
  Put(&record, 0, r.owner_key, 4);
  Put(&record, 8, r.name, 30);
  Put(&record, 38, r.apartment, 10);
  return record;
}

std::string EncodeReceipt(const ReceiptRecord& r) {
  std::string record(kReceiptRecordLength, ' ');
  Put(&record, 0, r.owner_key, 4);
  Put(&record, 4, r.issued, 4);
  Put(&record, 8, r.sequence, 1);
  Put(&record, 9, r.collected, 4);
  // The amount goes through uint32_t, so a negative amount is stored in two's complement and
  // ReceiptFieldsOf's int32_t cast gives it back.
  WriteLittleEndian32(static_cast<uint32_t>(r.amount_cents), record.data() + 13);
  record[21] = r.state;
  return record;
}

PropertyRecord DecodeProperty(std::string_view bytes) {
  return PropertyRecord{Get(bytes, 0, 2), Get(bytes, 6, 30)};
}

OwnerRecord DecodeOwner(std::string_view bytes) {
  return OwnerRecord{Get(bytes, 0, 4), Get(bytes, 8, 30), Get(bytes, 38, 10)};
}

ReceiptRecord DecodeReceipt(std::string_view bytes) {
  // A short record reads as if filled with blanks.
  const std::string whole = Get(bytes, 0, kReceiptRecordLength);
  // The views point into `whole`, so they are copied into strings before `whole` goes out of
  // scope.
  const ReceiptFields f = ReceiptFieldsOf(whole.data());
  return ReceiptRecord{std::string(f.owner_key), std::string(f.issued), std::string(f.sequence),
                       std::string(f.collected), f.amount_cents, f.state};
}

// The one place that knows where a receipt's fields stand.
ReceiptFields ReceiptFieldsOf(const char* record) {
  ReceiptFields r;
  r.owner_key = std::string_view(record, 4);
  r.issued = std::string_view(record + 4, 4);
  r.sequence = std::string_view(record + 8, 1);
  r.collected = std::string_view(record + 9, 4);
  r.amount_cents = static_cast<int32_t>(ReadLittleEndian32(record + 13));
  r.state = record[21];
  return r;
}

Status CheckLayout(const RecordLayout& layout, const FileDefinition& definition) {
  if (definition.record_length < layout.used_length) {
    return Status::Corruption("records of " + std::to_string(definition.record_length) +
           " bytes are shorter than the " + std::to_string(layout.used_length) + " the " +
           layout.records + " need");
  }
  // Segment positions count from 1, and each segment must begin where the one before it ends. With
  // the receipt key, the single segment at 1 of length 9 leaves `next` at 10, which equals 9 + 1,
  // so it fits.
  bool fits = !definition.keys.empty() && !definition.keys[0].duplicates;
  size_t next = 1;
  if (fits) {
    for (const KeySegment& s : definition.keys[0].segments) {
      if (s.position != next || (s.flags & (kSegmentBinary | kSegmentAlternate)) != 0) fits = false;
      next += s.length;
    }
  }
  if (!fits || next != layout.key_length + 1) {
    return Status::Corruption("key 0 is not the first " + std::to_string(layout.key_length) +
                              " bytes of the record, unique and compared byte by byte");
  }
  return Status::OK();
}

FileDefinition PropertyFileDefinition() {
  FileDefinition d;
  d.record_length = kPropertyRecordLength;
  d.AddKey({{1, 2, 0}});
  d.AddKey({{7, 30, kSegmentAlternate}}, /*duplicates=*/true);
  d.SetAlternate(FoldedUpperTable(), "MAJUSC");
  return d;
}

FileDefinition OwnerFileDefinition() {
  FileDefinition d;
  d.record_length = kOwnerRecordLength;
  d.AddKey({{1, 4, 0}});
  return d;
}

FileDefinition ReceiptFileDefinition() {
  FileDefinition d;
  d.record_length = kReceiptRecordLength;
  d.AddKey({{1, 9, 0}});
  return d;
}

std::string DataDefinitionFile(const FileDefinition& definition) {
  const std::string creation = EncodeFileDefinition(definition);
  std::string file;
  AppendLittleEndian16(static_cast<uint16_t>(creation.size()), &file);
  return file + creation;
}

bool DataDefinitionCreation(std::string_view file, std::string* creation) {
  creation->clear();
  if (file.size() < 2) return false;
  // The length is read as signed, so a stored value above 32767 reads as negative and is refused.
  const int16_t length = static_cast<int16_t>(ReadLittleEndian16(file.data()));
  if (length <= 0) return false;
  *creation = std::string(file.substr(2, static_cast<size_t>(length)));
  // When the bytes end early, substr keeps only what there is, and the size check then returns
  // false.
  return creation->size() == static_cast<size_t>(length);
}

bool SuiteFileDefinition(std::string_view base, FileDefinition* definition) {
  // The match ignores case, so "finquesh" also gives the property definition.
  if (AsciiSameText(base, "FinquesH")) {
    *definition = PropertyFileDefinition();
  } else if (AsciiSameText(base, "PropietH")) {
    *definition = OwnerFileDefinition();
  } else if (AsciiSameText(base, "CobramH")) {
    *definition = ReceiptFileDefinition();
  } else {
    return false;
  }
  return true;
}

}  // namespace qav
