/*
 * Qt Test cases that move a BrowserFixture between its browser view and its text view, then check
 * which commands and controls are enabled, where the mouse pointer ends up, and what the Restore
 * command shows and keeps. One table of object names, with the expected enabled state of each in
 * both views, feeds two kinds of check. It supplies one data row per control, and it supplies
 * whole-window snapshots. enabledStates reads the live state of every entry and expectedStates
 * builds a list in the same order from the table, so a single QCOMPARE of the two lists checks
 * every entry and names any mismatch. Each test builds its own fixture and calls start before it
 * touches controls or views.
 */
#include "browserfixture.h"
#include "components/app/mousepointer.h"

#include <QAction>
#include <QTest>

namespace {

// Expected enabled state of one named action or control, once for each of the two views.
struct EnabledState
{
    // Object name that is looked up first among the browser's child QActions, then among its child
    // QWidgets.
    const char *name;
    bool inBrowserView;
    bool inTextView;
};

// Every command and control whose enabled state a view could touch, by object name.
constexpr EnabledState EnabledStates[] = {
    {"mnuGo", true, false},
    {"mnuFile", true, false},
    {"mnuCopy", true, false},
    {"tbrBack", true, false},
    {"tbrForward", true, false},
    {"tbrStop", true, false},
    {"tbrHome", true, false},
    {"tbrRefresh", true, false},
    {"tbrSearch", true, false},
    {"tbrFavoritesList", true, false},
    {"tbrPrintDesktop", true, false},
    {"tbrCapDesktop", true, false},
    {"mnuLinksPrintHTMLdoc", false, true},
    {"mnuLinksSaveHTMLdoc", false, true},
    {"tbrPrintHTMLDoc", false, true},
    {"tbrSaveHTMLDoc", false, true},
    {"mnuOptions", true, true},
    {"mnuMail", true, true},
    {"mnuLinks", true, true},
    {"mnuLinksDisplayCurrHTMLDoc", true, true},
    {"mnuLinksListLinks", true, true},
    {"mnuLinksDisplayLinkHTMLDoc", true, true},
    {"mnuLinksRestoreWebBrowser", true, true},
    {"tbrInbox", true, true},
    {"tbrOutbox", true, true},
    {"tbrContacts", true, true},
    {"tbrDisplayCurrHTMLDoc", true, true},
    {"tbrListLinks", true, true},
    {"tbrDisplayLinkHTMLDoc", true, true},
    {"tbrRestoreWebBrowser", true, true},
    {"picAnimation", true, true},
    {"cboAddress", true, true},
    {"picLinksListContainer", true, true},
    {"cboLinksList", true, true},
    {"picFavouritesListContainer", true, true},
    {"cboFavoritesList", true, true},
    {"cmdAddFavorite", true, true},
};

// A menu is enabled through its menu-bar entry, which carries the menu's name.
bool isEnabled(const BrowserFixture &f, const char *name)
{
    // Actions are searched before widgets, so if an action and a widget share a name, the action's
    // state is the one reported. An unknown name stops the whole test run through qFatal instead
    // of counting as off.
    if (const auto *action = f.browser()->findChild<QAction *>(QLatin1String(name)))
        return action->isEnabled();
    if (const auto *control = f.browser()->findChild<QWidget *>(QLatin1String(name)))
        return control->isEnabled();
    qFatal("no control %s", name);
}

// Live state of every table entry, in table order, as "name: on" or "name: off". A diff of two
// such lists names the controls that differ, for example "tbrStop: off" against "tbrStop: on".
QStringList enabledStates(const BrowserFixture &f)
{
    QStringList states;
    for (const EnabledState &item : EnabledStates)
        states.append(QLatin1String(item.name) + (isEnabled(f, item.name) ? ": on" : ": off"));
    return states;
}

// The table's expected states, in the same order and format as enabledStates. A true browserView
// picks the inBrowserView column, otherwise the inTextView column is used.
QStringList expectedStates(bool browserView)
{
    QStringList states;
    for (const EnabledState &item : EnabledStates) {
        const bool on = browserView ? item.inBrowserView : item.inTextView;
        states.append(QLatin1String(item.name) + (on ? ": on" : ": off"));
    }
    return states;
}

// Visibility is judged relative to the browser window, so the check works even when the top-level
// window is not on screen.
bool shown(const BrowserFixture &f, QWidget *control)
{
    return control->isVisibleTo(f.browser());
}

} // namespace

