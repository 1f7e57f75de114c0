#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class PageDialogs;
class QWebEngineNewWindowRequest;
class QWidget;

// A page of the browser: the view of the browser window, or a pop-up's. Its dialogs never hold the window.
// What asks for a new tab or window (a link with a target, a middle click, the context menu, a script) opens
// in the browser window as an ordinary navigation, so the history before it stays; a script's window with
// features (a log-in or payment pop-up) gets a small window of its own, which keeps `window.opener`. A
// script that opens a window without the user's click or key opens nothing.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using OpenInBrowser = std::function<void(const QUrl &)>;

    // Pop-ups become windows of `window`, and go with it.
    BrowserPage(QWebEngineProfile *profile, PageDialogs *dialogs, QWidget *window,
        OpenInBrowser openInBrowser, QObject *parent);

    // One of the page's dialogs is waiting for the user: the engine is inside a call to this page.
    bool isAnswering() const { return m_answering > 0; }

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(
        const QUrl &origin, const QString &message, const QString &defaultText, QString *result) override;

private:
    void answerNewWindow(QWebEngineNewWindowRequest &request);

    QPointer<PageDialogs> m_dialogs;
    QPointer<QWidget> m_window;
    OpenInBrowser m_openInBrowser;
    int m_answering = 0;
};
