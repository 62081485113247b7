/*
 * Checks the conversion between CSV rows and the fixed-length suite records of the properties,
 * owners and receipts tables, in both directions. TableByName picks the table. RowToRecord
 * validates a row of text fields and packs it into a record of a given length, and RecordToRow
 * turns a record back into fields. CheckRecord validates stored bytes, and CheckLayout validates a
 * file's record length and its key 0. Expected records are built with the encoders of
 * data/suite_records.h, so both sides must agree on the layout, and each refusal comes back as a
 * Corruption status naming the column and the rule.
 */
#include "datatool/record_rows.h"

#include <gtest/gtest.h>

#include "data/suite_records.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav {
namespace {

using Fields = std::vector<std::string>;

// Both the English table names and the suite's file base names are accepted, the file bases in any
// letter case; a near miss such as the singular "receipt" is refused, and so is the empty name.
TEST(RecordRowsTest, TablesByName) {
  Table t;
  for (const auto& [name, table] :
       std::vector<std::pair<std::string, Table>>{{"properties", Table::kProperties},
                                                  {"FinquesH", Table::kProperties},
                                                  {"finquesh", Table::kProperties},
                                                  {"owners", Table::kOwners},
                                                  {"PROPIETH", Table::kOwners},
                                                  {"receipts", Table::kReceipts},
                                                  {"CobramH", Table::kReceipts}}) {
    ASSERT_TRUE(TableByName(name, &t)) << name;
    EXPECT_EQ(t, table) << name;
  }
  EXPECT_FALSE(TableByName("receipt", &t));
  EXPECT_FALSE(TableByName("", &t));
}

// The number after the fields is the record length of the target file, and the record is built to
// exactly that length.
TEST(RecordRowsTest, RowsBecomeTheSuiteRecords) {
  std::string record;
  ASSERT_EQ(
      RowToRecord(Table::kProperties, {"12", "Edifici Sant Jordi   "}, 64, &record).ToString(),
      "OK");
  // Trailing blanks of the name are dropped before encoding, and the code 12 is stored packed
  // rather than as text.
  EXPECT_EQ(record, EncodeProperty({"\x80\x8C", "Edifici Sant Jordi"}));

  // Accented letters and the middle dot go into code page 850.
  ASSERT_EQ(RowToRecord(Table::kOwners, {"12", "3", "N\xC3\xBAria Puig i Ferrer", "\xC3\x80tic"},
                        64, &record)
                .ToString(),
            "OK");
  // UTF-8 letters become single code page 850 bytes, so the name and the apartment keep one byte
  // per character in the record.
  EXPECT_EQ(record, EncodeOwner({"\x80\x8C\x80\x83", "N\xA3ria Puig i Ferrer", "\xB7tic"}));
  // Both bounds of the key numbers, property 0 and owner 9999, pack like any other value, and an
  // empty apartment is allowed.
  ASSERT_EQ(
      RowToRecord(Table::kOwners, {"0", "9999", "Til\xC2\xB7lers", ""}, 64, &record).ToString(),
      "OK");
  EXPECT_EQ(record.substr(0, 4), "\x80\x80\xE3\xE3");
  // The owner name starts at byte 8; the two-byte UTF-8 middle dot takes one byte there, so
  // "Til·lers" fills exactly eight bytes.
  EXPECT_EQ(record.substr(8, 8), "Til\xFAlers");

  // A 32-byte record is enough for a receipt; the amount takes the full signed 32-bit range,
  // INT32_MIN included, and the state is stored as its single letter.
  ASSERT_EQ(
      RowToRecord(Table::kReceipts,
                  {"12", "3", "2024-02-29", "7", "2024-03-05", "-2147483648", "C"}, 32, &record)
          .ToString(),
      "OK");
  ReceiptRecord r = DecodeReceipt(record);
  EXPECT_EQ(r.owner_key, "\x80\x8C\x80\x83");
  EXPECT_EQ(r.issued, "\x94\x98\x82\x9D");
  EXPECT_EQ(r.sequence, "\x87");
  EXPECT_EQ(r.collected, "\x94\x98\x83\x85");
  EXPECT_EQ(r.amount_cents, INT32_MIN);
  EXPECT_EQ(r.state, 'C');

  // Not collected: the zero date; no state: a blank, whether empty or one blank.
  for (const char* state : {"", " "}) {
    // An empty collected field is stored as the zero date, four 0x80 bytes, and both the empty
    // state and a single blank are stored as one blank.
    ASSERT_EQ(RowToRecord(Table::kReceipts, {"1", "1", "2023-01-01", "0", "", "2147483647", state},
                          32, &record)
                  .ToString(),
              "OK");
    r = DecodeReceipt(record);
    EXPECT_EQ(r.collected, std::string(4, '\x80'));
    EXPECT_EQ(r.state, ' ');
    EXPECT_EQ(r.amount_cents, INT32_MAX);
  }

  // A file of longer records gets blanks after the columns.
  ASSERT_EQ(RowToRecord(Table::kProperties, {"1", "A"}, 100, &record).ToString(), "OK");
  // Bytes 36 to 99 are blanks, which shows the property columns end within the first 36 bytes.
  EXPECT_EQ(record.size(), 100u);
  EXPECT_EQ(record.substr(36), std::string(64, ' '));
}

// Numbers and dates are packed straight from their values; the bytes are
// those of their zero-padded digits packed.
TEST(RecordRowsTest, NumbersAndDatesPackAsTheirDigits) {
  std::string record;
  // Every code from 0 to 9999 is tried in a 36-byte property record; for example, 7 must give
  // PackDigits("0007").
  for (int code = 0; code <= 9999; ++code) {
    ASSERT_TRUE(RowToRecord(Table::kProperties, {std::to_string(code), "A"}, 36, &record).ok());
    ASSERT_EQ(record.substr(0, 2), PackDigits(ZeroPad(code, 4))) << code;
  }
  for (int year : {1, 99, 1900, 1999, 2000, 2023, 2024, 9999}) {
    // Months 0 and 13 and days 0 and 32 are included so that each loop crosses its bounds on both
    // sides.
    for (int month = 0; month <= 13; ++month) {
      for (int day = 0; day <= 32; ++day) {
        // For example, year 1, month 2 and day 3 give the digits "00010203" and the text
        // "0001-02-03".
        const std::string digits = ZeroPad(year, 4) + ZeroPad(month, 2) + ZeroPad(day, 2);
        const std::string text =
            digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
        // The sequence column reuses the day so the ninth byte can be checked as well; property
        // and owner are fixed at 1 and 2.
        const Status status = RowToRecord(
            Table::kReceipts, {"1", "2", text, std::to_string(day), "", "5", ""}, 32, &record);
        // Reality follows the Gregorian leap rule, so 2000-02-29 and 2024-02-29 pass while
        // 1900-02-29 and 2023-02-29 do not.
        const bool real = month >= 1 && month <= 12 && day >= 1 &&
                          day <= DaysInMonth(month, year, LeapRule::kGregorian);
        if (real) {
          ASSERT_TRUE(status.ok()) << text;
          // The first nine bytes are the receipt key: property and owner packed in four bytes, the
          // eight date digits in four, and the two sequence digits in one.
          ASSERT_EQ(record.substr(0, 9),
                    "\x80\x81\x80\x82" + PackDigits(digits) + PackDigits(ZeroPad(day, 2)))
              << text;
        } else {
          // The refusal repeats the date text as given, so the message for 2023-13-01 ends with
          // "(2023-13-01)".
          ASSERT_EQ(status.message(), "issued is not a real date (" + text + ")");
        }
      }
    }
  }
}

// A leading blank, a decimal, an empty field, -1 and a number too large for any integer type all
// get the same range message as 10000. Lengths count characters of the converted text, and any
// character outside code page 850 is named by its code point.
TEST(RecordRowsTest, BadRowsAndWhy) {
  struct Case {
    Table table;
    Fields fields;
    std::string reason;
  } cases[] = {
      {Table::kProperties, {"1"}, "expected 2 columns (code,name), found 1"},
      {Table::kProperties, {"1", "a", "b"}, "expected 2 columns (code,name), found 3"},
      {Table::kOwners,
       {"1", "2", "x"},
       "expected 4 columns (property,owner,name,apartment), found 3"},
      {Table::kProperties, {"10000", "a"}, "code must be a whole number from 0 to 9999"},
      {Table::kProperties, {"-1", "a"}, "code must be a whole number from 0 to 9999"},
      {Table::kProperties, {"", "a"}, "code must be a whole number from 0 to 9999"},
      {Table::kProperties, {" 1", "a"}, "code must be a whole number from 0 to 9999"},
      {Table::kProperties, {"1.5", "a"}, "code must be a whole number from 0 to 9999"},
      {Table::kProperties,
       {"99999999999999999999", "a"},
       "code must be a whole number from 0 to 9999"},
      {Table::kProperties, {"1", std::string(31, 'x')}, "name is longer than 30 characters"},
      {Table::kProperties, {"1", "Caf\xE9"}, "name is not valid UTF-8"},
      {Table::kProperties,
       {"1", "10 \xE2\x82\xAC"},
       "name has a character outside code page 850 (U+20AC)"},
      {Table::kProperties, {"1", "a\nb"}, "name has a control character"},
      {Table::kProperties, {"1", "a\tb"}, "name has a control character"},
      {Table::kOwners, {"1", "10000", "x", ""}, "owner must be a whole number from 0 to 9999"},
      {Table::kOwners, {"1", "1", "x", "12345678901"}, "apartment is longer than 10 characters"},
      {Table::kReceipts,
       {"1", "1", "2023-02-29", "1", "", "0", ""},
       "issued is not a real date (2023-02-29)"},
      {Table::kReceipts,
       {"1", "1", "2023-13-01", "1", "", "0", ""},
       "issued is not a real date (2023-13-01)"},
      {Table::kReceipts,
       {"1", "1", "0000-01-01", "1", "", "0", ""},
       "issued is not a real date (0000-01-01)"},
      {Table::kReceipts, {"1", "1", "", "1", "", "0", ""}, "issued must be a date YYYY-MM-DD"},
      {Table::kReceipts,
       {"1", "1", "1/2/2023", "1", "", "0", ""},
       "issued must be a date YYYY-MM-DD"},
      {Table::kReceipts,
       {"1", "1", "2023-1-01", "1", "", "0", ""},
       "issued must be a date YYYY-MM-DD"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "100", "", "0", ""},
       "sequence must be a whole number from 0 to 99"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "2023-04-31", "0", ""},
       "collected is not a real date (2023-04-31)"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "2147483648", ""},
       "amount_cents must be a whole number from -2147483648 to 2147483647"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "-2147483649", ""},
       "amount_cents must be a whole number from -2147483648 to 2147483647"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "12.50", ""},
       "amount_cents must be a whole number from -2147483648 to 2147483647"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "", ""},
       "amount_cents must be a whole number from -2147483648 to 2147483647"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "5", "CP"},
       "state must be empty or one character"},
      {Table::kReceipts,
       {"1", "1", "2023-01-01", "1", "", "5", "\x01"},
       "state has a control character"},
  };
  // The same 64-byte record length is used for all three tables, and every reason reaches the
  // caller behind the "Corruption: " prefix.
  for (const Case& c : cases) {
    std::string record;
    EXPECT_EQ(RowToRecord(c.table, c.fields, 64, &record).ToString(), "Corruption: " + c.reason);
  }
}

