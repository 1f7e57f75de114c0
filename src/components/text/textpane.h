#pragma once

#include "core/textsearch.h"

#include <QObject>
#include <QString>

#include <utility>

class QPrinter;
class QWidget;

// The document text pane. It always shows the literal characters it is given, never rich text or markup; line
// breaks of any kind become paragraphs, and reading the text back gives them as CR LF.
class TextPane : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QWidget *widget() = 0;

    // A text handed over (moved in) is kept without a copy.
    virtual void setText(QString text) = 0;
    virtual QString text() const = 0;
    // Whether text() is not empty, without making it.
    virtual bool hasText() const { return !text().isEmpty(); }
    // Markup or fetched text: shown unchanged, like setText.
    virtual void setTextRTF(QString text) { setText(std::move(text)); }
    // The one file type saveFile writes: plain text in the system code page, lines ending CR LF, replacing
    // the file atomically.
    static constexpr int rtfText = 1;
    virtual void saveFile(const QString &path, int fileType) = 0;
    // Prints the highlighted text, or all of it when nothing is highlighted.
    virtual void selPrint(QPrinter *printer) = 0;
    virtual void setFocus() = 0;
    // Selects the next occurrence of `text` from the selection's start on (`again`), after it, or before it
    // (`backward`), going round the end; the selection stays when there is none.
    virtual TextMatch find(const QString &text, bool again, bool backward) = 0;
};
