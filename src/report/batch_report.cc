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

void Tell(const std::string& cp850_text) {
  std::fprintf(stderr, "karvelot: %s\n", Cp850ToUtf8(cp850_text).c_str());
}

// Types one option's text into its field as the selection form would.
bool TypeIntoField(const char* option, int field, const std::optional<std::string>& text) {
  const FieldDef* def = Field(1, field);
  if (def == nullptr) return true;
  // A date left out or blank is the working date, which must then be given.
  if (def->FieldType == kDateField && (!text || IsAllChar(*text, ' ')) &&
      CheckWorkDate() == WorkDateState::kMissing) {
    Tell(std::string(option) + ": no date given and no working date (" + Session().WorkDir +
         "VarnTerm.ini [Sistema] Data) to stand for it");
    return false;
  }
  if (!text) return true;
  if (text->size() > static_cast<size_t>(def->FieldLength)) {
    Tell(std::string(option) + ": \"" + *text + "\" is longer than the field's " +
         std::to_string(def->FieldLength) + " characters");
    return false;
  }
  if (ValidateField(1, *text, field) != 0) {
    Tell(std::string(option) + ": \"" + *text + "\" is not " +
         (def->FieldType == kDateField ? "a valid date" : "a property code (digits only)"));
    return false;
  }
  return true;
}

}  // namespace

int RunBatchReport(const BatchOptions& options) {
  PrepareSession();
  if (CheckWorkDate() == WorkDateState::kInvalid) {
    Tell("the working date \"" + Session().WorkDateText + "\" of " + Session().WorkDir +
         "VarnTerm.ini [Sistema] Data is not a valid date (YYYYMMDD)");
    return 1;
  }
  SetOpenFailureHandler([](const std::string& message, int16_t) { Tell(message); });
  if (const Status forms = LoadFormSet(); !forms.ok()) {
    Tell(forms.message());
    return 1;
  }
  if (OpenReportFiles() != 0) {
    ResetRecordFiles();
    return 1;
  }
  const bool typed = TypeIntoField("--from", 1, options.date_from) &&
                     TypeIntoField("--to", 2, options.date_to) &&
                     TypeIntoField("--code-from", 3, options.code_from) &&
                     TypeIntoField("--code-to", 4, options.code_to);
  if (!typed) {
    ResetRecordFiles();
    return 2;
  }
  if (!SetSelectionFromForm()) {
    const bool dates = Selection().SelDateFrom > Selection().SelDateTo;
    Tell(dates ? "--from, --to: the first issue date is after the last"
               : "--code-from, --code-to: the first property code is above the last");
    ResetRecordFiles();
    return 2;
  }
  const ReportResult report = WriteReceiptReport();
  ResetRecordFiles();
  if (!report.complete) {
    Tell(report.message);
    return 1;
  }
  if (!options.print) return 0;
  // A script's input is not the operator's: the print service shows its
  // preview on the terminal but waits for no key after a file or printer.
  const std::string service = Session().ExeDir + "QAVPRINT";
  int code = 0;
  const Status started = RunProgram(service, {}, &code, ProgramInput::kNone);
  if (started.ok() && code == 0) return 0;
  Tell(!started.ok() ? "the print service " + service + " cannot be started"
                     : "the print service " + service + " ended with exit code " +
                           std::to_string(code));
  return 1;
}

}  // namespace qav
