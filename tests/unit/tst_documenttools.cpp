// The Links commands in the real window around fakes: what each leaves on screen, the link list, the
// messages, failures, commands that overtake one that waits, and printing and saving through the shared
// dialog.

#include "browserfixture.h"
#include "components/app/mousepointer.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

namespace {

const QString NoTextYet = QStringLiteral("You have not yet fetched HTML document or HTML document empty");
const QString PageAddress = QStringLiteral("http://example.test/page");

// Looks the action up by object name among the browser window's children. qFatal stops the whole
// run instead of failing one row, so a renamed menu item is reported by name rather than crashing
// on a null pointer.
QAction *item(BrowserFixture &f, const char *name)
{
    QAction *action = f.browser()->findChild<QAction *>(QLatin1String(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

// Runs a Links command as the user does: its menu item, or its toolbar button through the dispatcher.
void run(BrowserFixture &f, const char *menuItem, const char *key, bool viaToolbar)
{
    // The toolbar path triggers the button's action by key, so it reaches the command through the
    // same dispatcher a click uses. The menu path triggers the menu action directly.
    if (viaToolbar)
        f.controls().Buttons.item(QLatin1String(key))->trigger();
    else
        item(f, menuItem)->trigger();
}

// Each command has a menu name and a toolbar key. The default is the menu route, and data rows set
// viaToolbar where the route matters.
void displayCurrent(BrowserFixture &f, bool viaToolbar = false)
{
    run(f, "mnuLinksDisplayCurrHTMLDoc", "tbrDisplayCurrHTMLDoc", viaToolbar);
}

void listLinks(BrowserFixture &f, bool viaToolbar = false)
{
    run(f, "mnuLinksListLinks", "tbrListLinks", viaToolbar);
}

void displayLink(BrowserFixture &f, bool viaToolbar = false)
{
    run(f, "mnuLinksDisplayLinkHTMLDoc", "tbrDisplayLinkHTMLDoc", viaToolbar);
}

// A window showing a page, with the favourites row over the link panel.
void startOnAPage(BrowserFixture &f)
{
    // complete() reports the page as loaded, and the address box must then show PageAddress. A
    // failed check here only returns from this helper, so the calling test goes on and fails
    // later.
    f.start();
    f.engine()->complete(PageAddress, QStringLiteral("Page"));
    QCOMPARE(f.controls().cboAddress->currentText(), PageAddress);
    // Triggering the favourites item must hide the link panel's container. This lets the display
    // tests prove that a command uncovers it again.
    item(f, "mnuFileFavoritesList")->trigger();
    QVERIFY(!f.controls().picLinksListContainer->isVisibleTo(f.browser()));
    // The engine's call record is emptied so later comparisons see only the calls made by the
    // command under test, such as the single "SetFocus" after List links.
    f.engine()->calls.clear();
}

bool shown(BrowserFixture &f, QWidget *widget)
{
    // isVisibleTo is measured against the browser window, so the answer does not depend on whether
    // the window itself is on screen during the test.
    return widget->isVisibleTo(f.browser());
}

// Text view enables the text commands and disables the browser's.
bool inTextView(BrowserFixture &f)
{
    // Text view is judged only by button states, not by which widget is visible. This lets a test
    // see text view kept while the browser widget is the one shown.
    return f.controls().Buttons.item(QStringLiteral("tbrSaveHTMLDoc"))->isEnabled()
        && !f.controls().Buttons.item(QStringLiteral("tbrHome"))->isEnabled();
}

QStringList listed(BrowserFixture &f)
{
    return itemsOf(f.controls().cboLinksList);
}

// Gives link0 to link(count-1) in order. addresses(101) is a prefix of addresses(150), so a
// comparison shows both the order and that the tail was dropped.
QStringList addresses(int count)
{
    QStringList links;
    for (int i = 0; i < count; ++i)
        links.append(QStringLiteral("http://example.test/link%1").arg(i));
    return links;
}

void showInTextView(BrowserFixture &f, const QString &text)
{
    // Leaves the window in text view showing exactly this text, and checks that state. Tests that
    // start here can then see what a later command keeps or clears.
    f.engine()->body = text;
    displayCurrent(f);
    QCOMPARE(f.textPane()->text(), text);
}

// Closes the browser window with Go > Exit and lets the deferred deletion happen, as the event loop would.
void exitBrowserWindow(BrowserFixture &f)
{
    item(f, "mnuGoExit")->trigger();
    // Flushes pending deleteLater requests at once rather than waiting for the event loop. The
    // waiting-command test shows the window can still be alive right after a command returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test slot with a _data twin runs once per row, reading that row's columns with QFETCH.
class TestDocumentTools : public QObject
{
    Q_OBJECT

private slots:
    void displayCommandsEndInTextView_data();
    void displayCommandsEndInTextView();
    void listLinksListsAtMost101InDocumentOrder_data();
    void listLinksListsAtMost101InDocumentOrder();
    void listLinksFromTextViewKeepsItsStatesAndText();
    void messagesEndTheCommandAndChangeNothing_data();
    void messagesEndTheCommandAndChangeNothing();
    void listLinksFailureGoesToWhoStartedIt_data();
    void listLinksFailureGoesToWhoStartedIt();
    void aCommandThatWaitsYieldsToWhatCameMeanwhile_data();
    void aCommandThatWaitsYieldsToWhatCameMeanwhile();
    void restoreOrANavigationEndsACommandThatWaitsInBrowserView_data();
    void restoreOrANavigationEndsACommandThatWaitsInBrowserView();
    void aLinkedDocumentOverTheLimitShowsItsStartAndSaysSo();
    void aStoppedPageIsReportedByTheTextCommands_data();
    void aStoppedPageIsReportedByTheTextCommands();

    void printAndSaveNeedText_data();
    void printAndSaveNeedText();
    void printSetsTheDialogAndPrintsOnTheChosenPrinter();
    void theDialogKeepsItsSettingsBetweenCommands();
    void saveWritesTheTextUnderTheChosenName();
    void errorPathsReportWithTheirNames_data();
    void errorPathsReportWithTheirNames();
};

void TestDocumentTools::displayCommandsEndInTextView_data()
{
    // command is "current" or "link". failingCall names the fake engine call made to fail, and is
    // empty for none. linkText is typed into the link box, and is empty to leave it blank.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("viaToolbar");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("expectedText");

    // The pane hands its text back with CR LF.
    const QString body = QStringLiteral("<h1>Head line</h1>\r\n<p>{\\rtf1 not rich}</p>");
    // The body is fed in with LF line ends at setup and is expected back with CR LF. The
    // brace-and-backslash text must come back literally, not read as rich text.
    QTest::newRow("current doc, menu") << "current" << false << ""
                                       << "" << body;
    QTest::newRow("current doc, toolbar") << "current" << true << ""
                                          << "" << body;
    // When reading the body fails, the pane ends empty. Yet the window still switches to text
    // view, and both message logs must stay empty.
    QTest::newRow("current doc, no body") << "current" << false << "BodyInnerHtml"
                                          << ""
                                          << "";
    // The fake fetch serves "linked\ndoc", and the pane returns it as "linked\r\ndoc".
    QTest::newRow("link doc, listed") << "link" << false << ""
                                      << "http://example.test/doc"
                                      << "linked\r\ndoc";
    // The typed address is only edit text, not a list entry, and the command still fetches it.
    QTest::newRow("link doc, typed, toolbar") << "link" << true << ""
                                              << "http://example.test/typed"
                                              << "typed doc";
    // This address is not among the fake's documents. The fetch yields nothing, and the command
    // still ends in text view with no message.
    QTest::newRow("link doc, failing fetch") << "link" << false << ""
                                             << "http://example.test/missing"
                                             << "";
}

void TestDocumentTools::displayCommandsEndInTextView()
{
    QFETCH(QString, command);
    QFETCH(bool, viaToolbar);
    QFETCH(QString, failingCall);
    QFETCH(QString, linkText);
    QFETCH(QString, expectedText);

    BrowserFixture f;
    startOnAPage(f);
    f.engine()->body = QStringLiteral("<h1>Head line</h1>\n<p>{\\rtf1 not rich}</p>");
    f.engine()->failingCall = failingCall;
    f.components.inet->documents
        = {{QStringLiteral("http://example.test/doc"), QStringLiteral("linked\ndoc")},
            {QStringLiteral("http://example.test/typed"), QStringLiteral("typed doc")}};
    // With text already in the pane, an empty expected text shows the command cleared the pane
    // instead of leaving it alone.
    f.textPane()->setText(QStringLiteral("earlier text"));
    // Only link rows fill the link box. Current-document rows leave it blank, which shows that
    // Display current doc does not need it.
    if (!linkText.isEmpty())
        f.controls().cboLinksList->setEditText(linkText);

    if (command == "current")
        displayCurrent(f, viaToolbar);
    else
        displayLink(f, viaToolbar);

    QCOMPARE(f.textPane()->text(), expectedText);
    QVERIFY(!shown(f, f.engine()->widget()));
    QVERIFY(shown(f, f.textPane()->widget()));
    // The link panel must be uncovered again even though startOnAPage hid it behind the favourites
    // row.
    QVERIFY(shown(f, f.controls().picLinksListContainer));
    QVERIFY(inTextView(f));
    // Focus has to land in the text pane so the user can scroll or select without a click.
    QCOMPARE(f.frame->focusWidget(), f.textPane()->widget());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    // Exactly one request goes out, for the text in the link box. This holds in the failing-fetch
    // row too.
    if (command == "link")
        QCOMPARE(f.components.inet->requested, QStringList {linkText});
}

void TestDocumentTools::listLinksListsAtMost101InDocumentOrder_data()
{
    QTest::addColumn<int>("links");
    QTest::addColumn<int>("expectedEntries");

    // The 101 and 102 rows bracket the cap: 101 links are listed in full, and from 102 on only the
    // first 101 appear.
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("101, all of them") << 101 << 101;
    QTest::newRow("102, one left out") << 102 << 101;
    QTest::newRow("150") << 150 << 101;
}

void TestDocumentTools::listLinksListsAtMost101InDocumentOrder()
{
    QFETCH(int, links);
    QFETCH(int, expectedEntries);

    BrowserFixture f;
    startOnAPage(f);
    // A stale entry from an earlier listing must vanish, so the command clears the box before
    // filling it.
    f.controls().cboLinksList->addItem(QStringLiteral("from the last list"));
    f.engine()->links = addresses(links);

    listLinks(f);

    QCOMPARE(listed(f), addresses(expectedEntries));
    // The first link, link0, is selected, so the edit text is ready for Display link doc.
    QCOMPARE(f.controls().cboLinksList->currentIndex(), 0);
    QCOMPARE(f.controls().cboLinksList->currentText(), addresses(1).constFirst());
    QVERIFY(shown(f, f.controls().picLinksListContainer));
    // List links stays in browser view: the engine widget remains shown beside the uncovered link
    // panel.
    QVERIFY(shown(f, f.engine()->widget()));
    // After startOnAPage cleared the record, the only engine call expected is SetFocus, which
    // hands focus back to the page.
    QCOMPARE(f.engine()->calls, QStringList {QStringLiteral("SetFocus")});
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
}

void TestDocumentTools::listLinksFromTextViewKeepsItsStatesAndText()
{
    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, QStringLiteral("<p>source</p>"));
    f.engine()->links = addresses(3);

    // List links run from text view shows the browser widget but keeps the text-view button states
    // and the pane's text. A later Display command does not need to refetch.
    listLinks(f);

    QVERIFY(shown(f, f.engine()->widget()));
    QVERIFY(!shown(f, f.textPane()->widget()));
    QCOMPARE(f.textPane()->text(), QStringLiteral("<p>source</p>"));
    QVERIFY(inTextView(f));
    QCOMPARE(listed(f), addresses(3));
}

void TestDocumentTools::messagesEndTheCommandAndChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("addressText");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("message");

    // List links checks the address box first, so an empty address ends the command. The link box
    // holds the entry "kept" so its loss would show.
    QTest::newRow("List links, no address") << "list"
                                            << ""
                                            << "kept"
                                            << "No URL/address yet";
    // Display link doc needs text in the link box. Here the address is valid and only the link box
    // is empty.
    QTest::newRow("Display link doc, empty link box") << "link" << PageAddress << ""
                                                      << "No listed links yet";
}

void TestDocumentTools::messagesEndTheCommandAndChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, addressText);
    QFETCH(QString, linkText);
    QFETCH(QString, message);

    BrowserFixture f;
    startOnAPage(f);
    // The setup leaves things a wrong continuation would change: text view with known text, a
    // listed entry, five links ready, and the Hourglass pointer.
    showInTextView(f, QStringLiteral("shown text"));
    f.controls().cboAddress->setEditText(addressText);
    f.controls().cboLinksList->addItem(QStringLiteral("kept"));
    f.controls().cboLinksList->setEditText(linkText);
    f.engine()->links = addresses(5);
    f.components.pointer.set(MousePointer::Hourglass);

    if (command == "list")
        listLinks(f);
    else
        displayLink(f);

    // Exactly one message appears. After it, nothing changes: the list, the pane, the view and the
    // pointer are as before, and nothing was requested.
    QCOMPARE(f.components.messageLog.shown, QStringList {message});
    QCOMPARE(listed(f), QStringList {QStringLiteral("kept")});
    QCOMPARE(f.textPane()->text(), QStringLiteral("shown text"));
    QVERIFY(shown(f, f.textPane()->widget()));
    QVERIFY(!shown(f, f.engine()->widget()));
    QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);
    QCOMPARE(f.components.inet->requested, QStringList());
}

