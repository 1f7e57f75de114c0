// What pages ask for on the real engine: each request brings a question that names the site and the feature,
// the answer reaches the page and holds for the site while the program runs, a question closed with the
// window or the page answers No without holding it, and the notifications of a site the user let show them
// reach the desktop's notification service (a fake one, on a session bus of the test's own).

#include "components/engine/browserprofile.h"
#include "components/engine/qtwebengine.h"
#include "components/pages/desktopnotifications.h"
#include "components/pages/pagepermissions.h"
#include "enginepage.h"
#include "pagedialoguser.h"
#include "realenginefactory.h"
#include "testserver.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

constexpr int LoadTimeoutMs = 30000;

// A page that asks for a feature as soon as it is loaded and once more when answered, and says in its title
// how the last answer went and how many it had: "granted 2", "denied 1".
QByteArray askingPage(const QByteArray &request)
{
    return "<html><head><title>asking</title></head><body><script>"
           "var answers = 0;"
           "function done(answer) { document.title = answer + ' ' + (++answers); if (answers < 2) ask(); }"
           "function ask() {"
        + request
        + "}"
          "setTimeout(ask, 0);"
          "</script></body></html>";
}

const QByteArray AskForNotifications = "Notification.requestPermission().then(function (p) {"
                                       "  done(p === 'granted' ? 'granted' : 'denied'); });";
// Without a source of positions the engine still tells a refusal from a position it cannot find, or not in
// time.
const QByteArray AskForLocation
    = "navigator.geolocation.getCurrentPosition(function () { done('granted'); },"
      "  function (e) { done(e.code === e.PERMISSION_DENIED ? 'denied' : 'granted'); }, {timeout: 2000});";

QByteArray askForMedia(const QByteArray &constraints)
{
    return "navigator.mediaDevices.getUserMedia(" + constraints
        + ").then(function (s) { s.getTracks().forEach(function (t) { t.stop(); }); done('granted'); },"
          "  function (e) { done(e.name === 'NotAllowedError' ? 'denied' : e.name); });";
}

// What a person sees of one question.
struct SeenQuestion
{
    QString title;
    QString text;
    bool defaultIsNo = false;
};

// Plays the user: whenever a permission question shows in the window, `answer` is called with it, from
// inside the question's wait.
class QuestionUser : public QObject
{
public:
    using Answer = std::function<void(QMessageBox *question, int number)>;

    QuestionUser(QWidget *window, Answer answer) : m_window(window), m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_window)
                return;
            for (QMessageBox *box :
                m_window->findChildren<QMessageBox *>(QStringLiteral("permissionQuestion"))) {
                if (!box->isVisible() || m_answered.contains(box))
                    continue;
                m_answered.append(box);
                seen.append({box->windowTitle(), box->text(),
                    box->defaultButton() == box->button(QMessageBox::No)
                        && box->escapeButton() == box->button(QMessageBox::No)});
                m_answer(box, int(seen.size()));
            }
        });
        m_poll.start(20);
    }

    QList<SeenQuestion> seen;

private:
    QPointer<QWidget> m_window;
    Answer m_answer;
    QTimer m_poll;
    QList<QPointer<QMessageBox>> m_answered;
};

QuestionUser::Answer pressing(QMessageBox::StandardButton which)
{
    return [which](QMessageBox *question, int) { question->button(which)->click(); };
}

// A browser window of its own on another profile, as a second window of the program is.
struct OtherWindow
{
    OtherWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        profile = std::make_unique<BrowserProfile>();
        engine = new QtWebEngine(profile.get(), EngineSettings {}, window.get());
        engine->widget()->resize(800, 600);
        window->show();
    }
    ~OtherWindow()
    {
        window.reset();
        waitForEndedPages(*profile);
    }

    std::unique_ptr<BrowserProfile> profile;
    std::unique_ptr<QWidget> window;
    QtWebEngine *engine = nullptr;
};

