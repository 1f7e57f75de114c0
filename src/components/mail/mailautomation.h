#pragma once

#include <QString>
#include <memory>

// The mail client's default folders, by their published numbers.
namespace MailFolderType {
constexpr int Outbox = 4;
constexpr int Inbox = 6;
constexpr int Contacts = 10;
} // namespace MailFolderType

// The desktop mail client's automation objects, in the shape the mail commands use. Every call is
// synchronous for the caller and throws AppError on failure.
class MailFolder
{
public:
    virtual ~MailFolder() = default;
    // Shows the folder in a window of the mail client; returns without waiting for the user.
    virtual void Display() = 0;
};

class MailNameSpace
{
public:
    virtual ~MailNameSpace() = default;
    virtual void Logon(const QString &profile, const QString &password, bool showDialog, bool newSession) = 0;
    // A MailFolderType.
    virtual std::shared_ptr<MailFolder> GetDefaultFolder(int folderType) = 0;
    virtual void Logoff() = 0;
};

class MailApplication
{
public:
    virtual ~MailApplication() = default;
    virtual std::shared_ptr<MailNameSpace> GetNamespace(const QString &type) = 0;
};

// Attaching to and starting the mail application by its class name.
class MailAutomation
{
public:
    // The class name of the one mail application there is: the user's desktop mail client answers to it.
    static inline const QString ApplicationClass = QStringLiteral("Outlook.Application");

    virtual ~MailAutomation() = default;
    // The running instance; throws when none runs.
    virtual std::shared_ptr<MailApplication> GetObject(const QString &className) = 0;
    // Starts a new instance.
    virtual std::shared_ptr<MailApplication> CreateObject(const QString &className) = 0;

    // The client that the calls wait for, as its users know it ("Thunderbird"), once a call has looked it up;
    // empty before.
    virtual QString clientName() const = 0;
    // Gives up the wait under way and every later one until allowWaits(): the call throws AppError. The mail
    // client is left as it is.
    virtual void cancelWaits() = 0;
    virtual void allowWaits() = 0;
};
