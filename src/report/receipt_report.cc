#include "report/receipt_report.h"

#include <cstring>

#include "data/record_files.h"
#include "data/suite_records.h"
#include "forms/selection.h"
#include "forms/translate.h"
#include "frame/session.h"
#include "frame/settings.h"
#include "report/print_file.h"
#include "util/dates.h"
#include "util/number_mask.h"
#include "util/packed_digits.h"
#include "util/text.h"
#include "util/user_setting.h"

namespace qav {
namespace {

constexpr int16_t kPageLength = 66;
// A page heading counts 7 lines. A receipt line goes on the page while
// LinesOnPage is at most kLastReceiptLine (lines 7 to 60: 54 receipts a
// page); the total line follows its rule on the page while LinesOnPage is at
// most kLastTotalLine, else on a new page after the heading.
constexpr int16_t kLastReceiptLine = 60;
constexpr int16_t kLastTotalLine = 59;

// Columns, counted from 1 as PrintItem takes them. The amounts are justified
// to the right of theirs.
constexpr int16_t kFirstColumn = 1;         // organisation, receipt number, rule
constexpr int16_t kPageNumberColumn = 85;
constexpr int16_t kApartmentColumn = 18;
constexpr int16_t kOwnerColumn = 36;
constexpr int16_t kIssuedColumn = 74;       // also "TOTAL" and the closing rule
constexpr int16_t kCollectedOnColumn = 90;
constexpr int16_t kCollectedColumn = 107;   // also the total rule
constexpr int16_t kPendingColumn = 126;
// Headings 2 and 3 are centred on the 96 characters of a heading line.
constexpr int16_t kHeadingWidth = 96;
constexpr size_t kRuleWidth = 135;          // under the column heads
constexpr size_t kTotalRuleWidth = 29;      // over the two totals
constexpr size_t kClosingRuleWidth = 62;    // under them

constexpr char kAmountMask[] = "ZZ,ZZZ,ZZ9";
constexpr char kPageNumberMask[] = "ZZZ9";

// What one report keeps while it walks one property.
struct PropertyTotals {
  int16_t page = 0;
  double collected = 0;
  double pending = 0;
};

// The report's fixed texts, in the operator's language, looked up once per
// report rather than on every page.
struct ReportTexts {
  std::string organisation, page, range, property, receipt, apartment, owner, issued,
      collected_on, collected, pending, total;
};

ReportTexts& Texts() {
  static ReportTexts texts;
  return texts;
}

void PrepareTexts() {
  const SelectionBounds& s = Selection();
  ReportTexts& t = Texts();
  t.organisation = OrganisationName();
  t.page = Translate("P\xB7GINA ");
  t.range = Translate("RELACI\xE0 DE REBUTS D'HORITZONTAL EMESOS ENTRE ") +
            FormatDate(s.SelDateFrom, 0, "dma") + Translate(" I ") +
            FormatDate(s.SelDateTo, 0, "dma");
  t.property = Translate("CORRESPONENTS A LA FINCA ");
  t.receipt = Translate("REBUT");
  t.apartment = Translate("DEPART.");
  t.owner = Translate("COPROPIETARI");
  t.issued = Translate("D.EXPED.");
  t.collected_on = Translate("D.COBR.");
  t.collected = Translate("    COBRAT");
  t.pending = Translate("   PENDENT");
  t.total = Translate("TOTAL");
}

std::string PropertyCode() { return std::string(PropertyBuffer(), 2); }
std::string OwnerKey() { return std::string(OwnerBuffer(), 4); }

// An item at a centred column: never left of the first column.
int16_t CentredColumn(const std::string& text) {
  const int16_t offset = CenterOffset(text, kHeadingWidth);
  return offset < kFirstColumn ? kFirstColumn : offset;
}

void Justify(const char* mode) {
  std::string m = mode;
  SetJustify(&m);
}

void PrintPageHeading(PropertyTotals& totals) {
  ++totals.page;
  NewPage(kPageLength);
  PrintControl("@e");
  const ReportTexts& t = Texts();
  PrintItem(kFirstColumn, t.organisation, 0);
  Justify("D");
  PrintItem(kPageNumberColumn, t.page + FormatPicture(kPageNumberMask, totals.page), 2);
  PrintItem(CentredColumn(t.range), t.range, 1);
  const PropertyRecord property = DecodeProperty({PropertyBuffer(), kPropertyRecordLength});
  const std::string heading = t.property + UnpackDigits(property.code).substr(1, 3) + " - " +
                              std::string(TrimTrailingBlanks(property.name));
  PrintItem(CentredColumn(heading), heading, 2);
  PrintControl("q");
  PrintItem(kFirstColumn, t.receipt, 0);
  PrintItem(kApartmentColumn, t.apartment, 0);
  PrintItem(kOwnerColumn, t.owner, 0);
  PrintItem(kIssuedColumn, t.issued, 0);
  PrintItem(kCollectedOnColumn, t.collected_on, 0);
  Justify("D");
  PrintItem(kCollectedColumn, t.collected, 0);
  PrintItem(kPendingColumn, t.pending, 1);
  PrintItem(kFirstColumn, std::string(kRuleWidth, '-'), 1);
}

// How the receipt lines show amounts and dates, prepared once a report:
// a report may print a million lines through one amount mask, with dates
// from a few years, each printed many times.
struct LineFormats {
  AmountFormatter amounts{kAmountMask};
  DateTextCache dates{0, "dma"};
};

// The receipt number, "012003H07" for property 0012, owner 0003 and
// sequence 7: the last three digits of the property code and of the owner
// number, "H", the two digits of the sequence.
std::string_view ReceiptNumber(const ReceiptFields& receipt, char (&number)[9]) {
  char owner_digits[8];
  UnpackDigitsTo(receipt.owner_key, owner_digits);
  std::memcpy(number, owner_digits + 1, 3);
  std::memcpy(number + 3, owner_digits + 5, 3);
  number[6] = 'H';
  UnpackDigitsTo(receipt.sequence, number + 7);
  return std::string_view(number, sizeof number);
}

void PrintReceiptLine(PropertyTotals& totals, const OwnerRecord& owner, LineFormats& formats) {
  if (totals.page == 0) PrintPageHeading(totals);
  if (LinesOnPage() > kLastReceiptLine) PrintPageHeading(totals);
  const ReceiptFields receipt = ReceiptFieldsOf(ReceiptBuffer());
  char number[9];
  PrintItem(kFirstColumn, ReceiptNumber(receipt, number), 0);
  PrintItem(kApartmentColumn, owner.apartment, 0);
  PrintItem(kOwnerColumn, owner.name, 0);
  PrintItem(kIssuedColumn, formats.dates.Text(receipt.issued), 0);
  PrintItem(kCollectedOnColumn, formats.dates.Text(receipt.collected), 0);
  Justify("D");
  const bool pending_column = receipt.state == 'P' || receipt.state == 'D';
  PrintItem(pending_column ? kPendingColumn : kCollectedColumn,
            formats.amounts.Format(receipt.amount_cents), 1);
  if (receipt.state == 'C' || receipt.state == 'I') {
    totals.collected += receipt.amount_cents;
  } else {
    totals.pending += receipt.amount_cents;
  }
}

void PrintPropertyTotal(PropertyTotals& totals) {
  PrintItem(kCollectedColumn, std::string(kTotalRuleWidth, '-'), 1);
  if (LinesOnPage() > kLastTotalLine) PrintPageHeading(totals);
  PrintItem(kIssuedColumn, Texts().total, 0);
  Justify("D");
  PrintItem(kCollectedColumn, FormatAmount(kAmountMask, totals.collected), 0);
  PrintItem(kPendingColumn, FormatAmount(kAmountMask, totals.pending), 1);
  PrintItem(kIssuedColumn, std::string(kClosingRuleWidth, '='), 1);
}

// The reads of the walks. A walk goes on while its reads succeed and ends at
// the end of its file; any other status is the report's fault, which ends
// every walk.
class Walks {
 public:
  // True when the read found a record.
  bool Read(int16_t file, int16_t status) {
    if (status == 0) return true;
    if (status != kEndOfFile && fault_status_ == 0) {
      fault_file_ = file;
      fault_status_ = status;
    }
    return false;
  }
  bool failed() const { return fault_status_ != 0; }
  int16_t fault_file() const { return fault_file_; }
  int16_t fault_status() const { return fault_status_; }

