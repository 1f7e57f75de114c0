#include "tools/mailfolders.h"

#include "components/app/mousepointer.h"
#include "components/mail/mailautomation.h"
#include "core/apperror.h"
#include "tools/mailwaitbox.h"
#include "tools/toolstate.h"
#include "tools/toolwindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace {

const QString ProcedureName = QStringLiteral("OutlookLogon");

// Resume-next that keeps the error it skipped.
template<typename Step> std::optional<AppError> failureOf(Step &&step)
{
    try {
        std::forward<Step>(step)();
        return std::nullopt;
    } catch (...) {
        return currentError();
    }
}

} // namespace

void MailFolders::OutlookLogon(const QString &folderName)
{
    // The window may close while the mail client is waited for; its report goes with it.
    const QPointer<QWidget> window = m.window.widget();
    m.pointer.set(MousePointer::Hourglass);
    m.mail.allowWaits();
    std::optional<MailWaitBox> waitBox(
        std::in_place, window, [this] { return m.mail.clientName(); }, [this] { m.mail.cancelWaits(); });

    // Attach to the running client, else start one. Neither failure is reported by itself; when both fail,
    // the start's failure is what the report below says, rather than only that there is no object.
    std::optional<AppError> startFailure
        = failureOf([this] { m.state.moOutlook = m.mail.GetObject(MailAutomation::ApplicationClass); });
    if (startFailure)
        startFailure = failureOf(
            [this] { m.state.moOutlook = m.mail.CreateObject(MailAutomation::ApplicationClass); });

    trapAndReport(
        [&] {
            if (!m.state.moOutlook)
                throw startFailure.value_or(AppError::objectRequired());
            m.state.moNameSpace = m.state.moOutlook->GetNamespace(QStringLiteral("MAPI"));
            m.state.moNameSpace->Logon(QString(), QString(), true, true);

            const QString folder = folderName.toUpper();
            if (folder == QLatin1String("INBOX"))
                OpenInbox();
            else if (folder == QLatin1String("OUTBOX"))
                OpenOutbox();
            else if (folder == QLatin1String("CONTACTS"))
                OpenContacts();

            OutlookLogoff();
            waitBox.reset();
            m.pointer.set(MousePointer::Default);
        },
        [&](const AppError &error) {
            const bool windowClosed = waitBox && waitBox->windowClosed();
            // The report box takes input again.
            waitBox.reset();
            if (!window || windowClosed)
                return;
            m.pointer.set(MousePointer::Default);
            m.window.ErrMsgProc(ProcedureName, error);
        });
}

void MailFolders::OpenInbox()
{
    m.state.moFolder = m.state.moNameSpace->GetDefaultFolder(MailFolderType::Inbox);
    m.state.moFolder->Display();
}

void MailFolders::OpenOutbox()
{
    m.state.moFolder = m.state.moNameSpace->GetDefaultFolder(MailFolderType::Outbox);
    m.state.moFolder->Display();
}

void MailFolders::OpenContacts()
{
    m.state.moFolder = m.state.moNameSpace->GetDefaultFolder(MailFolderType::Contacts);
    m.state.moFolder->Display();
}

void MailFolders::OutlookLogoff()
{
    m.state.moNameSpace->Logoff();
    m.state.moNameSpace = nullptr;
    m.state.moOutlook = nullptr;
}
