// Windows that pages ask for, on the real engine: a link or script that wants a new tab or window opens in
// the browser's view and keeps its history; a script's window with features becomes a pop-up that talks to
// its opener, asks for its site's password and closes when it is done; nothing opens without the user's
// click. The context menu's new tab or window opens in the view too.

#include "components/engine/popupwindow.h"
#include "components/engine/qtwebengine.h"
#include "core/apperror.h"
#include "enginepage.h"
#include "pagedialoguser.h"
#include "realenginefactory.h"
#include "testserver.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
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
        m_page = std::make_unique<EnginePage>();
        QVERIFY(m_page->start());
    }

    void cleanup() { m_page.reset(); }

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
        m_page->server->setPage("/opener", clickablePage(onClick));
        openPage("/page/first", "first");
        openPage("/opener", "start");

        QVERIFY(clickInPageUntil(m_page->engine->widget(), [&] { return clickedOnce(); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("linked"), LoadTimeoutMs);
        QVERIFY(popups().isEmpty());
        // Back returns to the page that had the link, and once more to the one before.
        try {
            m_page->engine->goBack();
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.description()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_page->engine->locationURL().endsWith(QStringLiteral("/opener")),
            qPrintable(m_page->engine->locationURL()), LoadTimeoutMs);
        QTRY_VERIFY(!m_page->engine->busy());
        m_page->engine->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("first"), LoadTimeoutMs);
    }

    void aScriptWindowWithFeaturesIsAPopUpThatAnswersItsOpener()
    {
        // A log-in pop-up: it hands its answer to the page that opened it, and closes when that page is done.
        m_page->server->setPage("/opener",
            clickablePage("if (clicks === 1) login = window.open('/login', 'login', 'width=420,height=320');"
                          "else login.postMessage('done', '*');",
                "var login; onmessage = function (e) { document.title = 'got ' + e.data; };"));
        m_page->server->setPage("/login",
            "<html><head><title>Log in</title></head><body><script>"
            "window.opener.postMessage('token', '*');"
            "onmessage = function () { window.close(); };"
            "</script></body></html>");
        openPage("/opener", "start");

        QVERIFY(clickInPageUntil(m_page->engine->widget(), [&] { return clickedOnce(); }));
        QTRY_COMPARE_WITH_TIMEOUT(popups().size(), 1, LoadTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("got token"), LoadTimeoutMs);
        const QPointer<QWidget> popup = popups().value(0);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Log in"), LoadTimeoutMs);
        const auto *address = popup->findChild<QLineEdit *>(QStringLiteral("popupAddress"));
        QCOMPARE(address->text(), m_page->server->url("/login").toString());
        QVERIFY(address->isReadOnly());
        QVERIFY(popup->isVisible());
        QVERIFY(popup->width() >= 420);
        // The page stays where it was.
        QVERIFY(m_page->engine->locationURL().endsWith(QStringLiteral("/opener")));

        // Another click, and the page tells its pop-up that it is done.
        QVERIFY(clickInPageUntil(
            m_page->engine->widget(), [&] { return m_page->engine->locationName().startsWith("clicked"); }));
        QTRY_VERIFY_WITH_TIMEOUT(!popup, LoadTimeoutMs);
    }

    void aPopUpAsksForItsSitesPassword()
    {
        m_page->server->setPage(
            "/opener", clickablePage("window.open('/login/Shop', 'login', 'width=420,height=320');"));
        openPage("/opener", "start");
        // The user answers the log-in dialog once it shows: the page's load waits in it.
        int asked = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            auto *login = m_page->window->findChild<QDialog *>(QStringLiteral("loginDialog"));
            if (!login || !login->isVisible())
                return;
            ++asked;
            login->findChild<QLineEdit *>(QStringLiteral("loginUser"))->setText(TestServer::loginUser());
            login->findChild<QLineEdit *>(QStringLiteral("loginPassword"))
                ->setText(TestServer::loginPassword());
            login->accept();
        });
        user.start(20);

        QVERIFY(clickInPageUntil(m_page->engine->widget(), [&] { return clickedOnce(); }));
        QTRY_COMPARE_WITH_TIMEOUT(popups().size(), 1, LoadTimeoutMs);
        const QPointer<QWidget> popup = popups().value(0);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Welcome to Shop"), LoadTimeoutMs);
        QCOMPARE(asked, 1);
    }

    void aWindowOpenedWithoutAClickOpensNothing()
    {
        m_page->server->setPage("/pushy",
            "<html><head><title>start</title></head><body><script>"
            "var tab = window.open('/page/elsewhere');"
            "var dialog = window.open('/page/dialog', 'd', 'width=300,height=200');"
            "document.title = 'opened';"
            "</script></body></html>");
        openPage("/pushy", "opened");
        // Given the time to go wrong, the page is still there and nothing else was fetched.
        m_page->engine->navigate(m_page->server->url("/page/after").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("after"), 5000);
        QVERIFY(!m_page->server->requestedPaths().contains("/page/elsewhere"));
        QVERIFY(!m_page->server->requestedPaths().contains("/page/dialog"));
        QVERIFY(popups().isEmpty());
    }

    void aLinkUnderTheMouseShowsItsAddressInTheCorner()
    {
        const QString target = m_page->server->url("/page/target").toString();
        QString withPassword = target;
        withPassword.replace(QStringLiteral("//"), QStringLiteral("//joe:secret@"));
        m_page->server->setPage("/links",
            "<html><head><title>links</title></head><body style=\"margin:0\">"
            "<a href=\""
                + withPassword.toUtf8()
                + "\" style=\"display:block;height:200px\">the link</a><p>no link here</p></body></html>");
        openPage("/links", "links");
        QWidget *view = m_page->engine->widget();
        const auto *label = view->findChild<QLabel *>(QStringLiteral("hoveredLink"));
        QVERIFY(label);
        QVERIFY(!label->isVisible());

        QVERIFY(moveInPageUntil(view, QPoint(30, 100), [&] { return label->isVisible(); }));
        // Without the password in the link.
        QCOMPARE(label->text(), QString(target).replace(QStringLiteral("//"), QStringLiteral("//joe@")));
        QCOMPARE(label->geometry().bottomLeft(), QPoint(0, view->height() - 1));
        QVERIFY(moveInPageUntil(view, QPoint(30, 400), [&] { return !label->isVisible(); }));
    }

    void theLinkUnderTheMouseGoesWithThePage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("fetched");
        // A page elsewhere, held back by the server so that the old page still shows, and the same page under
        // another address (a script's history entry).
        QTest::newRow("navigation starts")
            << QStringLiteral("location.href = '/slow';") << QStringLiteral("/slow");
        QTest::newRow("address changes")
            << QStringLiteral("history.pushState({}, '', '/page/other');") << QString();
    }

    void theLinkUnderTheMouseGoesWithThePage()
    {
        QFETCH(QString, script);
        QFETCH(QString, fetched);
        m_page->server->setPage("/links",
            "<html><head><title>links</title></head><body style=\"margin:0\">"
            "<a href=\"/page/target\" style=\"display:block;height:200px\">the link</a></body></html>");
        openPage("/links", "links");
        auto *view = qobject_cast<QWebEngineView *>(m_page->engine->widget());
        QVERIFY(view);
        const auto *label = view->findChild<QLabel *>(QStringLiteral("hoveredLink"));
        QVERIFY(moveInPageUntil(view, QPoint(30, 100), [&] { return label->isVisible(); }));

        // The mouse stays on the link while the page changes.
        view->page()->runJavaScript(script);
        if (fetched.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(view->url().path() == QLatin1String("/page/other"), LoadTimeoutMs);
        else
            QVERIFY(m_page->server->waitForRequest(fetched, LoadTimeoutMs));
        QTRY_VERIFY2_WITH_TIMEOUT(!label->isVisible(), qPrintable(label->text()), 5000);
        m_page->server->releaseSlow();
    }

    void theContextMenusNewTabOrWindowOpensInTheView_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("new tab") << int(QWebEnginePage::OpenLinkInNewTab);
        QTest::newRow("new window") << int(QWebEnginePage::OpenLinkInNewWindow);
        QTest::newRow("new background tab") << int(QWebEnginePage::OpenLinkInNewBackgroundTab);
    }

    void theContextMenusNewTabOrWindowOpensInTheView()
    {
        QFETCH(int, action);
        m_page->server->setPage("/links",
            "<html><head><title>links</title></head><body style=\"margin:0\">"
            "<a href=\"/page/linked\" style=\"display:block;height:300px\">the link</a></body></html>");
        openPage("/page/first", "first");
        openPage("/links", "links");
        auto *view = qobject_cast<QWebEngineView *>(m_page->engine->widget());
        QVERIFY(view);

        // The user opens the link's context menu, as a person does until it shows.
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        const auto menuOnLink = [&] {
            const QWebEngineContextMenuRequest *request = view->lastContextMenuRequest();
            return request && request->linkUrl().path() == QLatin1String("/page/linked");
        };
        bool shown = false;
        for (int i = 0; i < 50 && !shown; ++i) {
            QTest::mouseClick(target, Qt::RightButton, {}, QPoint(30, 100));
            shown = QTest::qWaitFor(menuOnLink, 200);
        }
        QVERIFY(shown);
        for (QMenu *menu : view->findChildren<QMenu *>())
            menu->close();
        view->page()->triggerAction(QWebEnginePage::WebAction(action));

        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("linked"), LoadTimeoutMs);
        QVERIFY(popups().isEmpty());
        m_page->engine->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("links"), LoadTimeoutMs);
    }

private:
    void openPage(const QString &path, const QString &title)
    {
        m_page->engine->navigate(m_page->server->url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), title, LoadTimeoutMs);
        QTRY_VERIFY(!m_page->engine->busy());
    }

    // The page took the user's first click: its title counts the clicks, and may have moved on since.
    bool clickedOnce() const { return m_page->engine->locationName() != QLatin1String("start"); }

    QList<QWidget *> popups() const
    {
        QList<QWidget *> shown;
        for (QWidget *popup : m_page->window->findChildren<QWidget *>(QStringLiteral("popupWindow"))) {
            if (popup->isVisible())
                shown.append(popup);
        }
        return shown;
    }

    std::unique_ptr<EnginePage> m_page;
};

TARNWICK_ENGINE_TEST_MAIN(TestPageWindows)
#include "tst_pagewindows.moc"
