#pragma once

#include "components/mailautomation.h"

#include <QStringList>

// A mail client in memory: records every call in order ("GetObject Outlook.Application", "Logon   -1 -1",
// "GetDefaultFolder 6", "Display 6", "Logoff") and fails the call named in `failingCall`.
class FakeMailAutomation : public MailAutomation
{
public:
    std::shared_ptr<MailApplication> GetObject(const QString &className) override;
    std::shared_ptr<MailApplication> CreateObject(const QString &className) override;

    void record(const QString &call);

    bool running = false;
    bool installed = true;
    QString failingCall;
    QStringList calls;
};