void TestDocumentTools::listLinksFailureGoesToWhoStartedIt_data()
{
    QTest::addColumn<bool>("viaToolbar");
    QTest::addColumn<QStringList>("untrapped");

    // From the Links menu, the failure goes to the untrapped log as "440: LinkHrefs failed". From
    // the toolbar it goes nowhere and is dropped.
    QTest::newRow("Links menu") << false << QStringList {QStringLiteral("440: LinkHrefs failed")};
    QTest::newRow("toolbar") << true << QStringList();
}

void TestDocumentTools::listLinksFailureGoesToWhoStartedIt()
{
    QFETCH(bool, viaToolbar);
    QFETCH(QStringList, untrapped);

    BrowserFixture f;
    startOnAPage(f);
    f.engine()->failingCall = QStringLiteral("LinkHrefs");

    listLinks(f, viaToolbar);

    // Either way no message box is shown and the pointer is back to Default, so the command ends
    // cleanly.
    QCOMPARE(f.components.messageLog.untrapped, untrapped);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QVERIFY(shown(f, f.engine()->widget()));
    QCOMPARE(listed(f), QStringList());
    // No SetFocus on failure, unlike the successful listing, which shows the command stopped
    // before its last step.
    QCOMPARE(f.engine()->calls, QStringList());
}