class TestViewModes : public QObject
{
    Q_OBJECT

private slots:
    void enabledStatesFollowTheView_data();
    void enabledStatesFollowTheView();
    void aViewChangeEndsOnTheDefaultPointer_data();
    void aViewChangeEndsOnTheDefaultPointer();
    void restoreFromTextViewDiscardsTheTextAndCoversTheRow();
    void restoreInBrowserViewOnlyHidesTheTextPane_data();
    void restoreInBrowserViewOnlyHidesTheTextPane();
    void restoreAfterListLinksFromTextViewGivesBackTheBrowserStates_data();
    void restoreAfterListLinksFromTextViewGivesBackTheBrowserStates();
};

// One data row per table entry, named by its object name, so a failure reports which control was
// wrong.
void TestViewModes::enabledStatesFollowTheView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inBrowserView");
    QTest::addColumn<bool>("inTextView");

    for (const EnabledState &item : EnabledStates)
        QTest::newRow(item.name) << QString::fromLatin1(item.name) << item.inBrowserView << item.inTextView;
}

// Checks the state after start, after switching to the text view, and after switching back. Any
// state the text view changes must therefore be put back by the browser view.
void TestViewModes::enabledStatesFollowTheView()
{
    QFETCH(QString, name);
    QFETCH(bool, inBrowserView);
    QFETCH(bool, inTextView);

    BrowserFixture f;
    f.start();
    // isEnabled takes a C string, so the name is turned back into Latin-1 bytes. The local
    // QByteArray keeps those bytes alive across every call.
    const QByteArray item = name.toLatin1();
    QCOMPARE(isEnabled(f, item), inBrowserView);

    f.showTextView();
    QCOMPARE(isEnabled(f, item), inTextView);

    f.showBrowserView();
    QCOMPARE(isEnabled(f, item), inBrowserView);
}

// Covers both target views, each with and without an hourglass set beforehand by the caller.
void TestViewModes::aViewChangeEndsOnTheDefaultPointer_data()
{
    QTest::addColumn<bool>("browserView");
    QTest::addColumn<bool>("hourglassBefore");

    QTest::newRow("browser view") << true << false;
    QTest::newRow("text view") << false << false;
    QTest::newRow("browser view, caller showed the hourglass") << true << true;
    QTest::newRow("text view, caller showed the hourglass") << false << true;
}

// For the browser-view rows the window is first put into the text view, so the switch under test
// is a real change of view. The hourglass is confirmed as set before the switch, so the final
// Default check proves that the switch reset it.
void TestViewModes::aViewChangeEndsOnTheDefaultPointer()
{
    QFETCH(bool, browserView);
    QFETCH(bool, hourglassBefore);

    BrowserFixture f;
    f.start();
    if (browserView)
        f.showTextView();
    if (hourglassBefore) {
        f.components.pointer.set(MousePointer::Hourglass);
        QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);
    }

    if (browserView)
        f.showBrowserView();
    else
        f.showTextView();

    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(enabledStates(f), expectedStates(browserView));
}

