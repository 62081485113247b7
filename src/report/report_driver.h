// The program's main loop: the selection form, and for every confirmed
// selection the receipt report and the print service on it, until the
// operator leaves the form with Esc.
#ifndef QAV_REPORT_REPORT_DRIVER_H_
#define QAV_REPORT_REPORT_DRIVER_H_

namespace qav {

// Runs until Esc on the selection form. The form keeps the values typed
// from one report to the next. A report that cannot be completed, and a
// print service that cannot be started or fails, are told to the operator
// in a message box; the form comes back either way.
void RunReceiptReport();

}  // namespace qav

#endif  // QAV_REPORT_REPORT_DRIVER_H_
