#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QUrl;
class QWidget;

// The dialogs a page opens with alert(), confirm() and prompt(). The page's script waits for the answer, so
// each one returns only when its dialog closes; a local event loop keeps the program running meanwhile. The
// dialogs never hold the browser window: each is a window of its own beside it, the address box and the
// commands stay usable, and when the user sends the view elsewhere the open dialog closes unanswered and the
// page being left shows no further dialog. From the second dialog of a site on, the dialog offers to stop
// that site's dialogs until the user next navigates. Closing the window closes the open dialog unanswered;
// the window (and the page inside it, which is waiting for the answer) is deleted only once the page has been
// given that answer, since the engine cannot take its page away in the middle of a dialog.
// A page that asks before it is left (`beforeunload`) asks at every way out, whatever dialogs it showed
// before; when the user stays, the page is no longer being left.
class PageDialogs : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt, Leave };
    struct Answer
    {
        bool accepted = false;
        QString text; // what the user typed into a prompt
    };

    explicit PageDialogs(QWidget *window);
    ~PageDialogs() override;

    Answer ask(Kind kind, const QUrl &origin, const QString &message, const QString &defaultText = {});
    // Shows another dialog the page waits for (a log-in, a certificate question) and waits for it in the same
    // way; closing the window or leaving the page rejects it. True when the dialog has closed and is still
    // there to be read (its result() says how; the caller deletes it). False when another dialog was open
    // (the dialog is deleted unshown) or the dialog is gone: this object may then be gone too, and nothing of
    // it is to be touched.
    bool wait(QDialog *dialog);

    // The user sends the view to another page (address, home, search, back, forward, refresh).
    void leavingPage();
    // A load of the view ended. Once one has ended with its page shown (loaded or failed) after the user left
    // a page, that page is gone. A load that was stopped before showing its page, by the user or by the
    // navigation that replaced it, leaves the page being left where it was.
    void loadEnded(bool stopped);

    // A dialog is open: the page's script waits for its answer.
    bool isOpen() const { return !m_open.isNull(); }
    // The user left a page that had dialogs, and the next page is not shown yet: the page being left is asked
    // nothing more.
    bool isLeavingPage() const { return m_leaving; }

    // The question the engine asks for a page that wants to be asked before it is left.
    static bool isLeaveQuestion(const QString &message);

    static QString stopOffer() { return QStringLiteral("Don't let this site show any more dialogs"); }

signals:
    // The user answered the page's leave question: true to leave.
    void leaveAnswered(bool leave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct SiteDialogs
    {
        int shown = 0;
        bool stopped = false;
    };

    QDialog *createDialog(Kind kind, const QUrl &origin, const QString &message, const QString &defaultText,
        bool offerStop) const;
    Answer askToLeave(const QUrl &origin, const QString &message);
    void closeOpenDialog();
    // While a dialog waits: the window and everything around it stay, and a deletion asked for meanwhile is
    // carried out after the wait.
    void holdDeletions();
    void releaseDeletions();

    QPointer<QWidget> m_window;
    QHash<QString, SiteDialogs> m_sites; // by origin, since the user last navigated
    QPointer<QDialog> m_open;
    QList<QPointer<QObject>> m_holding; // the window and its ancestors, while a dialog waits
    QList<QPointer<QObject>> m_deletionsHeld;
    // The page being left may still call for dialogs until the next page is shown.
    bool m_leaving = false;
};
