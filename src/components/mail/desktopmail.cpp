#include "components/mail/desktopmail.h"

#include "components/mail/desktopmailobjects.h"
#include "components/mail/mailclient.h"
#include "core/apperror.h"

#include <algorithm>

namespace {

[[noreturn]] void cannotCreate(const QString &description)
{
    throw AppError(ErrorNumber::CannotCreateObject, description);
}

} // namespace

DesktopMail::DesktopMail(MailSystem system) : m(system), m_handler(m) { }

DesktopMail::~DesktopMail() = default;

std::shared_ptr<MailClient> DesktopMail::desktopClient(const QString &className, QString &handler)
{
    if (className.compare(ApplicationClass, Qt::CaseInsensitive) != 0)
        cannotCreate(QStringLiteral("ActiveX component can't create object \"%1\"").arg(className));
    handler = m_handler.defaultHandler();
    if (handler.isEmpty())
        cannotCreate(QStringLiteral("No desktop mail client is set up"));
    std::shared_ptr<MailClient> client = makeMailClient(handler, m);
    m_clientName = client ? client->name() : QString();
    if (!client)
        cannotCreate(
            QStringLiteral("The desktop's mail client (%1) is not one whose folders this browser can open; "
                           "it knows Claws Mail, Evolution and Thunderbird")
                .arg(handler));
    return client;
}

std::shared_ptr<MailApplication> DesktopMail::GetObject(const QString &className)
{
    QString handler;
    std::shared_ptr<MailClient> client = desktopClient(className, handler);
    if (!client->isRunning())
        cannotCreate(QStringLiteral("%1 is not running").arg(client->name()));
    return makeMailClientApplication(client, CallLimitMs);
}

std::shared_ptr<MailApplication> DesktopMail::CreateObject(const QString &className)
{
    QString handler;
    std::shared_ptr<MailClient> client = desktopClient(className, handler);
    const bool startUnderWay
        = m_start.processId > 0 && m_start.handler == handler && m.runner.isRunning(m_start.processId);
    if (!startUnderWay) {
        m_start = {};
        // The clients run once per user: creating the application while it runs gives the running one.
        if (client->isRunning())
            return makeMailClientApplication(client, CallLimitMs);
        if (client->startsWithRequest()) {
            startableProgram(*client);
            return makeMailClientApplication(
                client, CallLimitMs, [this, client, handler](const QString &folderAddress) {
                    start(*client, handler, client->startArguments(folderAddress));
                    waitUntilReady(*client);
                });
        }
        start(*client, handler, {});
    }
    return makeMailClientApplication(client, waitUntilReady(*client));
}

void DesktopMail::cancelWaits()
{
    m.runner.cancelWaits();
}

void DesktopMail::allowWaits()
{
    m.runner.allowWaits();
}

QString DesktopMail::startableProgram(MailClient &client)
{
    const QString program = m.environment.findProgram(client.program());
    if (program.isEmpty())
        cannotCreate(
            QStringLiteral("%1 is the desktop's mail client, but it is not installed (there is no program "
                           "\"%2\")")
                .arg(client.name(), client.program()));
    const QString obstacle = client.startObstacle();
    if (!obstacle.isEmpty())
        cannotCreate(obstacle);
    return program;
}

void DesktopMail::start(MailClient &client, const QString &handler, const QStringList &arguments)
{
    const QString program = startableProgram(client);
    // On its own, so that the browser never waits on whatever the client asks of the user, and the client
    // stays when the browser ends.
    const qint64 processId = m.runner.startDetached(program, arguments);
    if (processId <= 0)
        cannotCreate(QStringLiteral("%1 could not be started").arg(client.name()));
    m_start = {handler, processId};
}

int DesktopMail::waitUntilReady(MailClient &client)
{
    const qint64 deadline = m.runner.now() + StartLimitMs;
    while (!client.isReady()) {
        if (!m.runner.isRunning(m_start.processId)) {
            m_start = {};
            cannotCreate(QStringLiteral("%1 ended before it was ready").arg(client.name()));
        }
        // A start that takes too long stays remembered: the next command waits for it instead of starting
        // another client.
        if (m.runner.now() >= deadline)
            cannotCreate(QStringLiteral("%1 did not get ready within %2 seconds")
                             .arg(client.name())
                             .arg(StartLimitMs / 1000));
        // The start stays remembered here too: the client goes on starting.
        if (!m.runner.pause(ReadyPollMs))
            cannotCreate(QStringLiteral("The wait for %1 to start was cancelled; it goes on starting")
                             .arg(client.name()));
    }
    m_start = {};
    // A client that has just come up may still be busy setting itself up: its first calls get the rest of the
    // start's time.
    return int(std::max<qint64>(CallLimitMs, deadline - m.runner.now()));
}
