// The page's alert(), confirm() and prompt() on the real engine: answers reach the page, the second dialog
// of a site offers to stop them, and a page that opens dialog after dialog never keeps the user from going
// elsewhere.

#include "components/engine/qtwebengine.h"
#include "components/pages/pagedialogs.h"
#include "core/apperror.h"
#include "enginepage.h"
#include "pagedialoguser.h"
#include "realenginefactory.h"
#include "testserver.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// Upper bound for each wait on the real engine; the QTRY waits return as soon as their condition
// holds.
constexpr int LoadTimeoutMs = 30000;

// Every page is titled "start", and the body comes before the script. For example
// pageWithScript("x") gives
// "<html><head><title>start</title></head><body><script>x</script></body></html>".
QByteArray pageWithScript(const QByteArray &script, const QByteArray &body = {})
{
    return "<html><head><title>start</title></head><body>" + body + "<script>" + script
        + "</script></body></html>";
}

// An image the server holds back: the page it is on keeps loading until the test lets it go.
const QByteArray StalledImage = "<img src=\"/slow\">";

// A page that opens one alert after another, numbered, and says in its title how far it got.
const QByteArray AlertLoop = "var n = 0;"
                             "function next() {"
                             "  n++; document.title = 'alert ' + n; alert('alert ' + n);"
                             "  if (n < LIMIT) setTimeout(next, 0); else document.title = 'done ' + n;"
                             "}"
                             "setTimeout(next, 0);";

QByteArray alertLoop(int limit, const QByteArray &body = {})
{
    // Replaces LIMIT with the count. For a count of 6 the page shows "alert 1" to "alert 6",
    // yielding through setTimeout between them, then sets the title "done 6".
    return pageWithScript(QByteArray(AlertLoop).replace("LIMIT", QByteArray::number(limit)), body);
}

void checkStop(QDialog *dialog)
{
    // Uses the checkbox without a check: call it only on a dialog that offers to stop.
    dialog->findChild<QCheckBox *>(QStringLiteral("stopPageDialogs"))->setChecked(true);
}

} // namespace

class TestPageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a fresh page, server, window and engine, so counts of dialogs never carry
        // over between tests.
        m_page = std::make_unique<EnginePage>();
        QVERIFY(m_page->start());
    }

    // Destroys the page and everything it owns after each test. A test that released the window
    // has already replaced it.
    void cleanup() { m_page.reset(); }

    void theSecondDialogOffersToStopTheSitesDialogs()
    {
        m_page->server->setPage("/loop", alertLoop(6));
        // Dialog numbers start at 1; the second is answered with the stop box checked.
        DialogUser user(m_page->window.get(), [](QDialog *dialog, int number) {
            if (number == 2)
                checkStop(dialog);
            press(dialog, QDialogButtonBox::Ok);
        });
        m_page->engine->navigate(m_page->server->url("/loop").toString());
        // The page goes on to its end at once, without a third dialog.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("done 6"), LoadTimeoutMs);
        QCOMPARE(user.seen.size(), 2);
        QCOMPARE(user.seen.at(0).message, QStringLiteral("alert 1"));
        QVERIFY(!user.seen.at(0).offersStop);
        QCOMPARE(user.seen.at(1).message, QStringLiteral("alert 2"));
        // The offer to stop first appears with the second dialog.
        QVERIFY(user.seen.at(1).offersStop);
    }

    void answersReachThePage()
    {
        // OK on confirm gives true, the prompt's default "given" plus " typed" gives "given
        // typed", and Cancel on the third gives false: "true/given typed/false".
        m_page->server->setPage("/ask",
            pageWithScript("setTimeout(function () {"
                           "  var c = confirm('sure?');"
                           "  var p = prompt('name?', 'given');"
                           "  var q = confirm('again?');"
                           "  document.title = c + '/' + p + '/' + q;"
                           "}, 0);"));
        DialogUser user(m_page->window.get(), [](QDialog *dialog, int number) {
            // Only a prompt has the line edit; for the two confirms this does nothing.
            if (auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("promptText")))
                typed->setText(typed->text() + QStringLiteral(" typed"));
            press(dialog, number == 3 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        });
        m_page->engine->navigate(m_page->server->url("/ask").toString());
        QTRY_COMPARE_WITH_TIMEOUT(
            m_page->engine->locationName(), QStringLiteral("true/given typed/false"), LoadTimeoutMs);
        QCOMPARE(user.seen.size(), 3);
        // The third dialog offers to stop as well: the offer stays from the second dialog on.
        QVERIFY(user.seen.at(2).offersStop);
    }

    void anEndlessRunOfDialogsNeverKeepsTheUserFromLeaving_data()
    {
        QTest::addColumn<int>("dialogsAnswered");
        QTest::addColumn<bool>("stillLoading"); // the page being left has not finished loading
        QTest::newRow("leaving from the first dialog") << 0 << false;
        QTest::newRow("leaving after answering some") << 3 << false;
        QTest::newRow("leaving a page that still loads") << 2 << true;
    }

    void anEndlessRunOfDialogsNeverKeepsTheUserFromLeaving()
    {
        QFETCH(int, dialogsAnswered);
        QFETCH(bool, stillLoading);
        // A million alerts never end within the test. With stillLoading, the image held by the
        // server also keeps the page loading.
        m_page->server->setPage("/endless", alertLoop(1000000, stillLoading ? StalledImage : QByteArray()));
        const QString away = m_page->server->url("/page/away").toString();
        {
            // The user answers some dialogs, then types another address while a dialog is open.
            DialogUser user(m_page->window.get(), [&](QDialog *dialog, int number) {
                // Answers the first dialogsAnswered dialogs, then navigates away from inside the
                // callback while the next dialog is still open.
                if (number <= dialogsAnswered)
                    press(dialog, QDialogButtonBox::Ok);
                else
                    m_page->engine->navigate(away);
            });
            m_page->engine->navigate(m_page->server->url("/endless").toString());
            if (stillLoading)
                QVERIFY(m_page->server->waitForRequest("/slow", LoadTimeoutMs));
            QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("away"), LoadTimeoutMs);
            QTRY_VERIFY(!m_page->engine->busy());
            // The dialogs answered plus the one open at the navigation: no dialog of the old page
            // comes after the user leaves.
            QCOMPARE(user.seen.size(), dialogsAnswered + 1);
            // Every page dialog is hidden once the user has left.
            for (QDialog *dialog : m_page->window->findChildren<QDialog *>(QStringLiteral("pageDialog")))
                QVERIFY(!dialog->isVisible());
        }

        // The next page's dialogs are counted afresh.
        m_page->server->setPage("/one", alertLoop(1));
        // The first user was scoped to the block above, so only this one answers the new page's
        // dialog.
        DialogUser next(
            m_page->window.get(), [](QDialog *dialog, int) { press(dialog, QDialogButtonBox::Ok); });
        m_page->engine->navigate(m_page->server->url("/one").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("done 1"), LoadTimeoutMs);
        QCOMPARE(next.seen.size(), 1);
        // The new page's first dialog offers no stop, so the count started again for it.
        QVERIFY(!next.seen.at(0).offersStop);
    }

    void closingTheWindowDuringADialogTakesTheDialogAlong_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("the window is closed") << true;
        QTest::newRow("the window is deleted without a close") << false;
    }

    void closingTheWindowDuringADialogTakesTheDialogAlong()
    {
        // The window sits in a frame as in the program, and goes while the page waits in its alert.
        QFETCH(bool, closeFirst);
        QMdiArea frame;
        frame.resize(800, 600);
        // The window leaves m_page's ownership for the subwindow's. With WA_DeleteOnClose, a close
        // also deletes it.
        QMdiSubWindow *subWindow = frame.addSubWindow(m_page->window.release());
        subWindow->setAttribute(Qt::WA_DeleteOnClose);
        // The QPointer becomes null once the subwindow is deleted, which is what the wait below
        // checks.
        const QPointer<QMdiSubWindow> window(subWindow);
        frame.show();
        m_page->server->setPage("/alert", alertLoop(1));
        QPointer<QDialog> shown;
        // Closes or deletes the window while its alert is open and the page waits inside alert().
        DialogUser user(window->widget(), [&](QDialog *dialog, int) {
            shown = dialog;
            if (closeFirst)
                window->close();
            else
                window->deleteLater();
        });
        m_page->engine->navigate(m_page->server->url("/alert").toString());

        // The dialog must go with the window, so the pointer to it is null as well.
        QTRY_VERIFY_WITH_TIMEOUT(!window, LoadTimeoutMs);
        QVERIFY(!shown);
        QCOMPARE(user.seen.size(), 1);
        // The engine goes on serving the next page.
        m_page->window = std::make_unique<QWidget>();
        m_page->engine = new QtWebEngine(m_page->profile.get(), EngineSettings {}, m_page->window.get());
        m_page->engine->navigate(m_page->server->url("/page/after").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("after"), LoadTimeoutMs);
    }

    void aPageThatAsksBeforeItIsLeftAsksAtEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("alertFirst"); // the page showed an alert before the user left
        QTest::newRow("typed address") << "address" << false;
        QTest::newRow("typed address after an alert") << "address" << true;
        QTest::newRow("back") << "back" << false;
        QTest::newRow("refresh after an alert") << "refresh" << true;
        QTest::newRow("home") << "home" << false;
    }

    void aPageThatAsksBeforeItIsLeftAsksAtEveryWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, alertFirst);
        // Leaves the form showing after "before", with one alert answered first when alertFirst is
        // set.
        QVERIFY(openForm(alertFirst));
        const QString form = m_page->engine->locationURL();

        QStringList leaveTitles;
        // Leave questions are told apart by their title. With one, two and three recorded, the
        // answers are Cancel, Cancel and OK; any other dialog, such as the alert, gets OK.
        DialogUser user(m_page->window.get(), [&](QDialog *dialog, int) {
            const bool leaveQuestion = dialog->windowTitle().startsWith(QStringLiteral("Leave"));
            if (leaveQuestion)
                leaveTitles.append(dialog->windowTitle());
            press(dialog,
                leaveQuestion && leaveTitles.size() < 3 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        });
        // The click gives the page the user's input that its leave question needs.
        QVERIFY(clickInPageUntil(
            m_page->engine->widget(), [&] { return m_page->engine->locationName().startsWith("typed"); }));
        // With alertFirst the first click showed one alert, so every later count is offset by one.
        const int alerts = alertFirst ? 1 : 0;
        QCOMPARE(user.seen.size(), alerts);

        const auto leave = [&] {
            if (way == QLatin1String("address"))
                m_page->engine->navigate(m_page->server->url("/page/away").toString());
            else if (way == QLatin1String("back"))
                m_page->engine->goBack();
            else if (way == QLatin1String("refresh"))
                m_page->engine->refresh();
            else
                m_page->engine->goHome();
        };
        // Stay, twice: the page stays where it was, takes the user's input, and the next try asks again.
        QString shown = m_page->engine->locationName();
        // Each stay leaves the address and title unchanged. A further click must still bump "typed
        // n", showing that the page still takes input.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            leave();
            QTRY_COMPARE_WITH_TIMEOUT(user.seen.size(), alerts + attempt, LoadTimeoutMs);
            QCOMPARE(m_page->engine->locationURL(), form);
            QCOMPARE(m_page->engine->locationName(), shown);
            QVERIFY(clickInPageUntil(
                m_page->engine->widget(), [&] { return m_page->engine->locationName() != shown; }));
            shown = m_page->engine->locationName();
            QVERIFY2(shown.startsWith(QStringLiteral("typed")), qPrintable(shown));
        }
        // Leave: the page goes.
        leave();
        QTRY_COMPARE_WITH_TIMEOUT(user.seen.size(), alerts + 3, LoadTimeoutMs);
        // Expected title per way out: refresh reloads the form, titled "start", and home shows
        // "Home".
        const QString after = way == QLatin1String("address") ? QStringLiteral("away")
            : way == QLatin1String("back")                    ? QStringLiteral("before")
            : way == QLatin1String("refresh")                 ? QStringLiteral("start")
                                                              : QStringLiteral("Home");
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), after, LoadTimeoutMs);
        QCOMPARE(leaveTitles.size(), 3);
        // The question's title names the page's host.
        QCOMPARE(leaveTitles.last(), QStringLiteral("Leave the page at 127.0.0.1?"));
    }

    void aPageThatAsksBeforeItIsLeftAsksBeforeItIsClosed()
    {
        QVERIFY(openForm(false));
        int leaveQuestions = 0;
        DialogUser user(m_page->window.get(), [&](QDialog *dialog, int) {
            // Each dialog here must be the leave question, with the host in its title.
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Leave the page at 127.0.0.1?"));
            // Return, the first time: what the user typed is not lost to one key.
            if (++leaveQuestions == 1)
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            else
                press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(clickInPageUntil(
            m_page->engine->widget(), [&] { return m_page->engine->locationName().startsWith("typed"); }));

        // Stayed: the page stays as the user left it, and takes more input.
        const QString typed = m_page->engine->locationName();
        // The question is answered inside the call, so the refusal is returned at once. The Return
        // key left the user on the page.
        QVERIFY(!m_page->engine->pageAgreesToClose());
        QCOMPARE(user.seen.size(), 1);
        QCOMPARE(m_page->engine->locationName(), typed);
        QVERIFY(clickInPageUntil(
            m_page->engine->widget(), [&] { return m_page->engine->locationName() != typed; }));
        // Leave.
        QVERIFY(m_page->engine->pageAgreesToClose());
        QCOMPARE(user.seen.size(), 2);
    }

    void aPageWithNothingToAskIsClosedWithoutAQuestion_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("click"); // the user clicks into the page first
        QTest::newRow("no leave question") << QByteArray("document.body.onclick = function () {"
                                                         "  document.title = 'clicked'; };")
                                           << true;
        // A page may ask only once the user has been at work in it.
        QTest::newRow("a leave question, the page untouched")
            << QByteArray("onbeforeunload = function (e) { e.preventDefault(); e.returnValue = ''; };")
            << false;
        // The title says that the script is under way: asked any sooner, the page would still answer.
        QTest::newRow("a script that never yields")
            << QByteArray("onbeforeunload = function (e) { e.preventDefault(); e.returnValue = ''; };"
                          "document.body.onclick = function () {"
                          "  setTimeout(function () { document.title = 'clicked'; for (;;) {} }, 0); };")
            << true;
    }

    // With this limit set, a page stuck in a loop that never yields is let go without a question.
    void aPageWithNothingToAskIsClosedWithoutAQuestion()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, click);
        m_page->engine->setRunawayTimeLimit(1000);
        m_page->server->setPage(
            "/page", pageWithScript(script, "<div style=\"position:fixed;inset:0\"></div>"));
        m_page->engine->navigate(m_page->server->url("/page").toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->engine->locationName(), QStringLiteral("start"), LoadTimeoutMs);
        QTRY_VERIFY(!m_page->engine->busy());
        if (click) {
            QVERIFY(clickInPageUntil(
                m_page->engine->widget(), [&] { return m_page->engine->locationName() == "clicked"; }));
        }
        // A question would be cancelled, which refuses the close, so true together with zero
        // dialogs means no question was asked.
        DialogUser user(
            m_page->window.get(), [](QDialog *dialog, int) { press(dialog, QDialogButtonBox::Cancel); });

        QVERIFY(m_page->engine->pageAgreesToClose());
        QCOMPARE(user.seen.size(), 0);
    }

    void anInvalidAddressIsRefusedAndNothingIsFetched()
    {
        try {
            // The space makes the address invalid; navigate() throws instead of loading.
            m_page->engine->navigate(QStringLiteral("http://exa mple.com/"));
            QFAIL("the address should be refused");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::InvalidProcedureCall);
        }
        // A refused address sets no location and sends no request.
        QVERIFY(m_page->engine->locationURL().isEmpty());
        QVERIFY(m_page->server->requestedPaths().isEmpty());
    }

