/*
 * Checks how the browser window turns toolbar buttons and menu items into engine calls and view
 * changes. Each test starts a BrowserFixture, puts it into a known idle state with settle,
 * triggers one action and then reads the fake engine's recorded calls, the busy timer, the
 * progress bar, the caption, which view is visible and what the message log holds. outcome gathers
 * those readings into one list so that two windows can be compared. StopWatchingEngine and its
 * factory let one test look at the window at the moment Stop reaches the engine. The order start,
 * settle, trigger matters, because a freshly loaded window is still marked busy.
 */
#include "browserfixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <tuple>

namespace {

// What a command can leave behind apart from the engine calls.
// What a button leaves. InEmptyTextView: a button of the text view, pressed there with no document text.
enum class Effect { None, LinkPanelHidden, BrowserViewRestored, TextViewShown, InEmptyTextView, Stopped };

// Engine name that settle installs. A caption equal to it after Stop shows that the caption was
// copied from the engine and was not left over.
const QString QuietPage = QStringLiteral("Quiet page");

// The window as a command leaves it: engine calls, busy timer, progress, caption and which controls show.
QStringList outcome(const BrowserFixture &f)
{
    const WindowControls c = f.controls();
    // isVisibleTo asks about visibility relative to the browser window, so the answer holds even
    // when the window is not on screen.
    const auto shown
        = [&](QWidget *control) { return control->isVisibleTo(f.browser()) ? "shown" : "hidden"; };
    // The entries keep a fixed order, so comparing two lists shows which reading differs.
    return {QStringLiteral("calls: ") + f.engine()->calls.join(QLatin1Char(',')),
        QStringLiteral("timer: ") + (c.timer1->isActive() ? "on" : "off"),
        QStringLiteral("progress: %1").arg(c.tbrProgress->value()),
        QStringLiteral("caption: ") + f.browser()->windowTitle(),
        QStringLiteral("engine: ") + shown(f.engine()->widget()),
        QStringLiteral("text: ") + shown(f.textPane()->widget()),
        QStringLiteral("link panel: ") + shown(c.picLinksListContainer)};
}

// After the load: the engine idle on a page, the busy timer stopped, no calls recorded yet.
void settle(BrowserFixture &f)
{
    // Clearing the timer and progress gives a zero baseline. A later reading of timer on and
    // progress 90 can then only come from the triggered action.
    f.controls().timer1->stop();
    f.controls().tbrProgress->setValue(0);
    f.engine()->calls.clear();
    // Gives Stop a known page name to copy into the caption.
    f.engine()->name = QuietPage;
    // A marker caption that shows whether an action rewrote the title.
    f.browser()->setWindowTitle(QStringLiteral("Before"));
}

QAction *actionNamed(const BrowserFixture &f, const QString &name)
{
    // Searches every child of the browser by object name. A missing name ends the whole run
    // through qFatal instead of failing a single row.
    auto *action = f.browser()->findChild<QAction *>(name);
    if (!action)
        qFatal("no action %s", qPrintable(name));
    return action;
}

// An engine that notes the state of the window at the moment it is asked to stop.
class StopWatchingEngine : public FakeWebEngine
{
public:
    using FakeWebEngine::FakeWebEngine;
    // The hook runs before the base stop, so it sees the window exactly as the dispatcher leaves
    // it just before the engine is told to stop.
    void stop() override
    {
        if (onStop)
            onStop();
        FakeWebEngine::stop();
    }
    // Empty unless a test sets it, in which case stop skips the hook.
    std::function<void()> onStop;
};

class StopWatchingFactory : public FakeComponentFactory
{
public:
    // The new engine is stored both in the base engine member and in watched, so the test can
    // reach the subclass hook.
    WebEngine *createWebEngine(QWidget *window) override
    {
        watched = new StopWatchingEngine(window);
        engine = watched;
        return watched;
    }
    // QPointer turns null if the window deletes the engine, instead of dangling.
    QPointer<StopWatchingEngine> watched;
};

} // namespace

class TestDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyRunsItsAction_data();
    void everyKeyRunsItsAction();
    void keyMatchIgnoresLetterCase_data();
    void keyMatchIgnoresLetterCase();
    void stopStepsRunInOrderAndSetTheCaptionAtOnce();
    void failingEngineCallIsSilent_data();
    void failingEngineCallIsSilent();
    void routedMenuItemDoesWhatItsButtonDoes_data();
    void routedMenuItemDoesWhatItsButtonDoes();
    void homeAndRefreshFromTheMenuRestoreBrowserViewFirst_data();
    void homeAndRefreshFromTheMenuRestoreBrowserViewFirst();
    void favoritesListHidesTheLinkPanel_data();
    void favoritesListHidesTheLinkPanel();
    void animationClickRestoresBrowserViewWithoutDispatch();
};

// One row per toolbar key: the engine calls expected, the side effect and the single message
// expected, or an empty string for none.
void TestDispatcher::everyKeyRunsItsAction_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<QString>("message");

    const QStringList none;
    // Message expected when print or save runs in a text view that has no document text.
    const QString NoTextYet = QStringLiteral("You have not yet fetched HTML document or HTML document empty");
    QTest::newRow("back") << "tbrBack" << QStringList {"GoBack"} << Effect::None << "";
    QTest::newRow("forward") << "tbrForward" << QStringList {"GoForward"} << Effect::None << "";
    QTest::newRow("stop") << "tbrStop" << QStringList {"Stop"} << Effect::Stopped << "";
    QTest::newRow("refresh") << "tbrRefresh" << QStringList {"Refresh"} << Effect::None << "";
    QTest::newRow("home") << "tbrHome" << QStringList {"GoHome"} << Effect::None << "";
    QTest::newRow("search") << "tbrSearch" << QStringList {"GoSearch"} << Effect::None << "";
    // The favourites list makes no engine call. Its only trace is the hidden link panel.
    QTest::newRow("favourites list") << "tbrFavoritesList" << none << Effect::LinkPanelHidden << "";
    QTest::newRow("print desktop") << "tbrPrintDesktop" << none << Effect::None << "";
    QTest::newRow("capture desktop") << "tbrCapDesktop" << none << Effect::None << "";
    QTest::newRow("inbox") << "tbrInbox" << none << Effect::None << "";
    QTest::newRow("outbox") << "tbrOutbox" << none << Effect::None << "";
    QTest::newRow("contacts") << "tbrContacts" << none << Effect::None << "";
    QTest::newRow("display current document")
        << "tbrDisplayCurrHTMLDoc" << none << Effect::TextViewShown << "";
    // Listing links before any address is loaded only shows a message.
    QTest::newRow("list links") << "tbrListLinks" << none << Effect::None << "No URL/address yet";
    QTest::newRow("display link document")
        << "tbrDisplayLinkHTMLDoc" << none << Effect::None << "No listed links yet";
    QTest::newRow("print document") << "tbrPrintHTMLDoc" << none << Effect::InEmptyTextView << NoTextYet;
    QTest::newRow("save document") << "tbrSaveHTMLDoc" << none << Effect::InEmptyTextView << NoTextYet;
    QTest::newRow("restore web browser")
        << "tbrRestoreWebBrowser" << none << Effect::BrowserViewRestored << "";
}