// The links row is hidden before Restore. This checks that Restore from the text view shows the
// row again, empties the text pane, brings the engine back, restores browser-view states, leaves
// the default pointer and logs no untrapped messages.
void TestViewModes::restoreFromTextViewDiscardsTheTextAndCoversTheRow()
{
    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    f.showTextView(QStringLiteral("<body>page source</body>"));
    c.picLinksListContainer->hide();

    c.item("mnuLinksRestoreWebBrowser")->trigger();

    QVERIFY(shown(f, c.picLinksListContainer));
    QCOMPARE(f.textPane()->text(), QString());
    QVERIFY(!shown(f, f.textPane()->widget()));
    QVERIFY(shown(f, f.engine()->widget()));
    QCOMPARE(enabledStates(f), expectedStates(true));
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

// Restore is checked once with the text pane hidden and once with it shown over the engine.
void TestViewModes::restoreInBrowserViewOnlyHidesTheTextPane_data()
{
    QTest::addColumn<bool>("textPaneShown");

    QTest::newRow("text pane hidden") << false;
    QTest::newRow("text pane shown over the engine") << true;
}

// In the browser view, Restore must hide the text pane while keeping its text, must leave the
// links row hidden and must not change any enabled state.
void TestViewModes::restoreInBrowserViewOnlyHidesTheTextPane()
{
    QFETCH(bool, textPaneShown);

    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    // The favourites row revealed, and text left in the pane.
    c.item("mnuFileFavoritesList")->trigger();
    f.textPane()->setText(QStringLiteral("kept"));
    f.textPane()->widget()->setVisible(textPaneShown);
    // The snapshot is taken after all setup, so the comparison sees only the effect of the Restore
    // command.
    const QStringList statesBefore = enabledStates(f);

    c.item("mnuLinksRestoreWebBrowser")->trigger();

    QVERIFY(!shown(f, f.textPane()->widget()));
    QVERIFY(shown(f, f.engine()->widget()));
    QVERIFY(!shown(f, c.picLinksListContainer));
    QCOMPARE(f.textPane()->text(), QStringLiteral("kept"));
    QCOMPARE(enabledStates(f), statesBefore);
}

// Three ways back to the browser after listing links from the text view: the menu item, the
// toolbar button, or typing an address.
void TestViewModes::restoreAfterListLinksFromTextViewGivesBackTheBrowserStates_data()
{
    QTest::addColumn<QString>("wayBack");

    QTest::newRow("Restore menu item") << "menu";
    QTest::newRow("Restore button") << "button";
    QTest::newRow("address typed and Enter") << "address";
}

// After List links the engine is shown, but the enabled states still match the text view. Each way
// back must then restore the browser-view states, keep the text pane's text, leave the default
// pointer and log nothing untrapped.
void TestViewModes::restoreAfterListLinksFromTextViewGivesBackTheBrowserStates()
{
    QFETCH(QString, wayBack);

    BrowserFixture f;
    f.start();
    const WindowControls c = f.controls();
    // A completed page gives the engine a current document before the text view is shown.
    f.engine()->complete(QStringLiteral("http://example.test/page"), QStringLiteral("Page"));
    f.showTextView(QStringLiteral("first document"));
    // The engine's link list is filled in before List links is triggered.
    f.engine()->links = {QStringLiteral("http://example.test/link")};

    // List links shows the engine again and leaves the text view's states as they are.
    c.item("mnuLinksListLinks")->trigger();
    QVERIFY(shown(f, f.engine()->widget()));
    QVERIFY(!shown(f, f.textPane()->widget()));
    QCOMPARE(enabledStates(f), expectedStates(false));

    if (wayBack == "menu") {
        c.item("mnuLinksRestoreWebBrowser")->trigger();
    } else if (wayBack == "button") {
        c.Buttons.item(QStringLiteral("tbrRestoreWebBrowser"))->trigger();
    } else {
        // The typed-address path goes through openAddress. The Navigate call recorded by the
        // engine confirms the request reached it before the views are checked.
        f.browser()->openAddress(QStringLiteral("http://example.test/next"));
        QVERIFY(f.engine()->calls.contains(QStringLiteral("Navigate http://example.test/next")));
    }

    QVERIFY(shown(f, f.engine()->widget()));
    QVERIFY(!shown(f, f.textPane()->widget()));
    QCOMPARE(f.textPane()->text(), QStringLiteral("first document"));
    QCOMPARE(enabledStates(f), expectedStates(true));
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

QTEST_MAIN(TestViewModes)
#include "tst_viewmodes.moc"