void TestDocumentTools::aCommandThatWaitsYieldsToWhatCameMeanwhile_data()
{
    // waiting is the command held up inside a fake. meanwhile is what the user does during the
    // hold. expectTextView is the expected text-view state of the buttons afterwards.
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("expectTextView");

    // The waiting command starts in text view, showing "shown text".
    QTest::newRow("link doc, clicked again for another") << "link"
                                                         << "link again"
                                                         << "second doc" << true;
    // A List links that arrives meanwhile leaves the pane empty and lists the links. The text-view
    // states stay, as in listLinksFromTextViewKeepsItsStatesAndText.
    QTest::newRow("link doc, List links") << "link"
                                          << "list"
                                          << "" << true;
    // Restore and closing the window both cancel the waiting command, with no text and no text
    // view afterwards.
    QTest::newRow("link doc, Restore web browser") << "link"
                                                   << "restore"
                                                   << "" << false;
    QTest::newRow("link doc, window closed") << "link"
                                             << "exit"
                                             << "" << false;
    QTest::newRow("current doc, Display link doc") << "current"
                                                   << "link again"
                                                   << "second doc" << true;
    QTest::newRow("current doc, window closed") << "current"
                                                << "exit"
                                                << "" << false;
    QTest::newRow("List links, window closed") << "list"
                                               << "exit"
                                               << "" << false;
    // While List links waits, Display current doc takes over. The pane shows the body, and no
    // links are listed.
    QTest::newRow("List links, Display current doc") << "list"
                                                     << "current"
                                                     << "<p>body</p>" << true;
}

