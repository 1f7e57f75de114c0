#pragma once

#include <QString>

class CommonDialog;
struct ToolState;

// The steps of the shared print and save dialog that the print and save commands have in common. Each makes
// the dialog the one in use (`moDialog`); the command lets it go when it is done.
namespace DialogSteps {

// The print dialog titled "Print", starting with a page range; a cancel throws 32755. The printer chosen is
// then `dialog.hDC()`.
void askForPrinter(ToolState &state, CommonDialog &dialog);
// The save dialog with no name proposed, asking before a file is replaced. Answers the chosen name, or
// nothing when the user cancelled.
QString askForSaveName(ToolState &state, CommonDialog &dialog);

} // namespace DialogSteps
