#pragma once

#include <QObject>
#include <QPointer>

class QPrinter;
class QWebEngineView;

// Prints a view's page with its own layout, and offers printing in the page's context menu.
class PagePrinter : public QObject
{
    Q_OBJECT
public:
    PagePrinter(QWebEngineView *view, QObject *parent);

    // finished follows. The printer must live until then. A PDF file as the printer's output is written
    // whole or not at all. Throws while a print is still running.
    void print(QPrinter *printer);

signals:
    // The page asked to be printed (its script's window.print()), or the user did from its context menu.
    void requested();
    void finished(bool ok, int errorNumber, const QString &description);

private:
    void offerInContextMenu();
    void pdfPrinted(const QString &path, const QByteArray &pdf);

    QPointer<QWebEngineView> m_view;
    bool m_printing = false;
};
