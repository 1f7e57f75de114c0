#pragma once

#include "components/mail/mailclient.h"

// Evolution: its running instance owns the name org.gnome.Evolution on the session bus and takes the same
// requests that `evolution folder://local/Inbox` and `evolution -c contacts` hand to it, as actions of its
// application object. Its folders on this computer are maildirs under ~/.local/share/evolution/mail/local.
class EvolutionMailClient : public MailClient
{
public:
    using MailClient::MailClient;

    QString name() const override { return QStringLiteral("Evolution"); }
    QString program() const override { return QStringLiteral("evolution"); }
    bool isRunning() override;
    // It owns its bus name long before it has set up its folders.
    bool isReady() override;
    QString startObstacle() override;
    QString folderAddress(int folderType) override;
    void display(const QString &folderAddress, int limitMs) override;

private:
    QString localFolders() const;
    QString findLocalFolder(const QString &directory, const QString &shownName) const;
};