void TestDocumentTools::aCommandThatWaitsYieldsToWhatCameMeanwhile()
{
    QFETCH(QString, waiting);
    QFETCH(QString, meanwhile);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectTextView);

    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, QStringLiteral("shown text"));
    // The fakes are taken into locals because the lambda runs inside the command, and f.engine()
    // returns null once the window is gone.
    FakeWebEngine *engine = f.engine();
    FakeInetTransfer *inet = f.components.inet;
    engine->body = QStringLiteral("<p>body</p>");
    engine->links = addresses(2);
    inet->documents = {{QStringLiteral("http://example.test/first"), QStringLiteral("first doc")},
        {QStringLiteral("http://example.test/second"), QStringLiteral("second doc")}};
    // The waiting Display link doc fetches the first document. A "link again" interruption
    // switches the box to the second one.
    f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/first"));

    // This is hooked into the fake that the waiting command is held on. For a link, that is the
    // transfer's wait; otherwise it is the engine's answer. It runs while that command is still on
    // the stack.
    const std::function<void()> interruption = [&] {
        if (meanwhile == "link again") {
            f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/second"));
            displayLink(f);
        } else if (meanwhile == "list") {
            listLinks(f);
        } else if (meanwhile == "current") {
            displayCurrent(f);
        } else if (meanwhile == "restore") {
            item(f, "mnuLinksRestoreWebBrowser")->trigger();
        } else {
            exitBrowserWindow(f);
        }
    };
    if (waiting == "link")
        inet->whileWaiting = interruption;
    else
        engine->whileAnswering = interruption;

    if (waiting == "link")
        displayLink(f);
    else if (waiting == "current")
        displayCurrent(f);
    else
        listLinks(f);

    // Whatever came meanwhile, the overtaken command ends quietly: the pointer is restored and no
    // message is shown or logged.
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    if (meanwhile == "exit") {
        // The closed window is deleted once the command has returned.
        QVERIFY(f.browser());
        QTRY_VERIFY(!f.browser());
        QVERIFY(!f.engine());
        return;
    }
    QCOMPARE(f.textPane()->text(), expectedText);
    // List links meanwhile is the one case where the browser widget shows while the text-view
    // states hold. Hence the two conditions are crossed here.
    QCOMPARE(shown(f, f.textPane()->widget()), expectTextView && meanwhile != "list");
    QCOMPARE(shown(f, f.engine()->widget()), !expectTextView || meanwhile == "list");
    QCOMPARE(inTextView(f), expectTextView);
    // Links are listed only when List links ran meanwhile. A List links that was itself overtaken
    // adds nothing.
    QCOMPARE(listed(f), meanwhile == "list" ? addresses(2) : QStringList());
    if (shown(f, f.textPane()->widget()))
        QCOMPARE(f.frame->focusWidget(), f.textPane()->widget());
    // The overtaken fetch must have been cancelled at least once, not left to finish in the
    // background.
    if (waiting == "link")
        QVERIFY(inet->cancelCount > 0);
}

