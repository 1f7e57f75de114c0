#include "components/mail/desktopmailobjects.h"

#include "components/mail/mailclient.h"
#include "core/apperror.h"

namespace {

using StartWith = std::function<void(const QString &folderAddress)>;

// What the application object, its namespace and its folders share: the client they ask, how long a call may
// wait, and how a client that does not run yet is started.
struct ClientCalls
{
    std::shared_ptr<MailClient> client;
    int callLimitMs;
    StartWith startWith;
};

class ClientFolder : public MailFolder
{
public:
    ClientFolder(ClientCalls calls, QString address) : m(std::move(calls)), m_address(std::move(address)) { }

    void Display() override
    {
        if (const StartWith start = std::exchange(m.startWith, nullptr))
            start(m_address);
        else
            m.client->display(m_address, m.callLimitMs);
    }

private:
    ClientCalls m;
    QString m_address;
};

class ClientNameSpace : public MailNameSpace
{
public:
    explicit ClientNameSpace(ClientCalls calls) : m(std::move(calls)) { }

    // The clients keep no profiles or passwords of their own for others to log on with; showing a folder
    // makes sure that the client still answers.
    void Logon(const QString &, const QString &, bool, bool) override { }

    std::shared_ptr<MailFolder> GetDefaultFolder(int folderType) override
    {
        if (folderType != MailFolderType::Inbox && folderType != MailFolderType::Outbox
            && folderType != MailFolderType::Contacts)
            throw AppError::invalidProcedureCall();
        return std::make_shared<ClientFolder>(m, m.client->folderAddress(folderType));
    }

    // The user's mail client stays open.
    void Logoff() override { }

private:
    ClientCalls m;
};

class ClientApplication : public MailApplication
{
public:
    explicit ClientApplication(ClientCalls calls) : m(std::move(calls)) { }

    std::shared_ptr<MailNameSpace> GetNamespace(const QString &type) override
    {
        if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
            throw AppError(ErrorNumber::InvalidProcedureCall,
                QStringLiteral("Invalid procedure call or argument: there is no namespace \"%1\"").arg(type));
        return std::make_shared<ClientNameSpace>(m);
    }

private:
    ClientCalls m;
};

} // namespace

std::shared_ptr<MailApplication> makeMailClientApplication(
    std::shared_ptr<MailClient> client, int callLimitMs, StartWith startWith)
{
    return std::make_shared<ClientApplication>(
        ClientCalls {std::move(client), callLimitMs, std::move(startWith)});
}
