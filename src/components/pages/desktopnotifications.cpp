/*
 * Shows a web profile's notifications on the desktop through the freedesktop notification service
 * over D-Bus. presentFor installs a presenter on the profile that forwards to one instance, a
 * child of the profile. A notification sits in m_pending while its Notify call is on its way, then
 * in m_shown under the id the service returns; ActionInvoked, NotificationClosed and the page's
 * own close all look it up there. The bus is connected on first use, and the service's
 * capabilities decide whether message text is escaped as markup.
 */
#include "components/pages/desktopnotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString ClickAction = QStringLiteral("default");

// An origin without a host is named by its scheme instead.
QString siteOf(const QWebEngineNotification &notification)
{
    const QUrl origin = notification.origin();
    return origin.host().isEmpty() ? origin.scheme() : origin.host();
}

} // namespace

DesktopNotifications::DesktopNotifications(BusConnector connectBus, QObject *parent)
    : QObject(parent), m_connectBus(std::move(connectBus))
{ }

// Connects once: m_bus is kept even when it is not connected, so a failed connection is not
// retried and present then drops every notification.
QDBusConnection &DesktopNotifications::bus()
{
    if (m_bus)
        return *m_bus;
    m_bus = m_connectBus();
    if (!m_bus->isConnected())
        return *m_bus;
    m_bus->connect(
        Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    m_bus->connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
        SLOT(closedOnDesktop(uint, uint)));
    // Most services read markup in the message, in which a page's text must be escaped; those that read none
    // show it as it is, and say so.
    auto *asked = new QDBusPendingCallWatcher(m_bus->asyncCall(QDBusMessage::createMethodCall(Service, Path,
                                                  Interface, QStringLiteral("GetCapabilities"))),
        this);
    // Until this reply arrives, m_markup keeps whatever value it had; a failed call leaves it
    // unchanged.
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (!reply.isError())
            m_markup = reply.value().contains(QStringLiteral("body-markup"));
    });
    return *m_bus;
}

DesktopNotifications::~DesktopNotifications()
{
    // Clicks on what stays on the desktop would reach nothing.
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        closeOnDesktop(it.key());
}

void DesktopNotifications::presentFor(QWebEngineProfile *profile, BusConnector connectBus)
{
    // The instance dies with the profile; the QPointer makes the presenter ignore notifications
    // after that.
    const QPointer<DesktopNotifications> desktop(new DesktopNotifications(std::move(connectBus), profile));
    profile->setNotificationPresenter([desktop](std::unique_ptr<QWebEngineNotification> notification) {
        if (desktop)
            desktop->present(std::move(notification));
    });
}

void DesktopNotifications::present(std::unique_ptr<QWebEngineNotification> notification)
{
    if (!bus().isConnected())
        return;
    // Ownership moves from the unique_ptr to this object, and the paths below delete it with
    // deleteLater.
    QWebEngineNotification *sent = notification.release();
    sent->setParent(this);
    // A notification with the tag of one on the desktop takes its place.
    uint replaces = 0;
    // Untagged notifications never replace one; on a match, the old desktop id is passed as the id
    // to replace, so the service updates that notification in place, and the old object is
    // deleted.
    for (auto it = m_shown.begin(); it != m_shown.end() && !sent->tag().isEmpty(); ++it) {
        if (it.value()->matches(sent)) {
            replaces = it.key();
            it.value()->deleteLater();
            m_shown.erase(it);
            break;
        }
    }
    // The site goes on a line under the message, or stands alone when the message is empty.
    const QString message
        = sent->message().isEmpty() ? siteOf(*sent) : sent->message() + QLatin1Char('\n') + siteOf(*sent);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // Notify takes, in order: the application name, the id to replace (0 for none), an icon (none
    // here), the summary, the body, actions as key and label pairs, hints, and a timeout where -1
    // leaves it to the service.
    call << QStringLiteral("Tarnwick") << replaces << QString() << sent->title()
         << (m_markup ? message.toHtmlEscaped() : message)
         << QStringList {ClickAction, QStringLiteral("Open")}
         << QVariantMap {{QStringLiteral("desktop-entry"), QStringLiteral("tarnwick")}} << qint32(-1);

    // Staying in m_pending until the reply comes shows that the page has not closed it meanwhile.
    m_pending.append(sent);
    connect(sent, &QWebEngineNotification::closed, this, [this, sent] { closedByPage(sent); });
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, waiting = QPointer<QWebEngineNotification>(sent)](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<uint> reply = *call;
            // `open` holds only when the notification still exists and was still pending; removing
            // it here means that each reply is handled once.
            const bool open = waiting && m_pending.removeOne(waiting.data());
            if (reply.isError()) {
                // No notification service: the notification is dropped.
                if (open)
                    waiting->deleteLater();
                return;
            }
            if (open) {
                m_shown.insert(reply.value(), waiting.data());
                waiting->show();
            } else {
                closeOnDesktop(reply.value()); // the sent closed it meanwhile
            }
        });
}

void DesktopNotifications::closedByPage(QWebEngineNotification *notification)
{
    // Still on its way to the desktop, it is closed there once it has arrived.
    m_pending.removeOne(notification);
    // Once it is on the desktop, it is closed there at once and forgotten.
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it.value() == notification) {
            closeOnDesktop(it.key());
            m_shown.erase(it);
            break;
        }
    }
    notification->deleteLater();
}

void DesktopNotifications::actionInvoked(uint id, const QString &action)
{
    // Only the default action counts as a click; ids that are not in m_shown are ignored.
    if (QWebEngineNotification *notification = m_shown.value(id); notification && action == ClickAction)
        notification->click();
}

void DesktopNotifications::closedOnDesktop(uint id, uint /*reason*/)
{
    // take removes the entry, so a later close by the page finds nothing left to close on the
    // desktop.
    QWebEngineNotification *notification = m_shown.take(id);
    if (!notification)
        return;
    notification->close();
    notification->deleteLater();
}

void DesktopNotifications::closeOnDesktop(uint id)
{
    // Sent without waiting for a reply.
    bus().send(
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification")) << id);
}
