/*
 * Finds the desktop's default mailto handler by running xdg-mime, and keeps the answer together
 * with a fingerprint of everything that answer depends on. defaultHandler() builds the fingerprint
 * first and returns the kept answer when the fingerprint matches. Otherwise it runs xdg-mime
 * through the runner and stores both the new answer and the fingerprint. fingerprint() reads the
 * environment, and the stamps of the XDG configuration and data files, only through the MailSystem
 * seams.
 */
#include "components/mail/mailhandlerlookup.h"

#include "core/apperror.h"

namespace {

// Every failure to ask ends here as an AppError with CannotCreateObject. Because it is noreturn,
// the switch below can end its cases without a break.
[[noreturn]] void cannotAsk(const QString &why)
{
    throw AppError(ErrorNumber::CannotCreateObject,
        QStringLiteral("The desktop's mail program cannot be looked up: %1").arg(why));
}

} // namespace

QString MailHandlerLookup::fingerprint() const
{
    const auto variable = [this](const char *name) { return m.environment.variable(QLatin1String(name)); };
    // Splits a colon-separated XDG list and uses the fallback when the variable is unset or empty;
    // empty items such as the middle of "a::b" are dropped.
    const auto directories = [&](const char *name, const QString &fallback) {
        const QString value = variable(name);
        return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    };
    const QString home = variable("HOME");
    // The empty prefix comes first so that the plain mimeapps.list is stamped too; with
    // XDG_CURRENT_DESKTOP "KDE:Plasma" the prefixes are "", "kde-" and "plasma-".
    QStringList desktopPrefixes {QString()};
    const QStringList desktops
        = variable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &desktop : desktops)
        desktopPrefixes.append(desktop + QLatin1Char('-'));
    const QStringList menuPrefixes {QString(), variable("XDG_MENU_PREFIX")};

    QStringList paths;
    const QStringList configDirectories = directories("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))
        + directories("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString &directory : configDirectories) {
        // The directory itself is stamped as well, so files created in it or removed from it
        // change the fingerprint; for the data directories this includes new desktop files under
        // applications/.
        paths.append(directory);
        for (const QString &prefix : std::as_const(desktopPrefixes))
            paths.append(directory + QLatin1Char('/') + prefix + QStringLiteral("mimeapps.list"));
    }
    const QStringList dataDirectories = directories("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))
        + directories("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &directory : dataDirectories) {
        const QString applications = directory + QStringLiteral("/applications/");
        paths.append(applications);
        for (const QString &prefix : std::as_const(desktopPrefixes))
            paths.append(applications + prefix + QStringLiteral("mimeapps.list"));
        for (const QString &prefix : menuPrefixes) {
            paths.append(applications + prefix + QStringLiteral("defaults.list"));
            paths.append(applications + prefix + QStringLiteral("mimeinfo.cache"));
        }
    }

    // The variables that decide which files xdg-mime reads and how it answers come first, one per
    // line. Each path then adds "path=stamp", with an empty stamp for a missing file, so a file
    // that appears or disappears changes the text.
    QString print = QStringList {home, variable("XDG_CURRENT_DESKTOP"), variable("XDG_MENU_PREFIX"),
        variable("KDE_SESSION_VERSION"), variable("PATH")}
                        .join(QLatin1Char('\n'));
    for (const QString &path : std::as_const(paths))
        print += QLatin1Char('\n') + path + QLatin1Char('=') + m.files.stamp(path);
    return print;
}

QString MailHandlerLookup::defaultHandler()
{
    const QString print = fingerprint();
    // The kept answer counts only after a first answer has been stored; an empty answer, meaning
    // no mail program, is kept as well.
    if (m_handler && print == m_fingerprint)
        return *m_handler;

    const QString program = m.environment.findProgram(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        cannotAsk(QStringLiteral("the program xdg-mime (from xdg-utils) is not installed"));
    // The query may take up to LimitMs while the runner keeps the window's events running.
    const ProgramRun run = m.runner.run(program,
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")},
        LimitMs);
    switch (run.outcome) {
    case ProgramRun::NotStarted:
        cannotAsk(QStringLiteral("the program %1 does not run").arg(program));
    case ProgramRun::TimedOut:
        cannotAsk(QStringLiteral("xdg-mime did not answer within %1 seconds").arg(LimitMs / 1000));
    case ProgramRun::Interrupted:
        cannotAsk(QStringLiteral("the wait for it was cancelled"));
    case ProgramRun::Finished:
        break;
    }
    // With no mail program it prints nothing, and its exit code says nothing about that.
    m_handler = QString::fromLocal8Bit(run.output).section(QLatin1Char('\n'), 0, 0).trimmed();
    // The fingerprint was taken before the run, so a change made while xdg-mime ran makes the next
    // call ask again.
    m_fingerprint = print;
    return *m_handler;
}
