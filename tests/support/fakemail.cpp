#include "fakemail.h"

#include "core/apperror.h"

namespace {

class FakeFolder : public MailFolder
{
public:
    FakeFolder(FakeMailAutomation &mail, int type) : m_mail(mail), m_type(type) { }
    void Display() override { m_mail.record(QStringLiteral("Display %1").arg(m_type)); }

private:
    FakeMailAutomation &m_mail;
    int m_type;
};

class FakeNameSpace : public MailNameSpace
{
public:
    explicit FakeNameSpace(FakeMailAutomation &mail) : m_mail(mail) { }
    void Logon(const QString &profile, const QString &password, bool showDialog, bool newSession) override
    {
        m_mail.record(QStringLiteral("Logon %1 %2 %3 %4")
                          .arg(profile, password)
                          .arg(showDialog ? -1 : 0)
                          .arg(newSession ? -1 : 0));
    }
    std::shared_ptr<MailFolder> GetDefaultFolder(int folderType) override
    {
        m_mail.record(QStringLiteral("GetDefaultFolder %1").arg(folderType));
        return std::make_shared<FakeFolder>(m_mail, folderType);
    }
    void Logoff() override { m_mail.record(QStringLiteral("Logoff")); }

private:
    FakeMailAutomation &m_mail;
};

class FakeApplication : public MailApplication
{
public:
    explicit FakeApplication(FakeMailAutomation &mail) : m_mail(mail) { }
    std::shared_ptr<MailNameSpace> GetNamespace(const QString &type) override
    {
        m_mail.record(QStringLiteral("GetNamespace ") + type);
        return std::make_shared<FakeNameSpace>(m_mail);
    }

private:
    FakeMailAutomation &m_mail;
};

} // namespace

void FakeMailAutomation::record(const QString &call)
{
    calls.append(call);
    if (!failingCall.isEmpty() && call.startsWith(failingCall))
        throw AppError(ErrorNumber::MethodFailed, QStringLiteral("%1 failed").arg(call));
}

std::shared_ptr<MailApplication> FakeMailAutomation::GetObject(const QString &className)
{
    record(QStringLiteral("GetObject ") + className);
    if (!running)
        throw AppError(
            ErrorNumber::CannotCreateObject, QStringLiteral("ActiveX component can't create object"));
    return std::make_shared<FakeApplication>(*this);
}

std::shared_ptr<MailApplication> FakeMailAutomation::CreateObject(const QString &className)
{
    record(QStringLiteral("CreateObject ") + className);
    if (!installed)
        throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("No desktop mail client is set up"));
    running = true;
    return std::make_shared<FakeApplication>(*this);
}
