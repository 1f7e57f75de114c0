#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWebEngineNotification;
class QWebEngineProfile;

// Shows the notifications of pages the user let show them on the desktop, through the desktop's
// notification service (org.freedesktop.Notifications on the session bus): the page's title and message,
// and the host of the site that sent it, under the program's name. A notification the page closes closes on
// the desktop; one the user clicks or dismisses there is reported back to the page. With no session bus or
// no notification service, a notification is dropped without a word: nothing the user did is wrong. The bus
// is reached when the first notification comes, not before.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    using BusConnector = std::function<QDBusConnection()>;

    DesktopNotifications(BusConnector connectBus, QObject *parent);
    ~DesktopNotifications() override;

    // The notifications of the profile's pages go to the desktop from now on.
    static void presentFor(
        QWebEngineProfile *profile, BusConnector connectBus = &QDBusConnection::sessionBus);

    void present(std::unique_ptr<QWebEngineNotification> notification);

private slots:
    void actionInvoked(uint id, const QString &action);
    void closedOnDesktop(uint id, uint reason);

private:
    void closedByPage(QWebEngineNotification *notification);
    void closeOnDesktop(uint id);
    QDBusConnection &bus();

    BusConnector m_connectBus;
    std::optional<QDBusConnection> m_bus;
    bool m_markup = true; // the service reads markup in a notification's message
    QList<QWebEngineNotification *> m_pending; // sent to the desktop, no id yet; owned here
    QHash<uint, QWebEngineNotification *> m_shown; // by the desktop's id; owned here
};
