/*
 * Shows Qt's print and file-save dialogs modal to the frame window given at construction. One
 * high-resolution QPrinter is made on first use and kept, so a later print dialog opens with the
 * settings chosen before. Flag bits turn on page-range entry and the overwrite question.
 */
#include "components/qtcommondialog.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
constexpr int PD_PAGENUMS = 2;
constexpr int OFN_OVERWRITEPROMPT = 2;
} // namespace

QtCommonDialog::QtCommonDialog(QWidget *frame) : CommonDialog(frame), m_frame(frame) { }

QtCommonDialog::~QtCommonDialog() = default;

QPrinter *QtCommonDialog::askForPrinter(const QString &title, int flags)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), m_frame);
    dialog.setWindowTitle(title);
    if (flags & PD_PAGENUMS)
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // Cancelling gives nullptr; accepting returns the kept printer, which stays owned by this
    // object.
    return dialog.exec() == QDialog::Accepted ? m_printer.get() : nullptr;
}

std::optional<QString> QtCommonDialog::askForSaveName(
    const QString &title, int flags, const QString &proposed)
{
    QFileDialog dialog(m_frame, title);
    dialog.setObjectName(QStringLiteral("CommonDialog1Save"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked only when the OFN_OVERWRITEPROMPT bit is set in flags.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
