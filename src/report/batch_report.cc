#include "report/batch_report.h"

#include <cstdio>

#include "data/record_files.h"
#include "forms/form_set.h"
#include "forms/selection.h"
#include "forms/validation.h"
#include "frame/session.h"
#include "frame/settings.h"
#include "platform/cp850.h"
#include "platform/system.h"
#include "report/receipt_report.h"
#include "report/run_sequence.h"
#include "util/text.h"

namespace qav {
namespace {

// Types one option's text into its field as the selection form would; a
// text the field refuses is an invalid argument.
Status TypeIntoField(const char* option, int field, const std::optional<std::string>& text) {
  const FieldDef* def = Field(1, field);
  if (def == nullptr) return Status::OK();
  // A date left out or blank is the working date, which must then be given.
  if (def->FieldType == kDateField && (!text || IsAllChar(*text, ' ')) &&
      CheckWorkDate() == WorkDateState::kMissing) {
    return Status::InvalidArgument(std::string(option) + ": no date given and no working date (" +
                                   Session().WorkDir +
                                   "VarnTerm.ini [Sistema] Data) to stand for it");
  }
  if (!text) return Status::OK();
  if (text->size() > static_cast<size_t>(def->FieldLength)) {
    return Status::InvalidArgument(std::string(option) + ": \"" + *text +
                                   "\" is longer than the field's " +
                                   std::to_string(def->FieldLength) + " characters");
  }
  if (ValidateField(1, *text, field) != 0) {
    return Status::InvalidArgument(std::string(option) + ": \"" + *text + "\" is not " +
                                   (def->FieldType == kDateField
                                        ? "a valid date"
                                        : "a property code (digits only)"));
  }
  return Status::OK();
}

// The four fields typed and the selection taken from them.
Status Select(const BatchOptions& options) {
  Status status = TypeIntoField("--from", 1, options.date_from);
  if (status.ok()) status = TypeIntoField("--to", 2, options.date_to);
  if (status.ok()) status = TypeIntoField("--code-from", 3, options.code_from);
  if (status.ok()) status = TypeIntoField("--code-to", 4, options.code_to);
  if (!status.ok() || SetSelectionFromForm()) return status;
  return Status::InvalidArgument(
      Selection().SelDateFrom > Selection().SelDateTo
          ? "--from, --to: the first issue date is after the last"
          : "--code-from, --code-to: the first property code is above the last");
}

// The three data files; a fatal open error comes back as the status's
// message instead of being shown on the console.
Status OpenDataFiles() {
  std::string told;
  SetOpenFailureHandler([&told](const std::string& message, int16_t) { told = message; });
  const int16_t opened = OpenReportFiles();
  SetOpenFailureHandler(nullptr);
  if (opened == 0) return Status::OK();
  return Status::IOError(told);
}

// Starts the print service on the report. A script's input is not the
// operator's: the service shows its preview on the terminal but waits for
// no key after a file or printer.
Status Print() {
  const std::string service = Session().ExeDir + "QAVPRINT";
  int code = 0;
  if (!RunProgram(service, {}, &code, ProgramInput::kNone).ok()) {
    return Status::IOError("the print service " + service + " cannot be started");
  }
  if (code == 0) return Status::OK();
  return Status::IOError("the print service " + service + " ended with exit code " +
                         std::to_string(code));
}

// Everything the batch mode does, up to the first failure.
Status WriteAndPrint(const BatchOptions& options) {
  PrepareSession();
  if (CheckWorkDate() == WorkDateState::kInvalid) {
    return Status::Corruption("the working date \"" + Session().WorkDateText + "\" of " +
                              Session().WorkDir +
                              "VarnTerm.ini [Sistema] Data is not a valid date (YYYYMMDD)");
  }
  if (Status forms = LoadFormSet(); !forms.ok()) return forms;
  Status status = OpenDataFiles();
  if (status.ok()) status = Select(options);
  if (status.ok()) status = WriteReceiptReport();
  ResetRecordFiles();
  if (!status.ok() || !options.print) return status;
  return Print();
}

}  // namespace

int RunBatchReport(const BatchOptions& options) {
  const Status status = WriteAndPrint(options);
  if (status.ok()) return 0;
  std::fprintf(stderr, "karvelot: %s\n", Cp850ToUtf8(status.message()).c_str());
  // A text refused is the caller's to mend (nothing was written); anything
  // else is a fault of the files, the settings or the print service.
  return status.IsInvalidArgument() ? 2 : 1;
}

}  // namespace qav