 private:
  int16_t fault_file_ = 0;
  int16_t fault_status_ = 0;
};

void ReadReceipts(Walks& walks, LineFormats& formats) {
  const SelectionBounds& s = Selection();
  bool property = walks.Read(kPropertyFile, ReadByKey(kPropertyFile, 0, s.SelCodeFrom, 1));
  while (property && PropertyCode() <= s.SelCodeTo) {
    PropertyTotals totals;
    const std::string code = PropertyCode();
    bool owner = walks.Read(kOwnerFile, ReadByKey(kOwnerFile, 0, code, 1));
    while (owner && OwnerKey().substr(0, 2) == code) {
      // Decoded once for all the owner's receipts.
      const OwnerRecord owner_record = DecodeOwner({OwnerBuffer(), kOwnerRecordLength});
      const std::string owner_key = OwnerKey();
      const std::string last = owner_key + s.SelDateTo;
      bool receipt =
          walks.Read(kReceiptFile, ReadByKey(kReceiptFile, 0, owner_key + s.SelDateFrom, 1));
      while (receipt && std::string_view(ReceiptBuffer(), 8) <= last) {
        PrintReceiptLine(totals, owner_record, formats);
        receipt = walks.Read(kReceiptFile, StepRecord(kReceiptFile, 1));
      }
      if (walks.failed()) return;
      owner = walks.Read(kOwnerFile, StepRecord(kOwnerFile, 1));
    }
    if (walks.failed()) return;
    if (totals.page > 0) PrintPropertyTotal(totals);
    property = walks.Read(kPropertyFile, StepRecord(kPropertyFile, 1));
  }
}

constexpr int16_t kReportFiles[] = {kPropertyFile, kOwnerFile, kReceiptFile};

}  // namespace


std::string OrganisationName() {
  return ReadUserSetting("Empresa").substr(0, 40);
}

Status WriteReceiptReport() {
  OpenPrintFile(Session().PrintDevice);
  // The three snapshots are taken together, before any record is read; each
  // holds its file as it was then for the whole report.
  Walks walks;
  for (int16_t file : kReportFiles) {
    if (!walks.Read(file, BeginReadSnapshot(file))) break;
  }
  if (!walks.failed()) {
    PrepareTexts();
    SetCurrencyMode("p");
    LineFormats formats;
    ReadReceipts(walks, formats);
    SetCurrencyMode("");
  }
  // Ending a snapshot only lets go of what it held; the report is what it is.
  for (int16_t file : kReportFiles) EndReadSnapshot(file);
  if (walks.failed()) {
    DiscardPrintFile();
    return Status::IOError(RecordFileErrorText(walks.fault_file(), walks.fault_status()));
  }
  if (!ClosePrintFile()) return Status::IOError(OpenErrorText() + PrintFilePath());
  return Status::OK();
}

}  // namespace qav
