// The receipt report: for the selection bounds in force, property by
// property in code order, every receipt of the property's co-owners issued
// within the date range, with its number, apartment, co-owner, issue and
// collection dates and amount (collected or pending column), a heading on
// every page (54 receipts a page) and the property's totals. Written to the
// print file over the three record files opened at start (511 properties,
// 513 co-owners, 514 receipts).
#ifndef QAV_REPORT_RECEIPT_REPORT_H_
#define QAV_REPORT_RECEIPT_REPORT_H_

#include <string>

#include "data/suite_records.h"
#include "platform/status.h"

namespace qav {

// Writes the whole report into the print file. Each record file is read as
// it stood when the report began (one read snapshot per file), and every
// walk ends only at the end of its file or of its range: a read that fails
// otherwise (a damaged file, a lock) ends the report with an IO error
// carrying the record-access layer's message for that file (code page 850,
// in the session language), as does a print file that cannot be written.
// After a failure no print file was put in place, and the print service is
// not to be started.
Status WriteReceiptReport();

// The organisation printed at the top of every page: Varn.ini [Usuari]
// Empresa, cut to 40 characters.
std::string OrganisationName();

}  // namespace qav

#endif  // QAV_REPORT_RECEIPT_REPORT_H_
