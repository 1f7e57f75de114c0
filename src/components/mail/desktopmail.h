#pragma once

#include "components/mail/mailautomation.h"
#include "components/mail/mailhandlerlookup.h"
#include "components/mail/mailsystem.h"

#include <memory>

class MailClient;

// The user's desktop mail client behind the automation objects: the desktop's default mail program, when it
// is one of the known clients. Attaching finds its running instance; creating starts it on its own, outside
// the browser, and waits until it takes requests. A start that is still under way is waited for again rather
// than repeated, so no command starts a second client. Every wait can be given up; the client is never ended.
class DesktopMail : public MailAutomation
{
public:
    static constexpr int StartLimitMs = 30000;
    static constexpr int CallLimitMs = 5000;
    static constexpr int ReadyPollMs = 100;

    // The machine through these seams, which outlive this object.
    explicit DesktopMail(MailSystem system);
    ~DesktopMail() override;

    std::shared_ptr<MailApplication> GetObject(const QString &className) override;
    std::shared_ptr<MailApplication> CreateObject(const QString &className) override;
    QString clientName() const override { return m_clientName; }
    void cancelWaits() override;
    void allowWaits() override;

private:
    struct Start
    {
        QString handler;
        qint64 processId = 0;
    };

    // The desktop's client, answering its handler's name; throws AppError when there is none this program
    // knows.
    std::shared_ptr<MailClient> desktopClient(const QString &className, QString &handler);
    // Throws AppError when the client cannot be started here.
    QString startableProgram(MailClient &client);
    void start(MailClient &client, const QString &handler, const QStringList &arguments);
    // Waits until the client just started takes requests, and answers how long its first calls may take.
    int waitUntilReady(MailClient &client);

    MailSystem m;
    MailHandlerLookup m_handler;
    // The last client started that has not been seen ready yet.
    Start m_start;
    QString m_clientName;
};
