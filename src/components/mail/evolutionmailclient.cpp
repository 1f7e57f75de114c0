/*
 * Drives Evolution through its name on the session bus and its local maildir folders. isRunning
 * asks whether the bus name has an owner, and isReady also waits for the Inbox maildir to exist.
 * folderAddress checks that a maildir is on disk and answers a folder URI, or the name of the
 * contacts view. display hands that address to the application object as an action and turns each
 * outcome of the bus call into an AppError.
 */
#include "components/mail/evolutionmailclient.h"

#include "core/apperror.h"

namespace {

const QString BusName = QStringLiteral("org.gnome.Evolution");
const QString ObjectPath = QStringLiteral("/org/gnome/Evolution");
// The contacts are a view of its window, not a folder.
const QString ContactsView = QStringLiteral("contacts");

} // namespace

// XDG_DATA_HOME when it holds an absolute path, else ~/.local/share: with HOME=/home/u and no such
// variable this gives /home/u/.local/share/evolution/mail/local.
QString EvolutionMailClient::localFolders() const
{
    return xdgPath(QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share"))
        + QStringLiteral("/evolution/mail/local");
}

bool EvolutionMailClient::isRunning()
{
    return m.channels.busNameHasOwner(BusName);
}

bool EvolutionMailClient::isReady()
{
    // Its Inbox is the maildir at the top of the local folders, which it creates while it starts.
    return isRunning() && m.files.isDirectory(localFolders() + QStringLiteral("/cur"));
}

QString EvolutionMailClient::startObstacle()
{
    if (m.channels.hasSessionBus())
        return {};
    return QStringLiteral("Evolution needs the desktop's session bus (D-Bus), and none is running");
}

QString EvolutionMailClient::folderAddress(int folderType)
{
    switch (folderType) {
    case MailFolderType::Inbox:
        return findLocalFolder(QString(), QStringLiteral("Inbox"));
    case MailFolderType::Outbox:
        return findLocalFolder(QStringLiteral(".Outbox"), QStringLiteral("Outbox"));
    case MailFolderType::Contacts:
        return ContactsView;
    }
    throw AppError::invalidProcedureCall();
}

QString EvolutionMailClient::findLocalFolder(const QString &directory, const QString &shownName) const
{
    const QString maildir
        = directory.isEmpty() ? localFolders() : localFolders() + QLatin1Char('/') + directory;
    if (!m.files.isDirectory(maildir + QStringLiteral("/cur")))
        failCall(QStringLiteral("Evolution has no %1 on this computer (%2)").arg(shownName, maildir));
    return QStringLiteral("folder://local/") + shownName;
}

void EvolutionMailClient::display(const QString &folderAddress, int limitMs)
{
    requireRunning();
    // The contacts view goes to "create-from-remote" as a single string; folders go to
    // "handle-uris" as a list of one URI.
    const bool isView = folderAddress == ContactsView;
    const BusReply reply = isView ? m.channels.activateAction(BusName, ObjectPath,
                               QStringLiteral("create-from-remote"), folderAddress, limitMs)
                                  : m.channels.activateAction(BusName, ObjectPath,
                                      QStringLiteral("handle-uris"), QStringList {folderAddress}, limitMs);
    switch (reply.outcome) {
    case BusReply::Answered:
        return;
    // failTimedOut and failInterrupted never return, so no case falls through into the next.
    case BusReply::TimedOut:
        failTimedOut(limitMs);
    case BusReply::Interrupted:
        failInterrupted();
    case BusReply::Failed:
        // An instance that ends while it handles the request leaves it unanswered; that is no refusal.
        if (!isRunning())
            failCall(QStringLiteral("Evolution ended while it was showing %1").arg(folderAddress));
        failCall(QStringLiteral("Evolution refused the request: %1").arg(reply.message));
    }
}
