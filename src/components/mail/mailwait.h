#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// Gives mail waits up: the one under way and every one after it, until allowed again. A command that the
// user cancels, or whose window closes, ends at its next wait instead of waiting on.
class MailWaitCancel : public QObject
{
    Q_OBJECT

public:
    void cancel();
    void allow() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// A wait for a mail client that keeps the window alive: it runs the window's events until finish() is called,
// the time limit passes, the wait is cancelled or the program is told to end. What the user may do meanwhile
// is the command's business: the mail command takes the window's input away while it waits.
class MailWait
{
public:
    enum Outcome {
        Finished,
        TimedOut,
        // Cancelled, or the program is ending; every wait stops.
        Interrupted,
    };

    explicit MailWait(int limitMs, const MailWaitCancel *cancel = nullptr);

    // Ends the wait; connect what is awaited here. Called before exec(), exec() returns at once.
    void finish();
    Outcome exec();

private:
    QEventLoop m_loop;
    QTimer m_limit;
    const MailWaitCancel *m_cancel;
    bool m_finished = false;
    bool m_timedOut = false;
};
