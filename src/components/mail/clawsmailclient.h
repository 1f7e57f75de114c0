#pragma once

#include "components/mail/mailclient.h"

// Claws Mail: its running instance listens on a control socket; `claws-mail --select` hands a folder to it.
// Its folders are listed in ~/.claws-mail/folderlist.xml. It has no way to open its address book from
// outside.
class ClawsMailClient : public MailClient
{
public:
    using MailClient::MailClient;

    QString name() const override { return QStringLiteral("Claws Mail"); }
    QString program() const override { return QStringLiteral("claws-mail"); }
    bool isRunning() override;
    QString folderAddress(int folderType) override;
    void display(const QString &folderAddress, int limitMs) override;

private:
    QString configDirectory() const;
    QString socketPath() const;
    QString findFolder(const QString &listType, const QString &shownName) const;
};
