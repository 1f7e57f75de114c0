#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to a new file in `directory`, never over an existing one: "<base><suffix>", else
// "<base> (1)<suffix>", "<base> (2)<suffix>"… as browsers name downloads. The content is written once, as an
// UnnamedFile (store/atomicfile.h), which then takes the first free name, so the file appears whole or not at
// all. A missing directory is created. Answers the path written; throws AppError, leaving nothing behind (the
// directory levels it created neither), when it cannot.
QString writeUniqueFile(
    const QString &directory, const QString &base, const QString &suffix, const QByteArray &bytes);

// The name for attempt `number`: 0 is "<base><suffix>", n is "<base> (n)<suffix>" ("(n)<suffix>" without
// base).
QString numberedFileName(const QString &base, const QString &suffix, int number);