void TestDocumentTools::restoreOrANavigationEndsACommandThatWaitsInBrowserView_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("meanwhile");

    // Started in browser view, the waiting command leaves the views as they were until its answer comes.
    for (const char *waiting : {"link", "current", "list"}) {
        // Three waiting commands times four interruptions gives twelve rows. The three Restore
        // routes are menu item, toolbar button and the picAnimation button.
        for (const char *meanwhile : {"Restore menu item", "Restore button", "Restore picture", "navigation"})
            QTest::addRow("%s, %s", waiting, meanwhile) << waiting << meanwhile;
    }
}

void TestDocumentTools::restoreOrANavigationEndsACommandThatWaitsInBrowserView()
{
    QFETCH(QString, waiting);
    QFETCH(QString, meanwhile);

    BrowserFixture f;
    startOnAPage(f);
    FakeWebEngine *engine = f.engine();
    FakeInetTransfer *inet = f.components.inet;
    engine->body = QStringLiteral("<p>body</p>");
    engine->links = addresses(2);
    inet->documents = {{QStringLiteral("http://example.test/doc"), QStringLiteral("doc")}};
    f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/doc"));
    QVERIFY(shown(f, engine->widget()));

    const std::function<void()> interruption = [&] {
        if (meanwhile == "Restore menu item")
            item(f, "mnuLinksRestoreWebBrowser")->trigger();
        else if (meanwhile == "Restore button")
            f.controls().Buttons.item(QStringLiteral("tbrRestoreWebBrowser"))->trigger();
        else if (meanwhile == "Restore picture")
            f.browser()->findChild<QAbstractButton *>(QStringLiteral("picAnimation"))->click();
        else
            emit engine->navigationStarted();
    };
    if (waiting == "link") {
        inet->whileWaiting = interruption;
        displayLink(f);
    } else if (waiting == "current") {
        engine->whileAnswering = interruption;
        displayCurrent(f);
    } else {
        engine->whileAnswering = interruption;
        listLinks(f);
    }

    // Started from browser view and ended early, the command leaves everything as it was. The
    // browser stays shown, the pane empty, the list empty and the pointer at Default, with no
    // messages.
    QVERIFY(shown(f, engine->widget()));
    QVERIFY(!shown(f, f.textPane()->widget()));
    QVERIFY(!inTextView(f));
    QCOMPARE(f.textPane()->text(), QString());
    QCOMPARE(listed(f), QStringList());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    if (waiting == "link")
        QVERIFY(inet->cancelCount > 0);
}