void TestDispatcher::everyKeyRunsItsAction()
{
    QFETCH(QString, key);
    QFETCH(QStringList, engineCalls);
    QFETCH(Effect, effect);
    QFETCH(QString, message);

    BrowserFixture f;
    f.start();
    settle(f);
    // Restore needs the text view to be showing first, or there would be nothing to undo.
    if (effect == Effect::BrowserViewRestored)
        f.showTextView();
    // Shows the text view with empty text, so print and save take their no-document path.
    if (effect == Effect::InEmptyTextView)
        f.showTextView(QString());
    const WindowControls c = f.controls();

    // Buttons.item looks the button up by its key, the same way the dispatcher does.
    c.Buttons.item(key)->trigger();

    QCOMPARE(f.engine()->calls, engineCalls);
    // Only Stop clears the busy mark and rewrites the caption. Every other button leaves the timer
    // running, progress at 90 and the caption at "Before".
    if (effect == Effect::Stopped) {
        QVERIFY(!c.timer1->isActive());
        QCOMPARE(c.tbrProgress->value(), 0);
        QCOMPARE(f.browser()->windowTitle(), QuietPage);
    } else {
        QVERIFY(c.timer1->isActive());
        QCOMPARE(c.tbrProgress->value(), 90);
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("Before"));
    }
    // The link panel stays visible except in the favourites row.
    QCOMPARE(c.picLinksListContainer->isVisibleTo(f.browser()), effect != Effect::LinkPanelHidden);
    const bool inTextView = effect == Effect::TextViewShown || effect == Effect::InEmptyTextView;
    // The engine view and the text pane are exclusive: exactly one of them shows.
    QCOMPARE(f.engine()->widget()->isVisibleTo(f.browser()), !inTextView);
    QCOMPARE(f.textPane()->widget()->isVisibleTo(f.browser()), inTextView);
    // Restoring also empties the text, re-enables the Go menu and disables saving the document.
    if (effect == Effect::BrowserViewRestored) {
        QCOMPARE(f.textPane()->text(), QString());
        QVERIFY(c.menu("mnuGo")->menuAction()->isEnabled());
        QVERIFY(!c.item("mnuLinksSaveHTMLdoc")->isEnabled());
    }
    // untrapped must stay empty, meaning no error escaped the dispatcher.
    QCOMPARE(f.components.messageLog.shown, message.isEmpty() ? QStringList() : QStringList {message});
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestDispatcher::keyMatchIgnoresLetterCase_data()
{
    // A QVariant column lets an invalid variant stand for a button that has no Key property at
    // all.
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QStringList>("engineCalls");

    QTest::newRow("lower case") << QVariant("tbrhome") << QStringList {"GoHome"};
    QTest::newRow("upper case") << QVariant("TBRHOME") << QStringList {"GoHome"};
    QTest::newRow("mixed case") << QVariant("tBrStOp") << QStringList {"Stop"};
    // The key has "tbrHome" as its prefix, so an empty call list shows the match is on the whole
    // key and not a prefix.
    QTest::newRow("unknown key") << QVariant("tbrHomepage") << QStringList();
    QTest::newRow("no key, as a separator") << QVariant() << QStringList();
}

void TestDispatcher::keyMatchIgnoresLetterCase()
{
    QFETCH(QVariant, key);
    QFETCH(QStringList, engineCalls);

    BrowserFixture f;
    f.start();
    settle(f);
    // A bare action added to WebToolbar goes through the same dispatch as the real buttons.
    QAction button;
    // Without a valid key the property is never set, like a separator.
    if (key.isValid())
        button.setProperty("Key", key);

    f.controls().WebToolbar->addAction(&button);
    button.trigger();

    QCOMPARE(f.engine()->calls, engineCalls);
    // Every button marks the window busy before its key is read; only Stop ends that.
    QCOMPARE(f.controls().timer1->isActive(), !engineCalls.contains("Stop"));
}

