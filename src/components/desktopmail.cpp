#include "components/desktopmail.h"

#include "components/desktopmailobjects.h"
#include "components/mailclient.h"
#include "components/qtmailsystem.h"
#include "core/apperror.h"

#include <algorithm>

namespace {

const QString ClassName = QStringLiteral("Outlook.Application");

[[noreturn]] void cannotCreate(const QString &description)
{
    throw AppError(ErrorNumber::CannotCreateObject, description);
}

} // namespace

DesktopMail::DesktopMail() : DesktopMail(std::make_unique<QtMailSystem>()) { }

DesktopMail::DesktopMail(std::unique_ptr<QtMailSystem> system)
    : m_ownSystem(std::move(system)), m(m_ownSystem->parts()), m_handler(m)
{ }

DesktopMail::DesktopMail(MailSystem system) : m(system), m_handler(m) { }

DesktopMail::~DesktopMail() = default;

std::shared_ptr<MailClient> DesktopMail::desktopClient(const QString &className, QString &handler)
{
    if (className.compare(ClassName, Qt::CaseInsensitive) != 0)
        cannotCreate(QStringLiteral("ActiveX component can't create object \"%1\"").arg(className));
    handler = m_handler.defaultHandler();
    if (handler.isEmpty())
        cannotCreate(QStringLiteral("No desktop mail client is set up"));
    std::shared_ptr<MailClient> client = makeMailClient(handler, m);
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
        start(*client, handler);
    }
    return waitUntilReady(client);
}

void DesktopMail::start(MailClient &client, const QString &handler)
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
    // On its own, so that the browser never waits on whatever the client asks of the user, and the client
    // stays when the browser ends.
    const qint64 processId = m.runner.startDetached(program, {});
    if (processId <= 0)
        cannotCreate(QStringLiteral("%1 could not be started").arg(client.name()));
    m_start = {handler, processId};
}

std::shared_ptr<MailApplication> DesktopMail::waitUntilReady(const std::shared_ptr<MailClient> &client)
{
    const qint64 deadline = m.runner.now() + StartLimitMs;
    while (!client->isReady()) {
        if (!m.runner.isRunning(m_start.processId)) {
            m_start = {};
            cannotCreate(QStringLiteral("%1 ended before it was ready").arg(client->name()));
        }
        // A start that takes too long stays remembered: the next command waits for it instead of starting
        // another client.
        if (m.runner.now() >= deadline)
            cannotCreate(QStringLiteral("%1 did not get ready within %2 seconds")
                             .arg(client->name())
                             .arg(StartLimitMs / 1000));
        if (!m.runner.pause(ReadyPollMs))
            cannotCreate(QStringLiteral("The start of %1 was given up because the program is closing")
                             .arg(client->name()));
    }
    m_start = {};
    // A client that has just come up may still be busy setting itself up: its first calls get the rest of the
    // start's time.
    const int callLimit = int(std::max<qint64>(CallLimitMs, deadline - m.runner.now()));
    return makeMailClientApplication(client, callLimit);
}
