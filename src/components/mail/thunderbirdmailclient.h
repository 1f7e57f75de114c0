#pragma once

#include "components/mail/mailclient.h"

// Thunderbird: a running instance holds the lock of its profile (named in ~/.thunderbird/profiles.ini), a
// link to "host:+process id"; `thunderbird -mail` and `thunderbird -addressbook` hand requests to it. It has
// no command for a particular folder, so the Inbox is its mail window and the Outbox cannot be shown. The
// lock stays behind when it ends, so its process id may since belong to another program. Started with a
// request, it shows it itself; a request handed on while it starts gives a second main window.
class ThunderbirdMailClient : public MailClient
{
public:
    using MailClient::MailClient;

    QString name() const override { return QStringLiteral("Thunderbird"); }
    QString program() const override { return QStringLiteral("thunderbird"); }
    bool isRunning() override;
    // It takes requests once its first window shows.
    bool isReady() override;
    bool startsWithRequest() const override { return true; }
    QStringList startArguments(const QString &folderAddress) const override { return {folderAddress}; }
    QString folderAddress(int folderType) override;
    void display(const QString &folderAddress, int limitMs) override;

private:
    QString profileDirectory() const;
    // The Thunderbird process that holds the profile's lock, or 0.
    qint64 lockHolder();
};