void TestDocumentTools::aLinkedDocumentOverTheLimitShowsItsStartAndSaysSo()
{
    BrowserFixture f;
    startOnAPage(f);
    // The limit is 10, so the 13-character "big" document is cut, while "small" is exactly 10.
    f.components.inet->sizeLimit = 10;
    f.components.inet->documents
        = {{QStringLiteral("http://example.test/big"), QStringLiteral("0123456789abc")},
            {QStringLiteral("http://example.test/small"), QStringLiteral("0123456789")}};

    f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/big"));
    displayLink(f);

    // Only the first 10 characters are shown, the window still goes to text view, and a single
    // message names the limit and its setting.
    QCOMPARE(f.textPane()->text(), QStringLiteral("0123456789"));
    QVERIFY(inTextView(f));
    QCOMPARE(f.components.messageLog.shown,
        QStringList {
            QStringLiteral("The linked document is larger than 10 bytes; only its first 10 bytes are "
                           "shown. The limit is LinkedDocumentLimitMiB in engine.ini.")});
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);

    // The log is cleared so the second fetch's silence can be checked on its own.
    f.components.messageLog.shown.clear();
    f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/small"));
    displayLink(f);
    // A document exactly at the limit is shown whole with no message, so only a size above the
    // limit counts as over.
    QCOMPARE(f.textPane()->text(), QStringLiteral("0123456789"));
    QCOMPARE(f.components.messageLog.shown, QStringList());
}

void TestDocumentTools::aStoppedPageIsReportedByTheTextCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("viaToolbar");
    QTest::addColumn<QString>("report");

    // Each report is the handler's name, then CR LF, then the error number and the failing call.
    // It is compared in full.
    const QString current
        = QStringLiteral("mnuLinksDisplayCurrHTMLDoc_Click\r\n-2147417848     BodyInnerHtml failed");
    const QString list = QStringLiteral("mnuLinksListLinks_Click\r\n-2147417848     LinkHrefs failed");
    QTest::newRow("Display current doc, menu") << "current" << false << current;
    QTest::newRow("Display current doc, toolbar") << "current" << true << current;
    QTest::newRow("List links, menu") << "list" << false << list;
    QTest::newRow("List links, toolbar") << "list" << true << list;
}

void TestDocumentTools::aStoppedPageIsReportedByTheTextCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, viaToolbar);
    QFETCH(QString, report);

    BrowserFixture f;
    startOnAPage(f);
    f.engine()->failingCall
        = command == "current" ? QStringLiteral("BodyInnerHtml") : QStringLiteral("LinkHrefs");
    // With this error number, both routes show the same report as a message, unlike the plain
    // failure in listLinksFailureGoesToWhoStartedIt, where the route decides.
    f.engine()->failingNumber = ErrorNumber::ObjectDisconnected;

    if (command == "current")
        displayCurrent(f, viaToolbar);
    else
        listLinks(f, viaToolbar);

    QCOMPARE(f.components.messageLog.shown, QStringList {report});
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    QVERIFY(shown(f, f.engine()->widget()));
    // The failed command does not switch to text view and lists nothing.
    QVERIFY(!inTextView(f));
    QCOMPARE(listed(f), QStringList());
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
}

