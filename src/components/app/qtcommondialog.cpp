/*
 * Backs the common dialog with Qt's print and file dialogs, keeping one printer and the last save
 * directory between calls.
 */
#include "components/app/qtcommondialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// The page range a preselected range starts with: every page the document can have.
constexpr int LastPossiblePage = 9999;
} // namespace

QtCommonDialog::QtCommonDialog(QWidget *frame) : CommonDialog(frame), m_frame(frame) { }

QtCommonDialog::~QtCommonDialog() = default;

QPrinter *QtCommonDialog::askForPrinter(const QString &title, int flags)
{
    // Made on first use and kept, so the same printer, with the settings chosen before, is offered
    // and returned each time.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), m_frame);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, LastPossiblePage);
    // With the page-range bit set the dialog opens on pages 1 to 9999; otherwise it opens on all
    // pages.
    if (flags & PD_PAGENUMS) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        dialog.setFromTo(1, LastPossiblePage);
    } else {
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    }
    return dialog.exec() == QDialog::Accepted ? m_printer.get() : nullptr;
}

std::optional<QString> QtCommonDialog::askForSaveName(
    const QString &title, int flags, const QString &proposed)
{
    // An empty title gives the dialog's own.
    QFileDialog dialog(m_frame, title, m_directory);
    dialog.setObjectName(QStringLiteral("CommonDialog1Save"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwrite is confirmed only when the OFN_OVERWRITEPROMPT bit is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // An accepted dialog with no file counts as a cancel; otherwise the chosen file's directory
    // becomes the starting directory of the next save.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    m_directory = QFileInfo(chosen).absolutePath();
    return chosen;
}
