#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// Runs a helper tool (xdotool, xclip…) to its end, for at most `timeoutMs`, and answers what it printed, or
// nothing when it could not run, failed or took too long. What it says on standard error is dropped.
std::optional<QByteArray> runToolOutput(const QString &program, const QStringList &arguments, int timeoutMs);
