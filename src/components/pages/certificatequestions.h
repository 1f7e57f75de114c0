#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PageDialogs;
class QMessageBox;
class QWebEngineCertificateError;
class QWebEnginePage;
class QWidget;

// What the window asks when a site's certificate cannot be verified. The question names the host and the
// problem in plain words, and No is its default: No leaves the engine's error page, Yes loads the page and
// lets that host's certificate problems past, without asking, until the program ends (never stored). A
// problem the engine may not let past (a site that demands verified connections, HSTS) is explained, with no
// way on. The dialogs wait in the way the page's own dialogs do (PageDialogs).
class CertificateQuestions : public QObject
{
    Q_OBJECT
public:
    CertificateQuestions(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window);

    // The user let this host past a certificate problem while the program runs.
    static bool isLetPast(const QString &host);

    // The problem in plain words, for a sentence "The certificate … <problem>."
    static QString problemInWords(int certificateErrorType);
    static QMessageBox *createQuestion(const QString &host, int certificateErrorType, QWidget *window);
    static QMessageBox *createExplanation(const QString &host, int certificateErrorType, QWidget *window);

private:
    void handle(QWebEngineCertificateError error);
    void ask(QWebEngineCertificateError error);
    void explain(const QString &host, int certificateErrorType);

    QPointer<PageDialogs> m_dialogs;
    QPointer<QWidget> m_window;
};