private:
    // A page that asks before it is left, after a page to go back to. It asks only once the user has been at
    // work in it: a click of the user's (with an alert answered first, when `alertFirst`) shows in its title.
    bool openForm(bool alertFirst)
    {
        // With alertFirst, ALERT becomes an alert shown on the first click only, before the title
        // changes; otherwise it is removed.
        m_page->server->setPage("/form",
            pageWithScript("onbeforeunload = function (e) { e.preventDefault(); e.returnValue = ''; };"
                           "document.body.onclick = function () {"
                           "  ALERT document.title = 'typed ' + (++clicks);"
                           "};"
                           "var clicks = 0;",
                "<div style=\"position:fixed;inset:0\"></div>")
                .replace("ALERT", alertFirst ? "if (!clicks) alert('saved');" : ""));
        const auto shows = [this](const QString &title) {
            // qWaitFor processes events while it polls the title, up to LoadTimeoutMs.
            return QTest::qWaitFor([&] { return m_page->engine->locationName() == title; }, LoadTimeoutMs);
        };
        m_page->engine->navigate(m_page->server->url("/page/before").toString());
        if (!shows(QStringLiteral("before")))
            return false;
        m_page->engine->navigate(m_page->server->url("/form").toString());
        // Also waits for the engine to be idle, under qWaitFor's default timeout, so that clicks
        // reach a loaded page.
        return shows(QStringLiteral("start")) && QTest::qWaitFor([this] { return !m_page->engine->busy(); });
    }

    // Created fresh in init() for each test. The window test releases and replaces its window.
    std::unique_ptr<EnginePage> m_page;
};

TARNWICK_ENGINE_TEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
