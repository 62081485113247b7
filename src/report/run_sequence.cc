#include "report/run_sequence.h"

#include <string>

#include "data/record_files.h"
#include "data/suite_records.h"
#include "forms/form_set.h"
#include "forms/translate.h"
#include "frame/session.h"
#include "frame/settings.h"
#include "lookup/lookup_list.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/system.h"
#include "report/receipt_report.h"
#include "report/report_driver.h"
#include "screen/message_box.h"
#include "screen/windows.h"
#include "tools/pop_up_install.h"

namespace qav {

void PrepareSession() {
  ReadSessionSettings();
  // A root that does not exist is not an error here: the files under it then
  // fail to open and say so.
  if (!Session().RootDir.empty()) SetCurrentFolder(Session().RootDir);
  SetProgramName("KARVELOT");
}

int16_t OpenReportFiles() {
  const std::string& root = Session().RootDir;
  int16_t status = OpenRecordFile(kPropertyFile, root + "DADES\\FinquesH", PropertyBuffer(),
                                  kPropertyRecordLength, &kPropertyLayout);
  if (status == 0) {
    status = OpenRecordFile(kOwnerFile, root + "DADES\\PropietH", OwnerBuffer(),
                            kOwnerRecordLength, &kOwnerLayout);
  }
  if (status == 0) {
    status = OpenRecordFile(kReceiptFile, root + "DADES\\CobramH", ReceiptBuffer(),
                            kReceiptRecordLength, &kReceiptLayout);
  }
  return status;
}

namespace {

// The forms need 80 × 25. On a smaller terminal the console shows this
// notice instead, and Esc still reaches the form (so the operator can leave
// it); Ctrl+C interrupts the program.
void AskForTheFormsScreen() {
  ScreenFollowing screen;
  screen.keys_while_too_small = "\x1b";
  const std::string notice =
      Translate("LA FINESTRA \x90S MASSA PETITA: EL PROGRAMA NECESSITA 80 COLUMNES I 25 "
                "FILES. AMPLIEU-LA, O PREMEU ESC PER SORTIR.");
  screen.notice = [notice](int, int, int, int) { return notice; };
  SetConsoleFollowsScreenSize(false, screen);
}

}  // namespace

int RunKarvelot() {
  SetCursorShape(CursorShape::kHidden);
  PrepareSession();
  AskForTheFormsScreen();
  InstallPopUpToolsOfProgram();
  InstallLookupList();
  if (const Status forms = LoadFormSet(); !forms.ok()) {
    // Without its forms the program cannot run: it says which file is
    // wrong and where.
    ShowMessageAndWait(12, forms.message() + " " + PressKeyToEndText());
    return 1;
  }
  // Nor without its data files; the record-access layer has told which.
  if (OpenReportFiles() != 0) return 1;
  RunReceiptReport();
  ResetRecordFiles();
  return 0;
}

}  // namespace qav
