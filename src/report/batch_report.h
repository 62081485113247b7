// The report without the terminal, for scripts and tests: the same start-up,
// the selection form's four fields filled from texts as an operator would
// type them and checked as the form checks them, the report written, and
// the print service started unless told otherwise.
#ifndef QAV_REPORT_BATCH_REPORT_H_
#define QAV_REPORT_BATCH_REPORT_H_

#include <optional>
#include <string>

namespace qav {

struct BatchOptions {
  // Texts in code page 850; an option left out keeps the field's initial value.
  std::optional<std::string> date_from, date_to, code_from, code_to;
  bool print = true;
};

// Exit codes: 0 report written and, unless told otherwise, printed by the
// print service; 2 an input refused (nothing written), a left-out or blank
// date without a working date among them; 1 the report not made or not
// printed: an invalid working date, a file that cannot be used (the form
// file, a data file that cannot be opened, read to its end or is not the
// file the report reads, the print file), or the print service missing,
// not started or ending with a non-zero exit code. Messages go to standard
// error; the print service is started only on a complete report.
int RunBatchReport(const BatchOptions& options);

}  // namespace qav

#endif  // QAV_REPORT_BATCH_REPORT_H_