// RecordToRow inverts the encoders. Packed numbers come back without leading zeros, and code page
// 850 bytes come back as UTF-8. The zero collected date and the blank state both come back as
// empty fields.
TEST(RecordRowsTest, RecordsBackToRows) {
  Fields fields;
  EXPECT_EQ(
      RecordToRow(Table::kProperties, EncodeProperty({"\x80\x8C", "Edifici Sant Jordi"}), &fields)
          .ToString(),
      "OK");
  EXPECT_EQ(fields, (Fields{"12", "Edifici Sant Jordi"}));
  EXPECT_EQ(
      RecordToRow(Table::kOwners, EncodeOwner({"\x80\x8C\x80\x83", "N\xA3ria", "\xB7tic"}), &fields)
          .ToString(),
      "OK");
  EXPECT_EQ(fields, (Fields{"12", "3", "N\xC3\xBAria", "\xC3\x80tic"}));
  // The amount -5 shows that negative amounts come back with their sign.
  ReceiptRecord r{"\x80\x8C\x80\x83", "\x94\x98\x82\x9D", "\x87", std::string(4, '\x80'), -5, ' '};
  EXPECT_EQ(RecordToRow(Table::kReceipts, EncodeReceipt(r), &fields).ToString(), "OK");
  EXPECT_EQ(fields, (Fields{"12", "3", "2024-02-29", "7", "", "-5", ""}));
}

