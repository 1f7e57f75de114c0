#include "sessionbus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

QString startSessionBus(
    QProcess &bus, const QString &home, const QProcessEnvironment &environment, int timeoutMs, QString &error)
{
    const QString runtime = home + QStringLiteral("/runtime");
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
            return printed.contains('\n') || bus.state() == QProcess::NotRunning;
        },
        timeoutMs);
    const QString address = QString::fromLocal8Bit(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (address.isEmpty())
        error = QStringLiteral("the session bus did not start: ") + bus.errorString();
    return address;
}
