#pragma once

#include <QString>

// What stopped a download, in words: the engine's own, or ours for a reason it has no words for.
inline QString downloadFailureReason(int engineReason, const QString &engineText)
{
    // The server's connection ended before the length it announced: Qt 6.4 knows no name for it and calls it
    // a cancel by the user.
    constexpr int ContentLengthMismatch = 38;
    if (engineReason == ContentLengthMismatch)
        return QStringLiteral("The connection ended before the whole file arrived");
    return engineText;
}