TEST(RecordRowsTest, DamagedRecords) {
  // A valid receipt that the cases below damage one field at a time: bytes 4 to 7 hold the issue
  // date, byte 8 the sequence and bytes 9 to 12 the collection date.
  const std::string good =
      EncodeReceipt({"\x80\x8C\x80\x83", "\x94\x98\x82\x9D", "\x87", "\x94\x98\x83\x85", 100, 'C'});
  EXPECT_EQ(CheckRecord(Table::kReceipts, good).ToString(), "OK");
  // Byte 2 of a property record, right after its two-byte code, and byte 25 of a receipt lie
  // outside the exported columns and must hold blanks.
  struct Case {
    Table table;
    std::string record;
    std::string problem;
  } cases[] = {
      {Table::kProperties, EncodeProperty({"\x05\x80", "x"}), "property code is not packed digits"},
      {Table::kProperties, EncodeProperty({"\x80\xE4", "x"}), "property code is not packed digits"},
      {Table::kProperties,
       EncodeProperty({"\x80\x81",
                       "a\x1B"
                       "b"}),
       "name has a control character"},
      {Table::kOwners, EncodeOwner({"\x80\x81\x80\x81", "x", std::string("a\0", 2)}),
       "apartment has a control character"},
      {Table::kReceipts, std::string(good).replace(4, 4, "\x94\x98\x82\x9E"),
       "issue date is not a real date"},
      {Table::kReceipts, std::string(good).replace(4, 4, std::string(4, '\x80')),
       "issue date is the zero date"},
      {Table::kReceipts, std::string(good).replace(9, 4, "    "),
       "collection date is not a real date"},
      {Table::kReceipts, std::string(good).replace(8, 1, "7"),
       "sequence number is not packed digits"},
      {Table::kReceipts, std::string(good).replace(25, 1, "X"),
       "bytes outside the exported columns are not blanks"},
      {Table::kProperties, std::string(EncodeProperty({"\x80\x81", "x"})).replace(2, 1, "\x01"),
       "bytes outside the exported columns are not blanks"},
  };
  // The zero date is refused only as an issue date; as a collection date it is accepted, while
  // four blanks there are no date at all. A NUL byte counts as a control character.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckRecord(c.table, c.record).ToString(), "Corruption: " + c.problem);
  }
}

