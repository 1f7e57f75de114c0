#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The embedded web browser engine as the browser window uses it. Operations return at once, but for the
// document questions and pageAgreesToClose, which wait for the page. The signals arrive on the user-interface
// thread, after the call that caused them has returned. A failing operation throws AppError.
class WebEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The view the window places and shows (Visible, Top, Width, Height).
    virtual QWidget *widget() = 0;

    virtual void navigate(const QString &address) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void goHome() = 0;
    virtual void goSearch() = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;

    virtual bool busy() const = 0;
    // Title of the current page (its address while it has none).
    virtual QString locationName() const = 0;
    // Full address of the current top-level page.
    virtual QString locationURL() const = 0;

    // The document questions. Each waits for the engine's answer with a time limit, letting events run
    // meanwhile. A page whose renderer has ended throws at once, with ErrorNumber::ObjectDisconnected.
    // The body's markup.
    virtual QString bodyInnerHtml() = 0;
    // The addresses of the page's first `count` links (all of them when it has fewer), in document order.
    virtual QStringList linkHrefs(qsizetype count) = 0;
    // The page's text as the engine renders it.
    virtual QString pageText() = 0;

    virtual void setFocus() = 0;

    // How the page shown came: over a connection whose certificate was verified, over one whose certificate
    // problem the user let past, over plain HTTP, or none of these (a built-in or local page, an error page).
    enum class ConnectionSecurity { None, Verified, UserAccepted, Plain };
    virtual ConnectionSecurity connectionSecurity() const { return ConnectionSecurity::None; }

    // Highlights the occurrences of `text` in the page and moves to the next one (or the previous one);
    // findFinished follows. An empty text takes the highlight away.
    virtual void findText(const QString &text, bool backward) = 0;
    // The page's zoom, 1 for its own size; kept while the program runs, never stored.
    virtual void setZoomFactor(qreal factor) = 0;
    virtual qreal zoomFactor() const = 0;

    // Files the page offered that are still being saved; stop() cancels them too.
    virtual int runningDownloads() const = 0;
    virtual void cancelDownloads() = 0;
    // Asks the page whether it may be closed: a page that asks before it is left shows its question. Waits
    // for the answer, letting events run; a renderer that gives none within a few seconds lets the page go.
    // False when the user stays on the page.
    virtual bool pageAgreesToClose() = 0;

    // Asks the page to leave full screen; fullScreenChanged(false) follows. Nothing happens outside it.
    virtual void exitFullScreen() = 0;
    // Prints the page with its own layout; printFinished follows. The printer must live until then. A PDF
    // file as the printer's output is written whole or not at all. Throws while a print of this page is still
    // running.
    virtual void print(QPrinter *printer) = 0;

signals:
    // The answer to findText: the occurrence moved to (from 1) and how many there are (0: none).
    void findFinished(int activeMatch, int matches);
    // A download ended: completed, stopped or failed.
    void downloadComplete();
    // A file the page offered could not be saved, with the error as the window reports it; no part of the
    // file is left. downloadComplete follows.
    void downloadFailed(int errorNumber, const QString &description);
    // The page moved to a new address, or a load that kept its address ended. Only the main frame is
    // reported: navigations inside a page's frames raise nothing.
    void navigateComplete2();
    // A file the page offered is being saved to the download directory; 0 to 100.
    void downloadProgress(int percent);
    // The main frame started to load another page, or the same one again.
    void navigationStarted();
    // The page wants to fill the screen (on), or leaves it: by its own wish, at exitFullScreen, when it is
    // navigated away from or when its renderer ends.
    void fullScreenChanged(bool on);
    // The page asked to be printed (its script's window.print()), or the user did from its context menu.
    void printRequested();
    // The print started by print() ended: printed, or not, with the error as the window reports it.
    void printFinished(bool ok, int errorNumber, const QString &description);
};
