// A suite in a temporary folder for report tests: the installation's form
// and language files, Varn.ini, and the three record files filled with the
// properties, co-owners and receipts a test gives.
#ifndef QAV_TESTS_REPORT_REPORT_FIXTURE_H_
#define QAV_TESTS_REPORT_REPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/record_files.h"
#include "data/suite_records.h"
#include "frame/session.h"
#include "support/temp_dir.h"
#include "util/dates.h"
#include "util/packed_digits.h"

namespace qav::testing {

// Three parent_path calls climb from this header (tests/report/) to the folder that holds tests,
// returned with a trailing slash so that "suite/FORMS" can be appended.
inline std::string SourceFolder() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/";
}

// Dates are YYYYMMDD text and are packed by PackDigits; an empty collected date is stored as
// kZeroDate.
struct Receipt {
  int property, owner;
  const char* issued;     // YYYYMMDD
  int sequence;
  const char* collected;  // YYYYMMDD or "" for none
  int32_t cents;
  char state;
};

class ReportSuite {
 public:
  // Copies the form and language folders from the source tree, makes DADES and work, and writes
  // the three definitions; the record files themselves appear only on the first Insert.
  ReportSuite() {
    std::filesystem::copy(SourceFolder() + "suite/FORMS", dir.path() + "FORMS");
    std::filesystem::copy(SourceFolder() + "suite/LOCALE", dir.path() + "LOCALE");
    std::filesystem::create_directories(dir.path() + "DADES");
    std::filesystem::create_directories(dir.path() + "work");
    dir.Write("ddf/FinquesH.xdf", DataDefinitionFile(PropertyFileDefinition()));
    dir.Write("ddf/PropietH.xdf", DataDefinitionFile(OwnerFileDefinition()));
    dir.Write("ddf/CobramH.xdf", DataDefinitionFile(ReceiptFileDefinition()));
    SetVarn("[Usuari]\r\nEmpresa=Finques Montseny, SL\r\n");
  }
  void SetVarn(const std::string& text) { dir.Write("Varn.ini", text); }
  std::string Root() const { return dir.path(); }

  // Zero-pads to four digits before packing, so 300 becomes "0300" and 3 becomes "0003"; OwnerKey
  // joins two such halves, so property 3 with owner 2 gives "00030002".
  static std::string Code(int code) { return PackDigits(ZeroPad(code, 4)); }
  static std::string OwnerKey(int property, int owner) {
    return PackDigits(ZeroPad(property, 4) + ZeroPad(owner, 4));
  }

  void AddProperty(int code, const std::string& name) {
    Insert("FinquesH", EncodeProperty({Code(code), name}));
  }
  void AddOwner(int property, int owner, const std::string& name, const std::string& apartment) {
    Insert("PropietH", EncodeOwner({OwnerKey(property, owner), name, apartment}));
  }
  void AddReceipt(const Receipt& r) {
    ReceiptRecord record;
    record.owner_key = OwnerKey(r.property, r.owner);
    record.issued = PackDigits(r.issued);
    // Two digits here, so sequence 1 is packed as "01".
    record.sequence = PackDigits(ZeroPad(r.sequence, 2));
    // *r.collected is the first character, which is zero only for "".
    record.collected = *r.collected ? PackDigits(r.collected) : std::string(kZeroDate);
    record.amount_cents = r.cents;
    record.state = r.state;
    Insert("CobramH", EncodeReceipt(record));
  }

  TempDir dir;

 private:
  // Creates the .dat file from the suite's definition on the first record of that base, then opens
  // it afresh for each record; an ASSERT failure here returns from Insert only, so the calling Add
  // method goes on.
  void Insert(const char* base, const std::string& record) {
    const std::string path = dir.path() + "DADES/" + base + ".dat";
    if (!std::filesystem::exists(path)) {
      FileDefinition d;
      SuiteFileDefinition(base, &d);
      ASSERT_EQ(RecordFile::Create(path, d), 0);
    }
    RecordFile file;
    ASSERT_EQ(file.Open(path), 0);
    ASSERT_EQ(file.Insert(record), 0);
  }
};

}  // namespace qav::testing

#endif  // QAV_TESTS_REPORT_REPORT_FIXTURE_H_
