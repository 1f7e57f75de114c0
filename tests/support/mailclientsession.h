#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A real desktop mail client for the end-to-end tests and the benchmarks, living in the browser's private
// home: the desktop's choice of it, its minimal set-up, its own session bus when it needs one, and every
// process that runs with that home, ended (by process id) when the session ends. The browser must have ended
// first.
class MailClientSession
{
public:
    static constexpr int ClientStartMs = 60000;

    // `home` is the browser's home (BrowserProcess::homeDirectory()), with its XDG directories below it.
    explicit MailClientSession(QString home);
    ~MailClientSession();
    MailClientSession(const MailClientSession &) = delete;
    MailClientSession &operator=(const MailClientSession &) = delete;

    // What the clients run with: the browser's home, XDG directories and display, and the session bus.
    QProcessEnvironment environment() const;
    QString errorString() const { return m_error; }

    // Makes the desktop file the default mailto: handler, as `xdg-mime default` does.
    bool chooseClient(const QString &desktopFile);

    // Claws Mail with one local mailbox and one account, so that no set-up assistant opens.
    bool setUpClawsMail();
    // Starts it as the user would, its output read here; true once its control socket answers and its window
    // has come up in front.
    bool startClawsMail();
    qint64 clawsMailProcessId() const { return m_claws.processId(); }
    bool clawsMailAnswers() const;
    // Waits until Claws Mail prints this line ("selecting folder '#mh/Mailbox/inbox'"); what it printed while
    // it started and the lines already waited for do not count.
    bool waitForClawsMailLine(const QString &line, int timeoutMs);

    // Thunderbird with a profile of its own, named as this install's default, holding one Local Folders
    // account and with its first-start pages off, so that no assistant opens.
    bool setUpThunderbird();
    QString thunderbirdProfile() const;

    // A session bus of its own, as a desktop session has: Thunderbird takes the requests of its own command
    // over it.
    bool startSessionBus();
    // The same, with Evolution's first-start assistant turned off.
    bool startSessionBusForEvolution();
    QString busAddress() const { return m_busAddress; }

    // The processes of this program (by its file name) that run with this home.
    QList<qint64> processesOf(const QString &program) const;

private:
    // The name this Thunderbird install gives itself in profiles.ini ("FDC34C9F024745EB"), which it writes on
    // its first start: learnt once, from a start without a window in a home of its own.
    QString thunderbirdInstallHash();
    bool writeFile(const QString &path, const QByteArray &bytes);

    QString m_home;
    QProcess m_claws;
    QByteArray m_clawsOutput;
    qsizetype m_clawsOutputRead = 0;
    QProcess m_bus;
    QString m_busAddress;
    QString m_error;
};

// Sets an environment variable of this process (which the browser inherits) until the end of the scope.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value);
    ~ScopedEnvironmentVariable();

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};
