/*
 * Runs a helper program to its end within a time limit and hands back its standard output only
 * when it exited normally with code 0.
 */
#include "toolrun.h"

#include <QProcess>

std::optional<QByteArray> runToolOutput(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess tool;
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        // After kill, this waits again so the killed process ends before the QProcess object is
        // destroyed.
        tool.waitForFinished(timeoutMs);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}
