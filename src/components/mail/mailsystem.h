#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the mail client backends need of the machine, in four small seams: running programs and waiting,
// the environment, the clients' files, and the control channels of running clients. Every wait keeps the
// window's events running (user input waits its turn) and has a time limit.

// How a program run to its end went.
struct ProgramRun
{
    // Interrupted: the wait was given up, by the user or because the window is closing.
    enum Outcome { Finished, NotStarted, TimedOut, Interrupted };
    Outcome outcome = NotStarted;
    int exitCode = -1;
    QByteArray output;
};

// How a call over the session bus went.
struct BusReply
{
    enum Outcome { Answered, Failed, TimedOut, Interrupted };
    Outcome outcome = Failed;
    QString message;
};

class MailProcessRunner
{
public:
    virtual ~MailProcessRunner() = default;
    // Runs a program to its end, waiting at most `limitMs`. A program that takes longer is left running: it
    // may be the mail client itself, which the user goes on using.
    virtual ProgramRun run(const QString &program, const QStringList &arguments, int limitMs) = 0;
    // Starts a program on its own, to outlive the browser, with no input or output; its process id, or 0.
    virtual qint64 startDetached(const QString &program, const QStringList &arguments) = 0;
    // The process exists and has not ended.
    virtual bool isRunning(qint64 processId) = 0;
    // The program file that the process runs ("/usr/lib/thunderbird/thunderbird-bin"), or an empty text.
    virtual QString programOf(qint64 processId) = 0;
    // The process holds a file in this directory open.
    virtual bool hasFileOpenIn(qint64 processId, const QString &directory) = 0;
    // Lets the window's events run for `ms`; false when the wait was given up (the user cancelled it, or the
    // window is closing) and the caller must stop waiting.
    virtual bool pause(int ms) = 0;
    // Gives up the wait under way and every later one, of this runner and of the channels, until
    // allowWaits(): they end as interrupted.
    virtual void cancelWaits() = 0;
    virtual void allowWaits() = 0;
    // Milliseconds on a clock that only goes forward.
    virtual qint64 now() = 0;
};

class MailEnvironment
{
public:
    virtual ~MailEnvironment() = default;
    virtual QString variable(const QString &name) const = 0;
    // The program's full path on PATH, or an empty text.
    virtual QString findProgram(const QString &name) const = 0;
};

class MailClientFiles
{
public:
    virtual ~MailClientFiles() = default;
    // The whole file, or nothing when it cannot be read.
    virtual std::optional<QByteArray> read(const QString &path) const = 0;
    virtual bool isDirectory(const QString &path) const = 0;
    // Where a symbolic link points, or an empty text.
    virtual QString linkTarget(const QString &path) const = 0;
    // Changes whenever the file or directory changes (size and time of change); empty when it is missing.
    virtual QString stamp(const QString &path) const = 0;
};

class MailClientChannels
{
public:
    virtual ~MailClientChannels() = default;
    // A program listens on this local socket and accepts a connection.
    virtual bool localSocketAnswers(const QString &path) = 0;
    virtual bool hasSessionBus() = 0;
    virtual bool busNameHasOwner(const QString &name) = 0;
    // The process shows a window on the screen. True when that cannot be seen (no X11 display), so that a
    // caller waiting for it is not held up.
    virtual bool showsWindow(qint64 processId) = 0;
    // Activates an exported action (org.gtk.Actions) of a program on the session bus, with one parameter (a
    // text or a list of texts), and waits for its answer.
    virtual BusReply activateAction(const QString &service, const QString &objectPath, const QString &action,
        const QVariant &parameter, int limitMs)
        = 0;
};

struct MailSystem
{
    MailProcessRunner &runner;
    MailEnvironment &environment;
    MailClientFiles &files;
    MailClientChannels &channels;
};
