#pragma once

#include <QEventLoop>
#include <QTimer>

// A wait for a mail client that keeps the window alive: it runs the window's events, except the user's input,
// until finish() is called or the time limit passes. Input that arrives meanwhile is handled after the wait,
// so a second command cannot slip into the middle of the first.
class MailWait
{
public:
    enum Outcome {
        Finished,
        TimedOut,
        // The program is ending; every wait stops.
        Interrupted,
    };

    explicit MailWait(int limitMs);

    // Ends the wait; connect what is awaited here. Called before exec(), exec() returns at once.
    void finish();
    Outcome exec();

private:
    QEventLoop m_loop;
    QTimer m_limit;
    bool m_finished = false;
    bool m_timedOut = false;
};
