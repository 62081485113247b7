// Puts this program's calculator and calendar into the key reader, so that
// Alt+X and Alt+C open them from any key wait. Start-up calls it once.
#ifndef QAV_TOOLS_POP_UP_INSTALL_H_
#define QAV_TOOLS_POP_UP_INSTALL_H_

namespace qav {

void InstallPopUpToolsOfProgram();

}  // namespace qav

#endif  // QAV_TOOLS_POP_UP_INSTALL_H_
