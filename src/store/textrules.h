#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

// Small text and file rules shared by the history and the favourites file.

// Removes leading and trailing space characters (code 32) only; tabs and other blanks stay.
QString trimSpaces(const QString &text);
QString trimSpaces(QStringView text);

// The system's 8-bit encoding (the locale's; UTF-8 on Linux). Bytes that are not valid in it decode to
// U+FFFD.
QString fromSystemCodePage(const QByteArray &bytes);
QByteArray toSystemCodePage(const QString &text);
// The converter for it: UTF-8's own where the system's gives the same bytes, since that one is many times
// faster.
QStringConverter::Encoding systemCodePage();

// Replaces the file at `path` with `bytes` through a temporary file beside it and a rename, so the file is
// either the old one or the new one, never a mix, after a crash or a full disk as well. Throws
// AppError(PathFileAccessError) naming the path when it cannot; the old file is then left as it was. A file
// that may not be written (its owner's write permission off, or no write access for this user) is not
// replaced, nor is anything but a regular file.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The text pane keeps paragraphs separated by '\n' and hands its text back with CR LF.
// CR LF, a lone CR and a lone LF each become '\n'.
QString normalizeLineBreaks(const QString &text);
// Each '\n' becomes CR LF.
QString withCrLf(const QString &text);
