#pragma once

#include "components/mailclient.h"

// Thunderbird: a running instance holds the lock of its profile (named in ~/.thunderbird/profiles.ini), a
// link to "host:+process id"; `thunderbird -mail` and `thunderbird -addressbook` hand requests to it. It has
// no command for a particular folder, so the Inbox is its mail window and the Outbox cannot be shown.
class ThunderbirdMailClient : public MailClient
{
public:
    using MailClient::MailClient;

    QString name() const override { return QStringLiteral("Thunderbird"); }
    QString program() const override { return QStringLiteral("thunderbird"); }
    bool isRunning() override;
    QString folderAddress(int folderType) override;
    void display(const QString &folderAddress, int limitMs) override;

private:
    QString profileDirectory() const;
};