// The desktop's notification service as the freedesktop interface describes it, keeping what it is sent.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown
    {
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed; // by the browser

public slots:
    QStringList GetCapabilities()
    {
        return {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
    }
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(appIcon);
        Q_UNUSED(hints);
        Q_UNUSED(expireTimeout);
        shown.append({appName, summary, body, actions});
        return uint(shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &actionKey);
};

// The fake service on the test's session bus, under the service's name while it lives.
struct FakeDesktop
{
    explicit FakeDesktop(const QString &busAddress)
        : bus(QDBusConnection::connectToBus(busAddress, QStringLiteral("desktop")))
    { }
    ~FakeDesktop() { stop(); }

    bool start()
    {
        return bus.registerObject(
                   Path, &service, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
            && bus.registerService(Service);
    }
    void stop()
    {
        bus.unregisterService(Service);
        bus.unregisterObject(Path);
    }

    const QString Service = QStringLiteral("org.freedesktop.Notifications");
    const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    FakeNotificationService service;
    QDBusConnection bus;
};

// A session bus with nothing on it: no service that the bus would start when asked for.
const QByteArray BareSessionBus
    = "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";

} // namespace

class TestPagePermissions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_page = std::make_unique<EnginePage>();
        QVERIFY(m_page->start());
    }

    void cleanup() { m_page.reset(); }

    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }

    void eachRequestIsAskedOnceAndTheAnswerHoldsForTheSite_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("allow");
        QTest::newRow("notifications, no")
            << AskForNotifications << "show notifications on your desktop" << false;
        QTest::newRow("notifications, yes")
            << AskForNotifications << "show notifications on your desktop" << true;
        QTest::newRow("location, no") << AskForLocation << "know your location" << false;
        QTest::newRow("location, yes") << AskForLocation << "know your location" << true;
        QTest::newRow("camera, no") << askForMedia("{video: true}") << "use your camera" << false;
        QTest::newRow("camera, yes") << askForMedia("{video: true}") << "use your camera" << true;
        QTest::newRow("microphone, yes") << askForMedia("{audio: true}") << "use your microphone" << true;
        QTest::newRow("camera and microphone, no")
            << askForMedia("{audio: true, video: true}") << "use your camera and microphone" << false;
    }

    void eachRequestIsAskedOnceAndTheAnswerHoldsForTheSite()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, words);
        QFETCH(bool, allow);
        const QString answer = allow ? QStringLiteral("granted") : QStringLiteral("denied");
        m_page->server->setPage("/ask", askingPage(request));
        const QString address = m_page->server->url("/ask").toString();

        QuestionUser user(m_page->window.get(), pressing(allow ? QMessageBox::Yes : QMessageBox::No));
        m_page->engine->navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), answer + " 2", LoadTimeoutMs);
        QCOMPARE(user.seen.size(), 1);
        const SeenQuestion question = user.seen.at(0);
        QVERIFY2(question.title.contains(QStringLiteral("127.0.0.1")), qPrintable(question.title));
        QVERIFY2(
            question.text.contains(QStringLiteral("127.0.0.1 asks to ") + words), qPrintable(question.text));
        QVERIFY(question.defaultIsNo);

        // A page of the same site in another window, on a profile of its own, is answered without a question.
        OtherWindow other;
        QuestionUser otherUser(other.window.get(), pressing(QMessageBox::Yes));
        other.engine->navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(other.engine->locationName(), answer + " 2", LoadTimeoutMs);
        QCOMPARE(otherUser.seen.size(), 0);
        QCOMPARE(user.seen.size(), 1);
    }

    void thePointerLockAskedForOnAClickIsAskedAbout_data()
    {
        // The engine here refuses to share the screen before asking (Qt 6.4 on X11): that has no test.
        QTest::addColumn<bool>("allow");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void thePointerLockAskedForOnAClickIsAskedAbout()
    {
        QFETCH(bool, allow);
        m_page->server->setPage("/lock",
            "<html><head><title>asking</title></head><body>"
            "<div id=\"all\" style=\"position:fixed;inset:0\"></div><script>"
            "document.onpointerlockchange = function () {"
            "  if (document.pointerLockElement) { document.title = 'granted'; document.exitPointerLock(); } "
            "};"
            "document.onpointerlockerror = function () { document.title = 'denied'; };"
            "document.getElementById('all').onclick = function () {"
            "  document.title = 'clicked'; document.body.requestPointerLock(); };"
            "</script></body></html>");
        // The question took the window system's focus, which a bare X server gives back to no window.
        QuestionUser user(m_page->window.get(), [&](QMessageBox *question, int) {
            question->button(allow ? QMessageBox::Yes : QMessageBox::No)->click();
            m_page->window->activateWindow();
        });
        m_page->engine->navigate(m_page->server->url("/lock").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("asking"), LoadTimeoutMs);
        // The pointer is locked only for the active window's focused page.
        m_page->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page->window.get()));
        m_page->engine->setFocus();
        QVERIFY(clickInPageUntil(m_page->engine->widget(),
            [&] { return m_page->engine->locationName() != QLatin1String("asking"); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(),
            allow ? QStringLiteral("granted") : QStringLiteral("denied"), LoadTimeoutMs);
        QCOMPARE(user.seen.size(), 1);
        QVERIFY2(user.seen.at(0).text.contains(
                     QStringLiteral("127.0.0.1 asks to take over and hide the mouse pointer")),
            qPrintable(user.seen.at(0).text));
    }

    void requestsThatComeTogetherAreAskedOneAfterTheOther()
    {
        m_page->server->setPage("/both",
            "<html><head><title>asking</title></head><body><script>"
            "var answers = [];"
            "function done(answer) { answers.push(answer); if (answers.length === 2)"
            "  document.title = answers.sort().join(' '); }"
            "Notification.requestPermission().then(function (p) { done('notifications ' + p); });"
            "navigator.mediaDevices.getUserMedia({video: true}).then(function () { done('camera granted'); },"
            "  function (e) { done(e.name === 'NotAllowedError' ? 'camera denied' : 'camera error ' + "
            "e.name); });"
            "</script></body></html>");
        QuestionUser user(m_page->window.get(), [](QMessageBox *question, int) {
            const bool notifications = question->text().contains(QStringLiteral("notifications"));
            question->button(notifications ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        m_page->engine->navigate(m_page->server->url("/both").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(),
            QStringLiteral("camera denied notifications granted"), LoadTimeoutMs);
        QCOMPARE(user.seen.size(), 2);
    }

    void aQuestionClosedWithTheWindowOrThePageIsNoAnswerToHold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the window is closed") << "close";
        QTest::newRow("the window is deleted without a close") << "delete";
        QTest::newRow("the user goes to another page") << "leave";
    }

    void aQuestionClosedWithTheWindowOrThePageIsNoAnswerToHold()
    {
        // The window sits in a frame as in the program.
        QFETCH(QString, how);
        m_page->server->setPage("/ask", askingPage(AskForLocation));
        const QString address = m_page->server->url("/ask").toString();
        const QString away = m_page->server->url("/page/away").toString();
        QMdiArea frame;
        frame.resize(800, 600);
        QMdiSubWindow *subWindow = frame.addSubWindow(m_page->window.release());
        subWindow->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QMdiSubWindow> window(subWindow);
        frame.show();
        const QPointer<QtWebEngine> engine(m_page->engine);
        QPointer<QMessageBox> shown;
        QuestionUser user(window->widget(), [&](QMessageBox *question, int) {
            shown = question;
            if (how == QLatin1String("close"))
                window->close();
            else if (how == QLatin1String("delete"))
                window->deleteLater();
            else
                engine->navigate(away);
        });
        engine->navigate(address);
        if (how == QLatin1String("leave")) {
            QTRY_COMPARE_WITH_TIMEOUT(engine->locationName(), QStringLiteral("away"), LoadTimeoutMs);
            // The page runs until the next one replaces it, so it may ask once more in the meantime: whatever
            // it asked goes with it.
            QTRY_VERIFY(!shown);
            QVERIFY(!user.seen.isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!window, LoadTimeoutMs);
            QVERIFY(!shown);
            QCOMPARE(user.seen.size(), 1);
        }

        // The site is asked again, and the next answer holds.
        OtherWindow other;
        QuestionUser otherUser(other.window.get(), pressing(QMessageBox::No));
        other.engine->navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(other.engine->locationName(), QStringLiteral("denied 2"), LoadTimeoutMs);
        QCOMPARE(otherUser.seen.size(), 1);
    }

    void notificationsOfAllowedSitesReachTheDesktop()
    {
        const std::unique_ptr<FakeDesktop> desktop = desktopWithNotifications();
        QVERIFY(desktop);
        FakeNotificationService &service = desktop->service;

        // The page shows a notification once allowed to; a click on it says so and closes it, and a
        // notification closed on the desktop is reported.
        m_page->server->setPage("/notify",
            "<html><head><title>asking</title></head><body><script>"
            "var events = [];"
            "function note(event) { events.push(event); document.title = events.join(', '); }"
            "function show(title, body) {"
            "  var n = new Notification(title, {body: body});"
            "  n.onshow = function () { note('shown ' + title); };"
            "  n.onclick = function () { note('clicked ' + title); n.close(); };"
            "  n.onclose = function () { note('closed ' + title); };"
            "}"
            "Notification.requestPermission().then(function (p) {"
            "  note(p); show('Tea time', 'The kettle & <b>pot</b>'); });"
            "</script></body></html>");
        QuestionUser user(m_page->window.get(), pressing(QMessageBox::Yes));
        m_page->engine->navigate(m_page->server->url("/notify").toString());
        QTRY_COMPARE_WITH_TIMEOUT(service.shown.size(), 1, LoadTimeoutMs);
        QCOMPARE(service.shown.at(0).appName, QStringLiteral("Tarnwick"));
        QCOMPARE(service.shown.at(0).summary, QStringLiteral("Tea time"));
        // The service reads markup: the page's text is escaped.
        QCOMPARE(
            service.shown.at(0).body, QStringLiteral("The kettle &amp; &lt;b&gt;pot&lt;/b&gt;\n127.0.0.1"));
        QVERIFY(service.shown.at(0).actions.contains(QStringLiteral("default")));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_page->engine->locationName(), QStringLiteral("granted, shown Tea time"), LoadTimeoutMs);

        emit service.ActionInvoked(1, QStringLiteral("default"));
        QTRY_COMPARE_WITH_TIMEOUT(service.closed, QList<uint> {1}, LoadTimeoutMs);
        QVERIFY(m_page->engine->locationName().startsWith(
            QStringLiteral("granted, shown Tea time, clicked Tea time")));
    }

    void aNotificationClosedOnTheDesktopIsReportedAndNoServiceIsNoError()
    {
        const std::unique_ptr<FakeDesktop> desktop = desktopWithNotifications();
        QVERIFY(desktop);
        FakeNotificationService &service = desktop->service;
        m_page->server->setPage("/notify",
            "<html><head><title>asking</title></head><body><script>"
            "var events = [];"
            "function note(event) { events.push(event); document.title = events.join(', '); }"
            "function show(title) {"
            "  var n = new Notification(title);"
            "  n.onclose = function () { note('closed ' + title); };"
            "}"
            "Notification.requestPermission().then(function (p) { note(p); show('first'); });"
            "document.body.onclick = function () { show('second'); note('clicked'); };"
            "</script><div style=\"position:fixed;inset:0\"></div></body></html>");
        QuestionUser user(m_page->window.get(), pressing(QMessageBox::Yes));
        m_page->engine->navigate(m_page->server->url("/notify").toString());
        QTRY_COMPARE_WITH_TIMEOUT(service.shown.size(), 1, LoadTimeoutMs);
        emit service.NotificationClosed(1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_page->engine->locationName(), QStringLiteral("granted, closed first"), LoadTimeoutMs);

        // With the service gone the next notification goes nowhere, and the page and the window go on.
        desktop->stop();
        QVERIFY(clickInPageUntil(m_page->engine->widget(),
            [&] { return m_page->engine->locationName().endsWith(QStringLiteral("clicked")); }));
        m_page->engine->navigate(m_page->server->url("/page/after").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("after"), LoadTimeoutMs);
        QCOMPARE(service.shown.size(), 1);
    }

private:
    // A notification service on the test's own session bus, which the page's notifications go to.
    std::unique_ptr<FakeDesktop> desktopWithNotifications()
    {
        if (!startSessionBus())
            return nullptr;
        auto desktop = std::make_unique<FakeDesktop>(m_busAddress);
        if (!desktop->start())
            return nullptr;
        DesktopNotifications::presentFor(m_page->profile.get(),
            [this] { return QDBusConnection::connectToBus(m_busAddress, QStringLiteral("browser")); });
        return desktop;
    }

    // A session bus of the test's own, started once.
    bool startSessionBus()
    {
        if (!m_busAddress.isEmpty())
            return true;
        const QString config = m_busDirectory.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(BareSessionBus) != BareSessionBus.size())
            return false;
        file.close();
        m_bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                QStringLiteral("--nofork")});
        if (!m_bus.waitForStarted())
            return false;
        while (!m_bus.canReadLine()) {
            if (!m_bus.waitForReadyRead(10000))
                return false;
        }
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        return !m_busAddress.isEmpty();
    }

    std::unique_ptr<EnginePage> m_page;
    QTemporaryDir m_busDirectory;
    QProcess m_bus;
    QString m_busAddress;
};

int main(int argc, char **argv)
{
    // A camera and a microphone that the engine makes up, on every machine the tests run on.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --use-fake-device-for-media-stream";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    TestPagePermissions test;
    return runEngineTest(argc, argv, &test);
}

#include "tst_pagepermissions.moc"
