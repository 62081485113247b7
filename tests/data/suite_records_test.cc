/*
 * Checks that the fields read straight from an encoded receipt record match a full decode of the
 * same bytes, for four records whose amounts include -1 and both ends of int32_t.
 */
#include "data/suite_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace qav {
namespace {

TEST(SuiteRecordsTest, ReceiptFieldsAreTheDecodedOnes) {
  const ReceiptRecord records[] = {
      {"\x80\x92\x80\x83", "\x94\x98\x84\x83", "\x87", "\x80\x80\x80\x80", 123456, 'C'},
      {"\xE3\xE3\xE3\xE3", "\xFF\xFF\xFF\xFF", "\xE3", "\x94\x98\x8C\x9F", -1, 'P'},
      {"\x80\x80\x80\x81", "\x94\x99\x81\x81", "\x80", "\x94\x99\x81\x82",
       std::numeric_limits<int32_t>::min(), ' '},
      {"\x80\x80\x80\x81", "\x94\x99\x81\x81", "\x80", "\x94\x99\x81\x82",
       std::numeric_limits<int32_t>::max(), 'D'},
  };
  for (const ReceiptRecord& record : records) {
    const std::string bytes = EncodeReceipt(record);
    // ReceiptFieldsOf gets only a pointer and no length, so the encoding must be the full record
    // length before it reads.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kReceiptRecordLength));
    const ReceiptRecord decoded = DecodeReceipt(bytes);
    const ReceiptFields fields = ReceiptFieldsOf(bytes.data());
    EXPECT_EQ(fields.owner_key, decoded.owner_key);
    EXPECT_EQ(fields.issued, decoded.issued);
    EXPECT_EQ(fields.sequence, decoded.sequence);
    EXPECT_EQ(fields.collected, decoded.collected);
    EXPECT_EQ(fields.amount_cents, decoded.amount_cents);
    // This also checks the amount against the source record, so a fault that the decode and the
    // field reader share still fails.
    EXPECT_EQ(fields.amount_cents, record.amount_cents);
    EXPECT_EQ(fields.state, decoded.state);
  }
}

}  // namespace
}  // namespace qav
