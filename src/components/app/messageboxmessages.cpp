/*
 * Each box is shown with exec(), so it is modal and the call returns only once the user closes it;
 * all three boxes carry the application's title.
 */
#include "components/app/messageboxmessages.h"

#include "core/apperror.h"
#include "core/appinfo.h"

#include <QMessageBox>

void MessageBoxMessages::show(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, AppInfo::title(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxMessages::confirm(const QString &question)
{
    QMessageBox box(
        QMessageBox::Question, AppInfo::title(), question, QMessageBox::Yes | QMessageBox::No, m_parent);
    // No is both the default and the Escape button, so Enter or Escape answers No.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxMessages::showUntrapped(const AppError &error)
{
    const QString text
        = QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.description());
    QMessageBox box(QMessageBox::Critical, AppInfo::title(), text, QMessageBox::Ok, m_parent);
    box.exec();
}
