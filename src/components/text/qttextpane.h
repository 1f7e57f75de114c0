#pragma once

#include "components/text/textpane.h"

#include <QPointer>

class LiteralTextView;

// A read-only plain-text view in a fixed-pitch font. It keeps the text it was given, so reading it back,
// saving and printing are exact. Printing goes a few pages at a time with the window alive and a progress
// window that can cancel it; a print cut short (cancelled, the window closed, the program ended) throws
// AppError 32755 and leaves no half-written file.
class QtTextPane : public TextPane
{
    Q_OBJECT
public:
    explicit QtTextPane(QWidget *parent);

    QWidget *widget() override;
    void setText(QString text) override;
    QString text() const override;
    bool hasText() const override { return !m_paragraphs.isEmpty(); }
    void saveFile(const QString &path, int fileType) override;
    void selPrint(QPrinter *printer) override;
    void setFocus() override;
    TextMatch find(const QString &text, bool again, bool backward) override;

private:
    QPointer<LiteralTextView> m_edit;
    QString m_paragraphs; // the text with '\n' between paragraphs
    bool m_printing = false;
};
