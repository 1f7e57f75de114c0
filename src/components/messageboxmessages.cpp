/*
 * Shows messages in modal boxes over m_parent, titled with the application's title; an untrapped
 * error gets a critical box with its number and description.
 */
#include "components/messageboxmessages.h"

#include "core/apperror.h"
#include "core/appinfo.h"

#include <QMessageBox>

void MessageBoxMessages::show(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, AppInfo::title(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void MessageBoxMessages::showUntrapped(const AppError &error)
{
    const QString text
        = QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.description());
    QMessageBox box(QMessageBox::Critical, AppInfo::title(), text, QMessageBox::Ok, m_parent);
    box.exec();
}