void TestDispatcher::stopStepsRunInOrderAndSetTheCaptionAtOnce()
{
    // Built directly instead of through BrowserFixture, because the engine must be a
    // StopWatchingEngine.
    StopWatchingFactory components;
    FrameWindow frame(components, [] {});
    frame.load();
    frame.show();
    BrowserWindow *browser = frame.browserWindow();
    const WindowControls c(browser);
    // Confirms the load left the window busy, so Stop has something to end.
    QVERIFY(c.timer1->isActive());
    // A nonzero value makes the reset to 0 emit valueChanged, which the probe below catches.
    c.tbrProgress->setValue(55);
    components.watched->name = QuietPage;
    browser->setWindowTitle(QStringLiteral("Processing..."));

    QStringList atProgressZero;
    // Snapshot taken when progress reaches 0. The expected "timer on, not stopped" shows that
    // progress resets before the timer stops and before the engine is called.
    connect(c.tbrProgress, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 0)
            atProgressZero = {c.timer1->isActive() ? "timer on" : "timer off",
                components.watched->calls.contains("Stop") ? "stopped" : "not stopped"};
    });
    QStringList atEngineStop;
    // Snapshot taken as the engine is stopped. Progress 0, timer off and the old caption show the
    // order: progress, timer, engine, and the caption last.
    components.watched->onStop = [&] {
        atEngineStop = {QStringLiteral("progress %1").arg(c.tbrProgress->value()),
            c.timer1->isActive() ? "timer on" : "timer off", browser->windowTitle()};
    };

    c.item("mnuGoStop")->trigger();

    QCOMPARE(atProgressZero, (QStringList {"timer on", "not stopped"}));
    QCOMPARE(atEngineStop, (QStringList {"progress 0", "timer off", "Processing..."}));
    // The caption follows at once, without waiting for a timer tick.
    QCOMPARE(browser->windowTitle(), QuietPage);
    QVERIFY(!c.timer1->isActive());
}

void TestDispatcher::failingEngineCallIsSilent_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("call");

    // Each of the six pairs yields two rows, one for the button and one for its menu item, both
    // expecting the same engine call.
    for (const auto &[button, menuItem, call] : {
             std::tuple {"tbrBack", "mnuGoBack", "GoBack"},
             std::tuple {"tbrForward", "mnuGoForward", "GoForward"},
             std::tuple {"tbrStop", "mnuGoStop", "Stop"},
             std::tuple {"tbrRefresh", "mnuGoRefresh", "Refresh"},
             std::tuple {"tbrHome", "mnuGoHome", "GoHome"},
             std::tuple {"tbrSearch", "mnuFileSearch", "GoSearch"},
         }) {
        // The row name is the action's object name, which the test then looks up.
        QTest::newRow(button) << button << call;
        QTest::newRow(menuItem) << menuItem << call;
    }
}

void TestDispatcher::failingEngineCallIsSilent()
{
    QFETCH(QString, item);
    QFETCH(QString, call);

    BrowserFixture f;
    f.start();
    settle(f);
    // Names the call the fake engine is to fail. The test expects the call recorded once, with no
    // message shown and nothing untrapped.
    f.engine()->failingCall = call;
    const WindowControls c = f.controls();

    actionNamed(f, item)->trigger();

    QCOMPARE(f.engine()->calls, QStringList {call});
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    if (call == "Stop") {
        // Each step of Stop is skipped on its own: the caption is still written.
        QVERIFY(!c.timer1->isActive());
        QCOMPARE(c.tbrProgress->value(), 0);
        QCOMPARE(f.browser()->windowTitle(), QuietPage);
    } else {
        // The busy mark set before the call survives its failure.
        QVERIFY(c.timer1->isActive());
        QCOMPARE(c.tbrProgress->value(), 90);
    }
}

// Each menu item paired with the button whose dispatch it should reproduce.
void TestDispatcher::routedMenuItemDoesWhatItsButtonDoes_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("key");

    QTest::newRow("Go > Back") << "mnuGoBack"
                               << "tbrBack";
    QTest::newRow("Go > Forward") << "mnuGoForward"
                                  << "tbrForward";
    QTest::newRow("Go > Stop") << "mnuGoStop"
                               << "tbrStop";
    QTest::newRow("Go > Refresh") << "mnuGoRefresh"
                                  << "tbrRefresh";
    QTest::newRow("Go > Home") << "mnuGoHome"
                               << "tbrHome";
    QTest::newRow("File > Search") << "mnuFileSearch"
                                   << "tbrSearch";
    QTest::newRow("Mail > Inbox") << "mnuMailInbox"
                                  << "tbrInbox";
    QTest::newRow("Mail > Outbox") << "mnuMailOutbox"
                                   << "tbrOutbox";
    QTest::newRow("Mail > Contacts") << "mnuMailContacts"
                                     << "tbrContacts";
}