void TestDocumentTools::printAndSaveNeedText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dialogShown");

    // Empty text stops print and save with the NoTextYet message, before any dialog. A single
    // space or bare line breaks count as text, so the test is for empty, not blank.
    QTest::newRow("print, empty") << "print"
                                  << "" << false;
    QTest::newRow("save, empty") << "save"
                                 << "" << false;
    QTest::newRow("print, one space") << "print"
                                      << " " << true;
    QTest::newRow("save, line breaks only") << "save"
                                            << "\r\n\r\n"
                                            << true;
}

void TestDocumentTools::printAndSaveNeedText()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(bool, dialogShown);

    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, text);
    // Each dialog is cancelled, so a row that reaches the dialog neither prints nor writes a file.
    f.components.dialog->cancelNext = true;

    item(f, command == "print" ? "mnuLinksPrintHTMLdoc" : "mnuLinksSaveHTMLdoc")->trigger();

    QCOMPARE(f.components.dialog->shown.size(), dialogShown ? 1 : 0);
    QCOMPARE(f.components.messageLog.shown, dialogShown ? QStringList() : QStringList {NoTextYet});
    // The window's moDialog reference is set exactly when the dialog was shown.
    QCOMPARE(bool(f.browser()->state().moDialog), dialogShown);
}

void TestDocumentTools::printSetsTheDialogAndPrintsOnTheChosenPrinter()
{
    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, QStringLiteral("<p>print me</p>"));
    FakeCommonDialog &dialog = *f.components.dialog;
    // The command leaves the pointer alone, whatever it shows.
    f.components.pointer.set(MousePointer::Hourglass);

    f.controls().Buttons.item(QStringLiteral("tbrPrintHTMLDoc"))->trigger();

    // The fake records each dialog it shows as one string, compared verbatim here. The print
    // command sets the title to "Print" and turns CancelError on.
    QCOMPARE(dialog.shown, QStringList {QStringLiteral("Printer Print 258")});
    QCOMPARE(dialog.DialogTitle, QStringLiteral("Print"));
    QVERIFY(dialog.CancelError);
    QCOMPARE(f.textPane()->printCount, 1);
    // Printing goes to the printer held by the dialog, once.
    QCOMPARE(f.textPane()->printedOn, &dialog.printer);
    QVERIFY(!f.browser()->state().moDialog);
    QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);

    // Cancelled: nothing shown, the dialog reference kept.
    dialog.cancelNext = true;
    item(f, "mnuLinksPrintHTMLdoc")->trigger();
    QCOMPARE(f.textPane()->printCount, 1);
    QCOMPARE(f.browser()->state().moDialog.data(), &dialog);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    // The pointer stays at Hourglass through both the print and the cancel.
    QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);
}

void TestDocumentTools::theDialogKeepsItsSettingsBetweenCommands()
{
    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, QStringLiteral("text"));
    FakeCommonDialog &dialog = *f.components.dialog;
    // Print and save share this single dialog, the window's commonDialog1, so settings made by one
    // command are seen by the other.
    QCOMPARE(f.frame->commonDialog1(), &dialog);
    QVERIFY(!dialog.CancelError);

    // Before any print: a cancelled save returns with the empty name and ends without a word.
    dialog.cancelNext = true;
    item(f, "mnuLinksSaveHTMLdoc")->trigger();
    // Before any print the title is empty, which gives the double space in the recorded entry. The
    // proposed file name at the end is empty.
    QCOMPARE(dialog.shown, QStringList {QStringLiteral("Save  2 ")});
    QCOMPARE(dialog.FileName, QString());
    QCOMPARE(f.browser()->state().moDialog.data(), &dialog);

    // After a print, the save dialog carries its title and a cancel ends the command silently.
    dialog.cancelNext = false;
    item(f, "mnuLinksPrintHTMLdoc")->trigger();
    dialog.cancelNext = true;
    f.components.pointer.set(MousePointer::Hourglass);
    item(f, "mnuLinksSaveHTMLdoc")->trigger();
    QCOMPARE(dialog.shown.last(), QStringLiteral("Save Print 2 "));
    // Unlike print, a cancelled save sets the pointer to Default, though it was Hourglass before.
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());

    // The name is proposed empty every time, whatever was saved before.
    dialog.cancelNext = false;
    const QString path = f.components.directory.filePath(QStringLiteral("saved"));
    dialog.saveAnswer = path;
    item(f, "mnuLinksSaveHTMLdoc")->trigger();
    item(f, "mnuLinksSaveHTMLdoc")->trigger();
    // Two saves both propose an empty name even after a path was chosen, while FileName ends
    // holding the chosen path.
    QCOMPARE(dialog.shown.mid(dialog.shown.size() - 2),
        QStringList({QStringLiteral("Save Print 2 "), QStringLiteral("Save Print 2 ")}));
    QCOMPARE(dialog.Flags, 2);
    QCOMPARE(dialog.FileName, path);
}

