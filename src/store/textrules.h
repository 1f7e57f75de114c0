#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

// Small text rules shared by the history and the favourites file.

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

// The text pane keeps paragraphs separated by '\n' and hands its text back with CR LF.
// CR LF, a lone CR and a lone LF each become '\n'. A text handed over that no one else holds is changed in
// its own place, never copied.
QString normalizeLineBreaks(QString text);
// Each '\n' becomes CR LF.
QString withCrLf(const QString &text);
