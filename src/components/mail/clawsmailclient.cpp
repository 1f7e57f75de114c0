#include "components/mail/clawsmailclient.h"

#include "core/apperror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QXmlStreamReader>

QString ClawsMailClient::configDirectory() const
{
    return homePath() + QStringLiteral("/.claws-mail");
}

QString ClawsMailClient::socketPath() const
{
    // One socket per configuration directory, named after the MD5 sum of the directory's path, in the user's
    // runtime directory or else the cache directory.
    const QString runtime = m.environment.variable(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString base = runtime.startsWith(QLatin1Char('/'))
        ? runtime
        : xdgPath(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral(".cache"));
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(configDirectory()), QCryptographicHash::Md5).toHex();
    return base + QStringLiteral("/claws-mail/") + QString::fromLatin1(digest);
}

bool ClawsMailClient::isRunning()
{
    return m.channels.localSocketAnswers(socketPath());
}

QString ClawsMailClient::folderAddress(int folderType)
{
    switch (folderType) {
    case MailFolderType::Inbox:
        return findFolder(QStringLiteral("inbox"), QStringLiteral("Inbox"));
    case MailFolderType::Outbox:
        // Mail waiting to be sent is in its queue; its folder of type "outbox" holds the mail already sent.
        return findFolder(QStringLiteral("queue"), QStringLiteral("Outbox"));
    case MailFolderType::Contacts:
        throw AppError(ErrorNumber::ObjectDoesNotSupport,
            QStringLiteral("Claws Mail cannot show the address book: it has no command to open it"));
    }
    throw AppError::invalidProcedureCall();
}

QString ClawsMailClient::findFolder(const QString &listType, const QString &shownName) const
{
    // <folder type="mh" name="Mailbox"> holds <folderitem type="inbox" path="inbox"/>, which Claws Mail calls
    // "#mh/Mailbox/inbox". Like Claws Mail itself, the first mailbox that has one wins.
    const QString listPath = configDirectory() + QStringLiteral("/folderlist.xml");
    const std::optional<QByteArray> list = m.files.read(listPath);
    // Without one, Claws Mail has never been set up, and it opens its setup window as it starts.
    if (!list)
        failCall(QStringLiteral("Claws Mail isn't set up yet: its setup window is open. Once you have set it "
                                "up, try again (it has no folder list %1)")
                     .arg(listPath));
    QXmlStreamReader xml(*list);
    QString mailboxType;
    QString mailbox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("folder")) {
            mailboxType = attributes.value(QLatin1String("type")).toString();
            mailbox = attributes.value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("folderitem") && !mailbox.isEmpty()
            && attributes.value(QLatin1String("type")) == listType) {
            return QStringLiteral("#%1/%2/%3")
                .arg(mailboxType, mailbox, attributes.value(QLatin1String("path")).toString());
        }
    }
    if (xml.hasError())
        failCall(QStringLiteral("Claws Mail's folder list %1 cannot be read: %2")
                     .arg(listPath, xml.errorString()));
    failCall(QStringLiteral("Claws Mail has no %1 (a folder of the type \"%2\") in %3")
                 .arg(shownName, listType, listPath));
}

void ClawsMailClient::display(const QString &folderAddress, int limitMs)
{
    runCommand({QStringLiteral("--select"), folderAddress}, limitMs);
}
