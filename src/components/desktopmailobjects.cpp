/*
 * Builds the chain of application, namespace and folder objects that the mail automation hands out
 * for a desktop mail client. Each level passes the same client, call limit and start callback on
 * to the next. Only the folder acts: Display either runs the callback once or asks the client to
 * show the folder, waiting at most the call limit. Logon and Logoff do nothing.
 */
#include "components/desktopmailobjects.h"

#include "components/mailclient.h"
#include "core/apperror.h"

namespace {

using StartWith = std::function<void(const QString &folderAddress)>;

class ClientFolder : public MailFolder
{
public:
    ClientFolder(std::shared_ptr<MailClient> client, QString address, int callLimitMs, StartWith startWith)
        : m_client(std::move(client)), m_address(std::move(address)), m_callLimitMs(callLimitMs),
          m_startWith(std::move(startWith))
    { }

    void Display() override
    {
        // std::exchange clears the callback before it runs, so only the first Display of this
        // folder uses it, and later ones go to the client. Each folder is built with its own copy,
        // so the other folders still hold theirs.
        if (const StartWith start = std::exchange(m_startWith, nullptr))
            start(m_address);
        else
            m_client->display(m_address, m_callLimitMs);
    }

private:
    std::shared_ptr<MailClient> m_client;
    QString m_address;
    int m_callLimitMs;
    StartWith m_startWith;
};

class ClientNameSpace : public MailNameSpace
{
public:
    ClientNameSpace(std::shared_ptr<MailClient> client, int callLimitMs, StartWith startWith)
        : m_client(std::move(client)), m_callLimitMs(callLimitMs), m_startWith(std::move(startWith))
    { }

    // The clients keep no profiles or passwords of their own for others to log on with; showing a folder
    // makes sure that the client still answers.
    void Logon(const QString &, const QString &, bool, bool) override { }

    std::shared_ptr<MailFolder> GetDefaultFolder(int folderType) override
    {
        // Other folder types throw before the client is asked for an address.
        if (folderType != MailFolderType::Inbox && folderType != MailFolderType::Outbox
            && folderType != MailFolderType::Contacts)
            throw AppError(
                ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
        return std::make_shared<ClientFolder>(
            m_client, m_client->folderAddress(folderType), m_callLimitMs, m_startWith);
    }

    // The user's mail client stays open.
    void Logoff() override { }

private:
    std::shared_ptr<MailClient> m_client;
    int m_callLimitMs;
    StartWith m_startWith;
};

class ClientApplication : public MailApplication
{
public:
    ClientApplication(std::shared_ptr<MailClient> client, int callLimitMs, StartWith startWith)
        : m_client(std::move(client)), m_callLimitMs(callLimitMs), m_startWith(std::move(startWith))
    { }

    std::shared_ptr<MailNameSpace> GetNamespace(const QString &type) override
    {
        // Matched without regard to case, so "mapi" is accepted too.
        if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
            throw AppError(ErrorNumber::InvalidProcedureCall,
                QStringLiteral("Invalid procedure call or argument: there is no namespace \"%1\"").arg(type));
        // The namespace gets its own copy of the start callback.
        return std::make_shared<ClientNameSpace>(m_client, m_callLimitMs, m_startWith);
    }

private:
    std::shared_ptr<MailClient> m_client;
    int m_callLimitMs;
    StartWith m_startWith;
};

} // namespace

std::shared_ptr<MailApplication> makeMailClientApplication(
    std::shared_ptr<MailClient> client, int callLimitMs, StartWith startWith)
{
    return std::make_shared<ClientApplication>(std::move(client), callLimitMs, std::move(startWith));
}
