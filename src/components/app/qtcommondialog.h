#pragma once

#include "components/app/commondialog.h"

#include <QPointer>
#include <memory>

class QWidget;

// The common dialog on Qt's print dialog (every printer the system has, and printing to a PDF file) and
// save dialog. The printer with its settings, and the directory last saved to, are kept from one use to the
// next, like the dialog's own settings.
class QtCommonDialog : public CommonDialog
{
    Q_OBJECT
public:
    explicit QtCommonDialog(QWidget *frame);
    ~QtCommonDialog() override;

protected:
    QPrinter *askForPrinter(const QString &title, int flags) override;
    std::optional<QString> askForSaveName(const QString &title, int flags, const QString &proposed) override;

private:
    QPointer<QWidget> m_frame;
    std::unique_ptr<QPrinter> m_printer;
    QString m_directory;
};
