/*
 * Finds the running Thunderbird of the user's chosen profile and maps folder types to
 * Thunderbird's command-line options. profileDirectory() reads profiles.ini through the files
 * seam. lockHolder() reads the profile's lock link and checks its process through the runner.
 * isRunning() builds on lockHolder(), and isReady() also asks the channels whether that process
 * shows a window.
 */
#include "components/mail/thunderbirdmailclient.h"

#include "core/apperror.h"

#include <QList>
#include <QMap>

namespace {

// One [name] section; when a key repeats, the last value is kept.
struct IniSection
{
    QString name;
    QMap<QString, QString> values;
};

// Lines before the first section and lines without '=' are skipped. Only the first '=' splits a
// line, so "Path=a=b" gives key "Path" and value "a=b", and blanks around the '=' stay in the key
// and the value.
QList<IniSection> parseIni(const QByteArray &bytes)
{
    QList<IniSection> sections;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            sections.append({line.mid(1, line.size() - 2), {}});
        else if (!sections.isEmpty() && line.contains(QLatin1Char('=')))
            sections.last().values.insert(
                line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return sections;
}

} // namespace

QString ThunderbirdMailClient::profileDirectory() const
{
    const QString root = homePath() + QStringLiteral("/.thunderbird");
    const std::optional<QByteArray> ini = m.files.read(root + QStringLiteral("/profiles.ini"));
    if (!ini)
        return {};
    const QList<IniSection> sections = parseIni(*ini);
    const auto inRoot
        = [&](const QString &path, bool relative) { return relative ? root + '/' + path : path; };
    // The installed program's own profile ([Install…] Default=, relative), else the profile marked as the
    // default, else the first one.
    for (const IniSection &section : sections) {
        // An Install section's Default counts as relative unless it starts with '/'.
        if (section.name.startsWith(QLatin1String("Install")) && !section.values.value("Default").isEmpty())
            return inRoot(section.values.value("Default"), !section.values.value("Default").startsWith('/'));
    }
    const IniSection *chosen = nullptr;
    for (const IniSection &section : sections) {
        if (!section.name.startsWith(QLatin1String("Profile")) || section.values.value("Path").isEmpty())
            continue;
        // The first profile with a Path is kept unless a later one has Default=1, which wins and
        // ends the search. Profile0 without Default and Profile1 with Default=1 gives Profile1.
        if (!chosen || section.values.value("Default") == QLatin1String("1"))
            chosen = &section;
        if (section.values.value("Default") == QLatin1String("1"))
            break;
    }
    if (!chosen)
        return {};
    // IsRelative defaults to "1", so a profile without it is taken as lying inside ~/.thunderbird.
    return inRoot(
        chosen->values.value("Path"), chosen->values.value("IsRelative", "1") == QLatin1String("1"));
}

qint64 ThunderbirdMailClient::lockHolder()
{
    const QString profile = profileDirectory();
    if (profile.isEmpty())
        return 0;
    const QString lock = m.files.linkTarget(profile + QStringLiteral("/lock"));
    // The text after the last '+' is the pid, so "host:+4321" gives 4321; anything that is not a
    // number gives 0.
    const qint64 processId = lock.section(QLatin1Char('+'), -1).toLongLong();
    if (!lock.contains(QLatin1Char('+')) || processId <= 0 || !m.runner.isRunning(processId))
        return 0;
    // Process ids are reused: the lock's process must be a Thunderbird that has this profile open.
    const QString program = m.runner.programOf(processId).section(QLatin1Char('/'), -1);
    // Only the file name is compared, and it must start with "thunderbird", which also takes in
    // "thunderbird-bin".
    if (!program.startsWith(QLatin1String("thunderbird")) || !m.runner.hasFileOpenIn(processId, profile))
        return 0;
    return processId;
}

bool ThunderbirdMailClient::isRunning()
{
    return lockHolder() > 0;
}

bool ThunderbirdMailClient::isReady()
{
    const qint64 processId = lockHolder();
    // Ready means running and showing a window; without X11 showsWindow answers true, so ready
    // then equals running.
    return processId > 0 && m.channels.showsWindow(processId);
}

QString ThunderbirdMailClient::folderAddress(int folderType)
{
    // Inbox and Contacts map to Thunderbird's own options. Outbox is refused, and any other number
    // ends in an invalid-call error.
    switch (folderType) {
    case MailFolderType::Inbox:
        return QStringLiteral("-mail");
    case MailFolderType::Outbox:
        throw AppError(ErrorNumber::ObjectDoesNotSupport,
            QStringLiteral("Thunderbird cannot show the Outbox: it has no command to open it"));
    case MailFolderType::Contacts:
        return QStringLiteral("-addressbook");
    }
    throw AppError::invalidProcedureCall();
}

void ThunderbirdMailClient::display(const QString &folderAddress, int limitMs)
{
    // The address is the only argument, for example "-mail" for the Inbox.
    runCommand({folderAddress}, limitMs);
}
