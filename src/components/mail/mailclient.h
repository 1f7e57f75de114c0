#pragma once

#include "components/mail/mailautomation.h"
#include "components/mail/mailsystem.h"

#include <QString>
#include <memory>

// One desktop mail client that the mail commands can drive: how to tell that it runs, how to start it, how it
// names its default folders and how to have its running instance show one. Nothing here ever quits it.
class MailClient
{
public:
    explicit MailClient(MailSystem system) : m(system) { }
    virtual ~MailClient() = default;

    // The client's name as its users know it.
    virtual QString name() const = 0;
    // Its program, started with no arguments.
    virtual QString program() const = 0;
    // An instance runs and answers on its control channel.
    virtual bool isRunning() = 0;
    // An instance that was just started can take requests.
    virtual bool isReady() { return isRunning(); }
    // Why the client cannot be started here, in words for the user; empty when it can.
    virtual QString startObstacle() { return {}; }
    // Its program, started with a request, shows what was asked itself; a request handed on while it is still
    // coming up would open a second window. Such a client is started only when a folder is shown, with the
    // arguments for that folder, and asked nothing more until it is ready.
    virtual bool startsWithRequest() const { return false; }
    virtual QStringList startArguments(const QString &folderAddress) const
    {
        Q_UNUSED(folderAddress);
        return {};
    }
    // Looks a default folder up in the client's own files and answers the client's name for it; throws
    // AppError when the client has no such folder or no way to show it.
    virtual QString folderAddress(int folderType) = 0;
    // Shows the folder in a window of the running instance, waiting at most `limitMs` for it to answer.
    virtual void display(const QString &folderAddress, int limitMs) = 0;

protected:
    QString homePath() const;
    // An XDG base directory: the variable's value, else the fallback under the home directory.
    QString xdgPath(const QString &variable, const QString &fallbackInHome) const;
    // Runs one of the client's own commands, which hands the request to the running instance.
    void runCommand(const QStringList &arguments, int limitMs);
    // The client is still there to be asked; throws AppError when it has gone.
    void requireRunning();
    [[noreturn]] void failCall(const QString &what) const;
    [[noreturn]] void failTimedOut(int limitMs) const;
    [[noreturn]] void failInterrupted() const;

    MailSystem m;
};

// The backend for the default mail handler's desktop file ("claws-mail.desktop"), or nothing for a client
// this program does not know.
std::unique_ptr<MailClient> makeMailClient(const QString &desktopFileId, MailSystem system);
