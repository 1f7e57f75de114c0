// Windows that pages ask for, on the real engine: a link or script that wants a new tab or window opens in
// the browser's view and keeps its history; a script's window with features becomes a pop-up that talks to
// its opener and closes when it is done; nothing opens without the user's click.

#include "components/popupwindow.h"
#include "components/qtwebengine.h"
#include "core/apperror.h"
#include "pagedialoguser.h"
#include "realenginefactory.h"
#include "testserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineProfile>
#include <QWidget>
#include <memory>

namespace {

constexpr int LoadTimeoutMs = 30000;

// A page that counts the user's clicks in its title, then does `onClick` with the whole page as its target.
QByteArray clickablePage(const QByteArray &onClick, const QByteArray &script = {})
{
    return "<html><head><title>start</title></head><body>"
           "<div id=\"all\" style=\"position:fixed;inset:0\"></div><script>var clicks = 0;"
           "document.getElementById('all').onclick = function () {"
           "  document.title = 'clicked ' + (++clicks);"
        + onClick + "};" + script + "</script></body></html>";
}

} // namespace

class TestPageWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->start());
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_profile = std::make_unique<QWebEngineProfile>();
        m_engine = new QtWebEngine(m_profile.get(),
            EngineSettings {
                m_server->url("/page/Home").toString(), m_server->url("/page/Search").toString(), {}},
            m_window.get());
        m_engine->widget()->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset(); // the page and its pop-ups before their profile
        m_profile.reset();
        m_server.reset();
    }

    void aNewTabOrWindowOpensInTheViewAndKeepsTheHistory_data()
    {
        QTest::addColumn<QByteArray>("onClick");
        QTest::newRow("link with a target")
            << QByteArray("var a = document.createElement('a'); a.href = '/page/linked'; a.target = '_blank';"
                          "document.body.appendChild(a); a.click();");
        QTest::newRow("script window without features") << QByteArray("window.open('/page/linked');");
        QTest::newRow("script window named") << QByteArray("window.open('/page/linked', 'other');");
    }

    void aNewTabOrWindowOpensInTheViewAndKeepsTheHistory()
    {
        QFETCH(QByteArray, onClick);
        m_server->setPage("/opener", clickablePage(onClick));
        openPage("/page/first", "first");
        openPage("/opener", "start");

        QVERIFY(clickInPageUntil(m_engine->widget(), [&] { return clickedOnce(); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->locationName(), QStringLiteral("linked"), LoadTimeoutMs);
        QVERIFY(popups().isEmpty());
        // Back returns to the page that had the link, and once more to the one before.
        try {
            m_engine->goBack();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_engine->locationURL().endsWith(QStringLiteral("/opener")),
            qPrintable(m_engine->locationURL()), LoadTimeoutMs);
        QTRY_VERIFY(!m_engine->busy());
        m_engine->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->locationName(), QStringLiteral("first"), LoadTimeoutMs);
    }

    void aScriptWindowWithFeaturesIsAPopUpThatAnswersItsOpener()
    {
        // A log-in pop-up: it hands its answer to the page that opened it, and closes when that page is done.
        m_server->setPage("/opener",
            clickablePage("if (clicks === 1) login = window.open('/login', 'login', 'width=420,height=320');"
                          "else login.postMessage('done', '*');",
                "var login; onmessage = function (e) { document.title = 'got ' + e.data; };"));
        m_server->setPage("/login",
            "<html><head><title>Log in</title></head><body><script>"
            "window.opener.postMessage('token', '*');"
            "onmessage = function () { window.close(); };"
            "</script></body></html>");
        openPage("/opener", "start");

        QVERIFY(clickInPageUntil(m_engine->widget(), [&] { return clickedOnce(); }));
        QTRY_COMPARE_WITH_TIMEOUT(popups().size(), 1, LoadTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->locationName(), QStringLiteral("got token"), LoadTimeoutMs);
        const QPointer<QWidget> popup = popups().value(0);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Log in"), LoadTimeoutMs);
        const auto *address = popup->findChild<QLineEdit *>(QStringLiteral("popupAddress"));
        QCOMPARE(address->text(), m_server->url("/login").toString());
        QVERIFY(address->isReadOnly());
        QVERIFY(popup->isVisible());
        QVERIFY(popup->width() >= 420);
        // The page stays where it was.
        QVERIFY(m_engine->locationURL().endsWith(QStringLiteral("/opener")));

        // Another click, and the page tells its pop-up that it is done.
        QVERIFY(clickInPageUntil(
            m_engine->widget(), [&] { return m_engine->locationName().startsWith("clicked"); }));
        QTRY_VERIFY_WITH_TIMEOUT(!popup, LoadTimeoutMs);
    }

    void aWindowOpenedWithoutAClickOpensNothing()
    {
        m_server->setPage("/pushy",
            "<html><head><title>start</title></head><body><script>"
            "var tab = window.open('/page/elsewhere');"
            "var dialog = window.open('/page/dialog', 'd', 'width=300,height=200');"
            "document.title = 'opened';"
            "</script></body></html>");
        openPage("/pushy", "opened");
        // Given the time to go wrong, the page is still there and nothing else was fetched.
        m_engine->navigate(m_server->url("/page/after").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->locationName(), QStringLiteral("after"), 5000);
        QVERIFY(!m_server->requestedPaths().contains("/page/elsewhere"));
        QVERIFY(!m_server->requestedPaths().contains("/page/dialog"));
        QVERIFY(popups().isEmpty());
    }

    void aLinkUnderTheMouseShowsItsAddressInTheCorner()
    {
        const QString target = m_server->url("/page/target").toString();
        QString withPassword = target;
        withPassword.replace(QStringLiteral("//"), QStringLiteral("//joe:secret@"));
        m_server->setPage("/links",
            "<html><head><title>links</title></head><body style=\"margin:0\">"
            "<a href=\""
                + withPassword.toUtf8()
                + "\" style=\"display:block;height:200px\">the link</a><p>no link here</p></body></html>");
        openPage("/links", "links");
        QWidget *view = m_engine->widget();
        const auto *label = view->findChild<QLabel *>(QStringLiteral("hoveredLink"));
        QVERIFY(label);
        QVERIFY(!label->isVisible());

        QVERIFY(moveInPageUntil(view, QPoint(30, 100), [&] { return label->isVisible(); }));
        // Without the password in the link.
        QCOMPARE(label->text(), QString(target).replace(QStringLiteral("//"), QStringLiteral("//joe@")));
        QCOMPARE(label->geometry().bottomLeft(), QPoint(0, view->height() - 1));
        QVERIFY(moveInPageUntil(view, QPoint(30, 400), [&] { return !label->isVisible(); }));
    }

private:
    void openPage(const QString &path, const QString &title)
    {
        m_engine->navigate(m_server->url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->locationName(), title, LoadTimeoutMs);
        QTRY_VERIFY(!m_engine->busy());
    }

    // The page took the user's first click: its title counts the clicks, and may have moved on since.
    bool clickedOnce() const { return m_engine->locationName() != QLatin1String("start"); }

    QList<QWidget *> popups() const
    {
        QList<QWidget *> shown;
        for (QWidget *popup : m_window->findChildren<QWidget *>(QStringLiteral("popupWindow"))) {
            if (popup->isVisible())
                shown.append(popup);
        }
        return shown;
    }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWebEngineProfile> m_profile;
    QtWebEngine *m_engine = nullptr;
};

TARNWICK_ENGINE_TEST_MAIN(TestPageWindows)
#include "tst_pagewindows.moc"
