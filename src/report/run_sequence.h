// The program's run from start to end, in its fixed order: cursor hidden,
// session settings read, the suite's root made the current folder, the
// program named, its forms loaded, its three data files opened, the report
// driver run until the operator leaves, everything closed. The batch mode
// runs the same start-up without the terminal.
#ifndef QAV_REPORT_RUN_SEQUENCE_H_
#define QAV_REPORT_RUN_SEQUENCE_H_

#include <cstdint>

namespace qav {

// Runs the program on the console in force; returns the exit code: 0, or 1
// when the program cannot run without a form file or a data file that
// cannot be used (told to the operator, who ends it with a key).
int RunKarvelot();

// Settings read, current folder, program name: what every way of running
// the program begins with.
void PrepareSession();

// Opens the three data files the report reads, stopping at the first that
// cannot be opened or is not the file the report reads (its record length
// or key 0 does not fit). 0 when all three are open; else that file's
// status, the record-access layer's open failure handler having told it:
// the program cannot run, and ends.
int16_t OpenReportFiles();

}  // namespace qav

#endif  // QAV_REPORT_RUN_SEQUENCE_H_
