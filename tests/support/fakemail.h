#pragma once

#include "components/mail/mailautomation.h"
#include "components/mail/mailsystem.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

// A mail client in memory: records every call in order ("GetObject Outlook.Application", "Logon   -1 -1",
// "GetDefaultFolder 6", "Display 6", "Logoff") and fails the call named in `failingCall`.
class FakeMailAutomation : public MailAutomation
{
public:
    std::shared_ptr<MailApplication> GetObject(const QString &className) override;
    std::shared_ptr<MailApplication> CreateObject(const QString &className) override;
    QString clientName() const override { return client; }
    void cancelWaits() override;
    void allowWaits() override { waitsCancelled = false; }

    void record(const QString &call);
    // Waits, as a call into a client that does not answer, until the waits are cancelled; then throws as the
    // real calls do.
    void hang();

    bool running = false;
    bool installed = true;
    QString client = QStringLiteral("Claws Mail");
    bool waitsCancelled = false;
    QString failingCall;
    QStringList calls;
    // Runs at every call, before it can fail.
    std::function<void(const QString &call)> onCall;
    // The objects handed out last.
    std::shared_ptr<MailApplication> lastApplication;
    std::shared_ptr<MailNameSpace> lastNameSpace;
    std::shared_ptr<MailFolder> lastFolder;
};

// The machine under the desktop mail backends: a clock that moves only while someone waits, programs that
// answer from a table, processes that come and go on a schedule, and files, sockets and bus names in memory.
// Programs run, programs started and bus actions are noted in `log`, in order:
//   "run /usr/bin/claws-mail --select #mh/Mailbox/inbox [5000]", "start /usr/bin/claws-mail",
//   "bus org.gnome.Evolution /org/gnome/Evolution handle-uris folder://local/Inbox [5000]".
// The home is /home/user, the runtime directory /run/user/1000; xdg-mime prints `handler`.
class FakeMailMachine : public MailProcessRunner,
                        public MailEnvironment,
                        public MailClientFiles,
                        public MailClientChannels
{
public:
    FakeMailMachine();
    MailSystem system() { return {*this, *this, *this, *this}; }

    ProgramRun run(const QString &program, const QStringList &arguments, int limitMs) override;
    qint64 startDetached(const QString &program, const QStringList &arguments) override;
    bool isRunning(qint64 processId) override { return livingProcesses.contains(processId); }
    QString programOf(qint64 processId) override { return processPrograms.value(processId); }
    bool hasFileOpenIn(qint64 processId, const QString &directory) override
    {
        return openDirectories.value(processId).contains(directory);
    }
    bool pause(int ms) override;
    void cancelWaits() override { closing = true; }
    void allowWaits() override { closing = false; }
    qint64 now() override { return clock; }

    QString variable(const QString &name) const override { return variables.value(name); }
    QString findProgram(const QString &name) const override { return programs.value(name); }

    std::optional<QByteArray> read(const QString &path) const override;
    bool isDirectory(const QString &path) const override { return directories.contains(path); }
    QString linkTarget(const QString &path) const override { return links.value(path); }
    QString stamp(const QString &path) const override { return stamps.value(path); }

    bool localSocketAnswers(const QString &path) override { return answeringSockets.contains(path); }
    bool hasSessionBus() override { return sessionBus; }
    bool busNameHasOwner(const QString &name) override { return sessionBus && busNames.contains(name); }
    bool showsWindow(qint64 processId) override { return processesWithWindows.contains(processId); }
    BusReply activateAction(const QString &service, const QString &objectPath, const QString &action,
        const QVariant &parameter, int limitMs) override;

    // Makes `change` happen once the clock reaches `atMs`.
    void at(qint64 atMs, std::function<void()> change);
    // A file that the client keeps; every change of it changes its stamp.
    void putFile(const QString &path, const QByteArray &bytes);

    QStringList log;
    qint64 clock = 0;
    QByteArray handler;
    QHash<QString, QString> variables;
    QHash<QString, QString> programs;
    // What a run answers, by its program and arguments joined with blanks; otherwise it ends with 0.
    QHash<QString, ProgramRun> answers;
    // Called with the process id of every program started.
    std::function<void(qint64 processId)> onStart;
    bool startFails = false;
    QSet<qint64> livingProcesses;
    // What each process runs, the directories it has files open in, and which show a window.
    QHash<qint64, QString> processPrograms;
    QHash<qint64, QStringList> openDirectories;
    QSet<qint64> processesWithWindows;
    QHash<QString, QByteArray> files;
    QSet<QString> directories;
    QHash<QString, QString> links;
    QHash<QString, QString> stamps;
    QSet<QString> answeringSockets;
    bool sessionBus = true;
    QSet<QString> busNames;
    // What an action answers, by its name; otherwise it is answered.
    QHash<QString, BusReply> busReplies;
    // Called with the name of every action asked for, before it answers.
    std::function<void(const QString &action)> onAction;
    // Every wait stops, as when the user cancels it or the window closes.
    bool closing = false;

private:
    QList<std::pair<qint64, std::function<void()>>> m_changes;
    qint64 m_nextProcessId = 4000;
    int m_fileVersion = 0;
};