void TestDispatcher::routedMenuItemDoesWhatItsButtonDoes()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, key);

    // Two separate windows give the button and the menu item identical starting states.
    BrowserFixture byButton;
    byButton.start();
    settle(byButton);
    byButton.controls().Buttons.item(key)->trigger();
    // Read before the second window starts, so that no tick of the first one's busy timer comes between.
    const QStringList buttonOutcome = outcome(byButton);

    BrowserFixture byMenu;
    byMenu.start();
    settle(byMenu);
    actionNamed(byMenu, menuItem)->trigger();

    // Comparing the whole outcome covers calls, timer, progress, caption and views together.
    QCOMPARE(outcome(byMenu), buttonOutcome);
    // A direct check as well, since two outcomes could match while both are wrong.
    QCOMPARE(byMenu.controls().timer1->isActive(), key != "tbrStop");
}

void TestDispatcher::homeAndRefreshFromTheMenuRestoreBrowserViewFirst_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("call");

    QTest::newRow("Go > Home") << "mnuGoHome"
                               << "GoHome";
    QTest::newRow("Go > Refresh") << "mnuGoRefresh"
                                  << "Refresh";
}

void TestDispatcher::homeAndRefreshFromTheMenuRestoreBrowserViewFirst()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, call);

    BrowserFixture f;
    f.start();
    settle(f);
    // The text view must be showing so that the restore before the call can be seen.
    f.showTextView();

    actionNamed(f, menuItem)->trigger();

    QCOMPARE(f.engine()->calls, QStringList {call});
    QVERIFY(f.engine()->widget()->isVisibleTo(f.browser()));
    QVERIFY(!f.textPane()->widget()->isVisibleTo(f.browser()));
    // The text is cleared as part of the restore, not only hidden.
    QCOMPARE(f.textPane()->text(), QString());
    QVERIFY(f.controls().menu("mnuGo")->menuAction()->isEnabled());
    // The menu route still marks the window busy for these two calls.
    QVERIFY(f.controls().timer1->isActive());
}

void TestDispatcher::favoritesListHidesTheLinkPanel_data()
{
    QTest::addColumn<QString>("item");
    // The menu item does not mark the window busy and the toolbar button does, because every
    // button marks busy before its key is read.
    QTest::addColumn<bool>("marksBusy");

    QTest::newRow("File > Favorites list") << "mnuFileFavoritesList" << false;
    QTest::newRow("toolbar button") << "tbrFavoritesList" << true;
}

void TestDispatcher::favoritesListHidesTheLinkPanel()
{
    QFETCH(QString, item);
    QFETCH(bool, marksBusy);

    BrowserFixture f;
    f.start();
    settle(f);
    const WindowControls c = f.controls();
    QVERIFY(c.picLinksListContainer->isVisibleTo(f.browser()));

    actionNamed(f, item)->trigger();

    QVERIFY(!c.picLinksListContainer->isVisibleTo(f.browser()));
    // isVisible, not isVisibleTo: the combo box must really be on screen.
    QVERIFY(c.cboFavoritesList->isVisible());
    QCOMPARE(c.timer1->isActive(), marksBusy);
    QCOMPARE(c.tbrProgress->value(), marksBusy ? 90 : 0);
    QCOMPARE(f.engine()->calls, QStringList());
}

void TestDispatcher::animationClickRestoresBrowserViewWithoutDispatch()
{
    BrowserFixture f;
    f.start();
    settle(f);
    f.showTextView();
    const WindowControls c = f.controls();

    // The animation click restores the view directly. It is expected to leave the timer off,
    // progress at 0 and no engine calls, with none of the dispatcher's busy marking.
    c.picAnimation->click();

    QVERIFY(f.engine()->widget()->isVisibleTo(f.browser()));
    QVERIFY(!f.textPane()->widget()->isVisibleTo(f.browser()));
    QVERIFY(c.menu("mnuGo")->menuAction()->isEnabled());
    QVERIFY(!c.timer1->isActive());
    QCOMPARE(c.tbrProgress->value(), 0);
    QCOMPARE(f.engine()->calls, QStringList());
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
