#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>

class QProcess;

// Starts a session bus of the tests' own in `bus`, listening in `home`/runtime (made private to the user),
// with this environment. Answers the bus's address once it listens; empty, with `error` telling why, when the
// runtime directory cannot be made or the bus does not start within `timeoutMs`.
QString startSessionBus(QProcess &bus, const QString &home, const QProcessEnvironment &environment,
    int timeoutMs, QString &error);

// The processes, other than this one, that run with this home: what a session of the tests' own started.
QList<qint64> processesWithHome(const QString &home);
// Ends them, until none is left or `timeoutMs` has passed.
void endProcessesWithHome(const QString &home, int timeoutMs);
