#pragma once

#include "components/mailautomation.h"

// The user's desktop mail client behind the automation objects.
class DesktopMail : public MailAutomation
{
public:
    std::shared_ptr<MailApplication> GetObject(const QString &className) override;
    std::shared_ptr<MailApplication> CreateObject(const QString &className) override;
};