void TestDocumentTools::saveWritesTheTextUnderTheChosenName()
{
    BrowserFixture f;
    startOnAPage(f);
    // The document mixes LF, CR LF and bare CR line ends and contains non-ASCII letters.
    f.components.inet->documents = {{QStringLiteral("http://example.test/doc"),
        QStringLiteral("<p>Ünïcode</p>\nsecond line\r\nthird\rlast")}};
    f.controls().cboLinksList->setEditText(QStringLiteral("http://example.test/doc"));
    displayLink(f);
    const QString path = f.components.directory.filePath(QStringLiteral("no extension"));
    putFile(path, "an older file");
    f.components.dialog->saveAnswer = path;

    f.controls().Buttons.item(QStringLiteral("tbrSaveHTMLDoc"))->trigger();

    // The file is written in UTF-8, with every line end as CR LF. It replaces the older file's
    // bytes entirely.
    QCOMPARE(fileBytes(path),
        QByteArray("<p>\xc3\x9cn\xc3\xaf"
                   "code</p>\r\nsecond line\r\nthird\r\nlast"));
    // A name without an extension is kept as chosen, and no ".txt" is added.
    QVERIFY(!QFile::exists(path + QStringLiteral(".txt")));
    QVERIFY(!f.browser()->state().moDialog);
    QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    QCOMPARE(f.components.messageLog.shown, QStringList());
}

void TestDocumentTools::errorPathsReportWithTheirNames_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("pointerAfter");

    // Only the start of each report is compared. A failed print leaves the pointer at Hourglass,
    // while a failed save sets it to Default.
    QTest::newRow("print fails") << "print"
                                 << "mnuLinkPrintHTMLDoc_Click\r\n57     Device I/O error"
                                 << int(MousePointer::Hourglass);
    QTest::newRow("save cannot write")
        << "save"
        << "mnuLinkSaveHTMLDoc_Click\r\n75     Cannot write the file " << int(MousePointer::Default);
}

void TestDocumentTools::errorPathsReportWithTheirNames()
{
    QFETCH(QString, command);
    QFETCH(QString, report);
    QFETCH(int, pointerAfter);

    BrowserFixture f;
    startOnAPage(f);
    showInTextView(f, QStringLiteral("text"));
    // Both failures are prepared in every row, and each row runs only one command. The save path
    // lies in a subdirectory the test never creates.
    f.textPane()->printFails = true;
    f.components.dialog->saveAnswer = f.components.directory.filePath(QStringLiteral("missing/file.txt"));
    f.components.pointer.set(MousePointer::Hourglass);

    item(f, command == "print" ? "mnuLinksPrintHTMLdoc" : "mnuLinksSaveHTMLdoc")->trigger();

    QCOMPARE(f.components.messageLog.shown.size(), 1);
    // QVERIFY2 prints the actual message when the prefix does not match.
    QVERIFY2(f.components.messageLog.shown.constFirst().startsWith(report),
        qPrintable(f.components.messageLog.shown.constFirst()));
    QCOMPARE(f.components.pointer.value(), pointerAfter);
    // After either failure, moDialog still points at the shared dialog.
    QCOMPARE(f.browser()->state().moDialog.data(), f.components.dialog.data());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

QTEST_MAIN(TestDocumentTools)
#include "tst_documenttools.moc"
