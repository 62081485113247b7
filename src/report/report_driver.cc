#include "report/report_driver.h"

#include <string>

#include "forms/form_engine.h"
#include "forms/translate.h"
#include "frame/session.h"
#include "platform/console.h"
#include "platform/system.h"
#include "report/receipt_report.h"
#include "screen/colours.h"
#include "screen/message_box.h"
#include "screen/windows.h"

namespace qav {
namespace {

// A message over the form until the operator presses a key.
void TellOperator(const std::string& message) {
  ShowMessageBox(12, message);
  Beep();
  DiscardInput();
  WaitEvent();
  CloseWindow();
}

// Starts the print service on the print file just written. The terminal is
// handed to it and taken back (the screen drawn again) when it ends.
void RunPrintService() {
  const std::string service = Session().ExeDir + "QAVPRINT";
  int code = 0;
  const Status started = RunProgram(service, {}, &code);
  if (started.ok() && code == 0) return;
  TellOperator(!started.ok()
                   ? Translate("NO ES POT ENGEGAR EL SERVEI D'IMPRESSI\xE0 ") + service
                   : Translate("EL SERVEI D'IMPRESSI\xE0 HA ACABAT AMB ERROR ") +
                         std::to_string(code));
}

}  // namespace

void RunReceiptReport() {
  SetColour("n");
  ClearScreen();
  KeyCode key = 0;
  while (true) {
    key = RunForm(1, key);
    if (key == key::kEsc) return;
    const Status report = WriteReceiptReport();
    if (report.ok()) {
      RunPrintService();
    } else {
      TellOperator(report.message());
    }
  }
}

}  // namespace qav
