/*
 * Runs a private dbus-daemon for the tests and clears away the processes a test session leaves
 * behind. startSessionBus starts the daemon on a socket inside home/runtime and takes the first
 * line the daemon prints as the bus address. processesWithHome scans /proc environments for an
 * exact HOME entry, and endProcessesWithHome kills what it finds, again and again, until nothing
 * is found or the time runs out.
 */
#include "sessionbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

QString startSessionBus(
    QProcess &bus, const QString &home, const QProcessEnvironment &environment, int timeoutMs, QString &error)
{
    const QString runtime = home + QStringLiteral("/runtime");
    // mkpath also succeeds when the directory already exists, and the directory is made owner-only
    // before the daemon binds its socket there.
    if (!QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot create the runtime directory");
        return {};
    }
    bus.setProcessEnvironment(environment);
    bus.setStandardErrorFile(QProcess::nullDevice());
    bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus")});
    QByteArray printed;
    (void)QTest::qWaitFor(
        [&] {
            printed += bus.readAllStandardOutput();
            // The address is one line on stdout, so the first newline ends the wait; if the daemon
            // exits first, the wait ends at once with an empty address.
            return printed.contains('\n') || bus.state() == QProcess::NotRunning;
        },
        timeoutMs);
    const QString address = QString::fromLocal8Bit(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (address.isEmpty())
        error = QStringLiteral("the session bus did not start: ") + bus.errorString();
    return address;
}

QList<qint64> processesWithHome(const QString &home)
{
    const QByteArray variable = "HOME=" + QFile::encodeName(home);
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        // Skips /proc entries that are not numbers, and this process, so the caller never kills
        // itself.
        if (!isProcess || pid == self)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(variable))
            found.append(pid);
    }
    return found;
}

void endProcessesWithHome(const QString &home, int timeoutMs)
{
    (void)QTest::qWaitFor(
        [&home] {
            const QList<qint64> left = processesWithHome(home);
            for (const qint64 pid : left)
                ::kill(pid_t(pid), SIGKILL);
            return left.isEmpty();
        },
        timeoutMs);
}
