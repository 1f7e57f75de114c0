#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class PageDialogs;
class QAuthenticator;
class QDialog;
class QWebEnginePage;
class QWidget;

// The log-in dialog for a site or a proxy that asks for a user name and password (HTTP authentication). The
// page's load waits for the answer, in the way the page's own dialogs wait (PageDialogs). Cancel, closing
// the window or leaving the page lets the load go on without logging in, so the site's own answer shows; a
// site that refuses the answer asks again, and the dialog then says so. What is typed goes to the engine
// only: it is never kept, written or logged here.
class LoginPrompts : public QObject
{
    Q_OBJECT
public:
    LoginPrompts(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window);

    // The question, as the dialog words it: `proxyHost` is empty for a site.
    struct Question
    {
        QUrl address;
        QString realm;
        QString proxyHost;
        bool refusedBefore = false; // the same site (or proxy) and realm refused the last answer
    };
    static QDialog *createDialog(const Question &question, const QString &user, QWidget *window);

private:
    void ask(const QUrl &address, QAuthenticator *authenticator, const QString &proxyHost);

    QPointer<PageDialogs> m_dialogs;
    QPointer<QWidget> m_window;
    // The site or proxy and realm last answered during the load under way: asked again, the answer was
    // refused.
    QString m_lastAnswered;
};
