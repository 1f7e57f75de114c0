/*
 * Holds what every mail client shares: its paths from the environment, its ways to fail with an
 * AppError, and running its own command against the running instance. makeMailClient picks the
 * client for a desktop file id.
 */
#include "components/mail/mailclient.h"

#include "components/mail/clawsmailclient.h"
#include "components/mail/evolutionmailclient.h"
#include "components/mail/thunderbirdmailclient.h"
#include "core/apperror.h"

QString MailClient::homePath() const
{
    return m.environment.variable(QStringLiteral("HOME"));
}

// A value that is empty or relative is ignored: XDG_CACHE_HOME="cache" with HOME=/home/u gives
// /home/u/.cache.
QString MailClient::xdgPath(const QString &variable, const QString &fallbackInHome) const
{
    const QString value = m.environment.variable(variable);
    return value.startsWith(QLatin1Char('/')) ? value : homePath() + QLatin1Char('/') + fallbackInHome;
}

void MailClient::requireRunning()
{
    if (!isRunning())
        failCall(QStringLiteral("%1 is no longer running").arg(name()));
}

void MailClient::failCall(const QString &what) const
{
    throw AppError(ErrorNumber::MethodFailed, what);
}

void MailClient::failTimedOut(int limitMs) const
{
    // Whole seconds only, by integer division: 5000 gives "5 seconds", 1500 gives "1 seconds".
    failCall(QStringLiteral("%1 did not answer within %2 seconds").arg(name()).arg(limitMs / 1000));
}

void MailClient::failInterrupted() const
{
    failCall(QStringLiteral("The wait for %1 was cancelled; it was left as it is").arg(name()));
}

void MailClient::runCommand(const QStringList &arguments, int limitMs)
{
    // Asked while no instance runs, the clients' commands start a new one instead of handing the request on.
    requireRunning();
    const QString path = m.environment.findProgram(program());
    // A program not found on the path is not run at all; the run is left default-constructed.
    const ProgramRun run = path.isEmpty() ? ProgramRun() : m.runner.run(path, arguments, limitMs);
    switch (run.outcome) {
    case ProgramRun::NotStarted:
        failCall(
            QStringLiteral("%1 could not be asked: its program \"%2\" does not run").arg(name(), program()));
    // The fail helpers never return, so each case ends the switch by throwing.
    case ProgramRun::TimedOut:
        failTimedOut(limitMs);
    case ProgramRun::Interrupted:
        failInterrupted();
    case ProgramRun::Finished:
        // The command finished but a non-zero exit code counts as the instance refusing the
        // request.
        if (run.exitCode != 0)
            failCall(QStringLiteral("%1 refused the request (exit code %2)").arg(name()).arg(run.exitCode));
        return;
    }
}

std::unique_ptr<MailClient> makeMailClient(const QString &desktopFileId, MailSystem system)
{
    // Compared in lower case, so "Thunderbird.desktop" matches too; an unknown id gives null,
    // which callers must check.
    const QString id = desktopFileId.toLower();
    if (id == QLatin1String("claws-mail.desktop"))
        return std::make_unique<ClawsMailClient>(system);
    if (id == QLatin1String("org.gnome.evolution.desktop") || id == QLatin1String("evolution.desktop"))
        return std::make_unique<EvolutionMailClient>(system);
    if (id == QLatin1String("thunderbird.desktop") || id == QLatin1String("mozilla-thunderbird.desktop"))
        return std::make_unique<ThunderbirdMailClient>(system);
    return nullptr;
}