// The built-in definitions of all three tables pass. A key 0 split into segments starting at bytes
// 1, 5 and 9, with lengths 4, 4 and 1, also passes because together they cover bytes 1 to 9.
TEST(RecordRowsTest, LayoutOfAFile) {
  EXPECT_EQ(CheckLayout(Table::kProperties, PropertyFileDefinition()).ToString(), "OK");
  EXPECT_EQ(CheckLayout(Table::kOwners, OwnerFileDefinition()).ToString(), "OK");
  EXPECT_EQ(CheckLayout(Table::kReceipts, ReceiptFileDefinition()).ToString(), "OK");
  FileDefinition split;  // key 0 in three segments is the same key
  split.record_length = 40;
  split.AddKey({{1, 4, 0}, {5, 4, 0}, {9, 1, 0}});
  EXPECT_EQ(CheckLayout(Table::kReceipts, split).ToString(), "OK");

  // One byte short of the 22 bytes the receipt columns need is refused, and the message carries
  // both numbers.
  FileDefinition short_records = ReceiptFileDefinition();
  short_records.record_length = 21;
  EXPECT_EQ(CheckLayout(Table::kReceipts, short_records).ToString(),
            "Corruption: records of 21 bytes are shorter than the 22 the receipts need");
  // One message covers a key 0 that is too short, one that allows duplicates (the second AddKey
  // argument) and one whose segment compares as binary.
  const std::string bad_key =
      "Corruption: key 0 is not the first 9 bytes of the record, unique and compared byte by byte";
  FileDefinition eight;
  eight.record_length = 32;
  eight.AddKey({{1, 8, 0}});
  // Eight bytes leave out the sequence number, the ninth byte of the key.
  EXPECT_EQ(CheckLayout(Table::kReceipts, eight).ToString(), bad_key);
  FileDefinition duplicates;
  duplicates.record_length = 32;
  duplicates.AddKey({{1, 9, 0}}, true);
  EXPECT_EQ(CheckLayout(Table::kReceipts, duplicates).ToString(), bad_key);
  FileDefinition binary;
  binary.record_length = 32;
  binary.AddKey({{1, 9, kSegmentBinary}});
  EXPECT_EQ(CheckLayout(Table::kReceipts, binary).ToString(), bad_key);
}

// DescribeKey renders a record's key as readable text for messages. ParentKey returns the packed
// key of the parent record: the property and owner bytes of a receipt, or the property bytes of an
// owner.
TEST(RecordRowsTest, KeysForMessages) {
  std::string record;
  ASSERT_TRUE(
      RowToRecord(Table::kReceipts, {"12", "3", "2024-02-29", "7", "", "0", ""}, 32, &record).ok());
  EXPECT_EQ(DescribeKey(Table::kReceipts, record),
            "property 12, owner 3, issued 2024-02-29, sequence 7");
  EXPECT_EQ(ParentKey(Table::kReceipts, record), "\x80\x8C\x80\x83");
  // Empty name and apartment are enough here, since the descriptions shown hold only the key
  // columns.
  ASSERT_TRUE(RowToRecord(Table::kOwners, {"12", "3", "", ""}, 64, &record).ok());
  EXPECT_EQ(DescribeKey(Table::kOwners, record), "property 12, owner 3");
  EXPECT_EQ(ParentKey(Table::kOwners, record), "\x80\x8C");
  ASSERT_TRUE(RowToRecord(Table::kProperties, {"12", ""}, 64, &record).ok());
  EXPECT_EQ(DescribeKey(Table::kProperties, record), "property 12");
}

}  // namespace
}  // namespace qav
