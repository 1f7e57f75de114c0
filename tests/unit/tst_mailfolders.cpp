/*
 * Drives the Mail commands through a browser fixture whose mail automation records each call as
 * text, then checks the recorded sequence, the state variables moOutlook, moNameSpace and
 * moFolder, the pointer seen during each call and the message log. init builds a fresh fixture for
 * each test, marks the client as running and installs an onCall hook that samples the pointer, so
 * a test can expect one Hourglass per recorded call. The data-driven rows pair each folder's menu
 * item or text with the number its calls carry, and the failure rows name the call to fail and
 * what each variable must hold afterwards. The wait tests replace onCall so they can act while a
 * call is in progress, then call hang.
 */
#include "browserfixture.h"
#include "components/app/mousepointer.h"
#include "core/apperror.h"
#include "tools/mailfolders.h"
#include "tools/toolwindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

// The Mail commands around a mail client in memory: the order of the calls, what the window's three mail
// variables hold afterwards, the busy pointer and the error report box.
class TestMailFolders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mailCommandOpensItsFolderAndLogsOff_data();
    void mailCommandOpensItsFolderAndLogsOff();
    void clientThatIsNotRunningIsStartedFirst();
    void failureIsReportedAndLeavesTheObjectsItHad_data();
    void failureIsReportedAndLeavesTheObjectsItHad();
    void nextCommandAfterAFailureLogsOffAndDropsTheObjects();
    void folderTextIsMatchedInAnyLetterCase_data();
    void folderTextIsMatchedInAnyLetterCase();
    void otherFolderTextLogsOnAndOffWithoutAMessage_data();
    void otherFolderTextLogsOnAndOffWithoutAMessage();
    void waitForAClientThatHangsCanBeCancelledAndTakesNoOtherInput_data();
    void waitForAClientThatHangsCanBeCancelledAndTakesNoOtherInput();
    void closingTheWindowEndsTheWaitAndCloses_data();
    void closingTheWindowEndsTheWaitAndCloses();

private:
    // Clicks a Mail button, as the toolbar and the Mail menu items do.
    void click(const QString &key);
    // Runs the command with any folder text, in a window that only notes its error reports.
    void logon(const QString &folderText);

    // Rebuilt in init and released in cleanup, so no browser state carries from one test row to
    // the next.
    std::unique_ptr<BrowserFixture> f;
    // One pointer value per mail call, appended by the hook set in init; tests clear it before the
    // command under test when earlier clicks have already added entries.
    QList<int> m_pointerDuringCalls;
};

namespace {

// Call texts exactly as the mail automation records them, blanks inside Logon included; every
// expected sequence is built from these.
const QString Attach = QStringLiteral("GetObject Outlook.Application");
const QString Start = QStringLiteral("CreateObject Outlook.Application");
const QString Namespace = QStringLiteral("GetNamespace MAPI");
const QString Logon = QStringLiteral("Logon   -1 -1");
const QString Logoff = QStringLiteral("Logoff");

// The two calls that open a folder, both carrying its number: 6 gives GetDefaultFolder 6, then
// Display 6.
QStringList opening(int folderType)
{
    return {
        QStringLiteral("GetDefaultFolder %1").arg(folderType), QStringLiteral("Display %1").arg(folderType)};
}

// A successful command on a running client makes six calls: attach, namespace, logon, the two
// opening calls, logoff. The hang test relies on that count when it takes the last six calls.
QStringList wholeCommand(int folderType)
{
    return QStringList {Attach, Namespace, Logon} + opening(folderType) + QStringList {Logoff};
}

// A window that notes the reports it is asked to show.
class ReportNotingWindow : public ToolWindow
{
public:
    // widget() hands back the given widget, and every member other than ErrMsgProc does nothing,
    // so a noted report is the only trace the window keeps.
    explicit ReportNotingWindow(QWidget *window) : m_window(window) { }

    QWidget *widget() override { return m_window; }
    QString addressText() const override { return {}; }
    void showLinkPanel() override { }
    void clearLinks() override { }
    void addLink(const QString &) override { }
    void chooseFirstLink() override { }
    QString linkText() const override { return {}; }
    void showTextView() override { }
    void showBrowserView() override { }
    void ErrMsgProc(const QString &procedureName, const AppError &error) override
    {
        // Notes the procedure name and error number, e.g. "OutlookLogon 440", instead of showing a
        // box; logon expects this list to stay empty.
        reports.append(QStringLiteral("%1 %2").arg(procedureName).arg(error.number()));
    }

    QStringList reports;

private:
    QWidget *m_window;
};

// The box that shows while a mail command waits, once it is on screen.
QDialog *waitBox()
{
    // The wait box is its own top-level window, so it is searched for there. A hidden box counts
    // as absent, which lets tests check that it has gone once the wait ends.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("mailWaitBox") && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

// The toolbar's button for a key, as the user clicks it.
QToolButton *toolButton(QWidget *window, const QString &key)
{
    // Finds the action by object name, then the tool button among the objects associated with it,
    // so a test can click the widget with the mouse; returns null if no tool button shows the
    // action.
    const QList<QAction *> actions = window->findChildren<QAction *>(key);
    for (QAction *action : actions) {
        const QObjectList shownBy = action->associatedObjects();
        for (QObject *object : shownBy) {
            if (auto *button = qobject_cast<QToolButton *>(object))
                return button;
        }
    }
    return nullptr;
}

bool hasMenuOpen()
{
    // A popup menu, such as one opened by Alt+M, is a visible top-level QMenu.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
        [](QWidget *window) { return qobject_cast<QMenu *>(window) && window->isVisible(); });
}

} // namespace

void TestMailFolders::init()
{
    // A fresh fixture for each test. The client starts out running, so the command attaches
    // without a start call unless a test clears running.
    f = std::make_unique<BrowserFixture>();
    f->start();
    f->components.mail.running = true;
    // Each mail call appends the pointer value at that moment. A test that replaces onCall loses
    // this sampling.
    f->components.mail.onCall
        = [this](const QString &) { m_pointerDuringCalls.append(f->components.pointer.value()); };
    // The list is a member that outlives each test, so it is emptied here.
    m_pointerDuringCalls.clear();
}

void TestMailFolders::cleanup()
{
    f.reset();
}

void TestMailFolders::click(const QString &key)
{
    // Goes through the same action the toolbar and the menu trigger. QAction::trigger runs the
    // command before returning, so the checks after a click see its results.
    f->controls().Buttons.item(key)->trigger();
}

void TestMailFolders::logon(const QString &folderText)
{
    // Builds MailFolders directly over the browser state, the mail automation and the pointer,
    // bypassing the buttons so that any folder text can be passed. Any noted report fails the
    // test.
    ReportNotingWindow window(f->browser());
    MailFolders folders({window, f->browser()->state(), f->components.mail, f->components.pointer});
    folders.OutlookLogon(folderText);
    QCOMPARE(window.reports, QStringList());
}

void TestMailFolders::mailCommandOpensItsFolderAndLogsOff_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<bool>("browserView");
    QTest::addColumn<int>("folderType");

    QTest::newRow("Inbox") << "mnuMailInbox" << true << 6;
    QTest::newRow("Outbox") << "mnuMailOutbox" << true << 4;
    QTest::newRow("Contacts") << "mnuMailContacts" << true << 10;
    // The text view rows check that the menu items stay enabled and still work after showTextView.
    QTest::newRow("Inbox in text view") << "mnuMailInbox" << false << 6;
    QTest::newRow("Outbox in text view") << "mnuMailOutbox" << false << 4;
    QTest::newRow("Contacts in text view") << "mnuMailContacts" << false << 10;
}

void TestMailFolders::mailCommandOpensItsFolderAndLogsOff()
{
    QFETCH(QString, menuItem);
    QFETCH(bool, browserView);
    QFETCH(int, folderType);
    const FakeMailAutomation &mail = f->components.mail;
    if (!browserView)
        f->showTextView();
    QAction *item = f->browser()->findChild<QAction *>(menuItem);
    // The item must exist and be enabled in either view, since triggering a disabled action does
    // nothing.
    QVERIFY(item && item->isEnabled());

    item->trigger();

    QCOMPARE(mail.calls, wholeCommand(folderType));
    const BrowserState &state = f->browser()->state();
    // After a success the application and the namespace are dropped, while the folder is kept and
    // is the very object the last GetDefaultFolder produced.
    QVERIFY(!state.moOutlook);
    QVERIFY(!state.moNameSpace);
    QVERIFY(state.moFolder);
    QCOMPARE(state.moFolder, mail.lastFolder);
    QCOMPARE(f->components.messageLog.shown, QStringList());
    // The hourglass shows while the client works, and goes when it is done.
    QCOMPARE(m_pointerDuringCalls, QList<int>(mail.calls.size(), MousePointer::Hourglass));
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);
}

void TestMailFolders::clientThatIsNotRunningIsStartedFirst()
{
    // With running false, attaching finds nothing, so the command starts the client with
    // CreateObject before it asks for the namespace.
    f->components.mail.running = false;

    click(QStringLiteral("tbrInbox"));

    QCOMPARE(f->components.mail.calls,
        QStringList({Attach, Start, Namespace, Logon}) + opening(6) + QStringList {Logoff});
    QCOMPARE(f->components.messageLog.shown, QStringList());
    QVERIFY(!f->browser()->state().moOutlook);
}

void TestMailFolders::failureIsReportedAndLeavesTheObjectsItHad_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    // What the variables hold afterwards: "none", "this command's" object, or the "earlier" folder.
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("folder");

    // An empty failingCall fails no call by name. Instead the test clears running and installed,
    // so neither attaching nor starting gives a client and the command stops after those two calls
    // with error 429.
    QTest::newRow("no client to attach to or start")
        << "" << QStringList {Attach, Start} << "OutlookLogon\r\n429     No desktop mail client is set up"
        << "none"
        << "none"
        << "earlier";
    // Each of the other rows fails one call by name. The recorded calls end with the failing one,
    // and the message is the procedure name, CR LF, 440, five blanks, then the call text with
    // "failed".
    QTest::newRow("namespace") << "GetNamespace" << QStringList {Attach, Namespace}
                               << "OutlookLogon\r\n440     GetNamespace MAPI failed"
                               << "this command's"
                               << "none"
                               << "earlier";
    QTest::newRow("logon") << "Logon" << QStringList {Attach, Namespace, Logon}
                           << "OutlookLogon\r\n440     Logon   -1 -1 failed"
                           << "this command's"
                           << "this command's"
                           << "earlier";
    // The earlier folder survives up to a failed look-up. Once GetDefaultFolder has succeeded, a
    // failing Display or Logoff leaves this command's folder in the state.
    QTest::newRow("folder look-up") << "GetDefaultFolder"
                                    << QStringList {Attach, Namespace, Logon, "GetDefaultFolder 6"}
                                    << "OutlookLogon\r\n440     GetDefaultFolder 6 failed"
                                    << "this command's"
                                    << "this command's"
                                    << "earlier";
    QTest::newRow("display") << "Display" << (QStringList {Attach, Namespace, Logon} + opening(6))
                             << "OutlookLogon\r\n440     Display 6 failed"
                             << "this command's"
                             << "this command's"
                             << "this command's";
    QTest::newRow("logoff") << "Logoff" << wholeCommand(6) << "OutlookLogon\r\n440     Logoff failed"
                            << "this command's"
                            << "this command's"
                            << "this command's";
}

void TestMailFolders::failureIsReportedAndLeavesTheObjectsItHad()
{
    QFETCH(QString, failingCall);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    QFETCH(QString, application);
    QFETCH(QString, nameSpace);
    QFETCH(QString, folder);
    FakeMailAutomation &mail = f->components.mail;
    // A first successful Outbox command puts a folder in the state; this is the "earlier" folder
    // the rows expect to survive.
    click(QStringLiteral("tbrOutbox"));
    const std::shared_ptr<MailFolder> earlierFolder = f->browser()->state().moFolder;
    mail.calls.clear();
    // Reset so that lastApplication and lastNameSpace can only hold objects the Inbox command
    // obtained.
    mail.lastApplication = nullptr;
    mail.lastNameSpace = nullptr;
    if (failingCall.isEmpty()) {
        mail.running = false;
        mail.installed = false;
    }
    mail.failingCall = failingCall;
    // Cleared so the samples cover the Inbox command alone, one per entry in calls.
    m_pointerDuringCalls.clear();

    click(QStringLiteral("tbrInbox"));

    QCOMPARE(mail.calls, calls);
    QCOMPARE(f->components.messageLog.shown, QStringList {message});
    const BrowserState &state = f->browser()->state();
    QCOMPARE(state.moOutlook, application == "none" ? nullptr : mail.lastApplication);
    QCOMPARE(state.moNameSpace, nameSpace == "none" ? nullptr : mail.lastNameSpace);
    QCOMPARE(state.moFolder, folder == "earlier" ? earlierFolder : mail.lastFolder);
    // Even on failure the pointer is Hourglass during every call and goes back to Default
    // afterwards.
    QCOMPARE(m_pointerDuringCalls, QList<int>(calls.size(), MousePointer::Hourglass));
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);
}

void TestMailFolders::nextCommandAfterAFailureLogsOffAndDropsTheObjects()
{
    FakeMailAutomation &mail = f->components.mail;
    // A failing Display leaves both the application and the namespace in the state.
    mail.failingCall = QStringLiteral("Display");
    click(QStringLiteral("tbrInbox"));
    QVERIFY(f->browser()->state().moNameSpace);
    mail.failingCall.clear();
    mail.calls.clear();

    click(QStringLiteral("tbrContacts"));

    // The recorded calls are exactly a clean Contacts run with its single Logoff. Afterwards both
    // leftovers are gone, and the log still holds only the first command's message.
    QCOMPARE(mail.calls, wholeCommand(10));
    QVERIFY(!f->browser()->state().moOutlook);
    QVERIFY(!f->browser()->state().moNameSpace);
    QCOMPARE(f->browser()->state().moFolder, mail.lastFolder);
    QCOMPARE(f->components.messageLog.shown.size(), 1);
}

void TestMailFolders::folderTextIsMatchedInAnyLetterCase_data()
{
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<int>("folderType");

    QTest::newRow("inbox") << "inbox" << 6;
    // Mixed-case texts map to the same numbers as lower case.
    QTest::newRow("INBOX") << "INBOX" << 6;
    QTest::newRow("oUTbOX") << "oUTbOX" << 4;
    QTest::newRow("contacts") << "contacts" << 10;
    QTest::newRow("CONTACTS") << "CONTACTS" << 10;
}

void TestMailFolders::folderTextIsMatchedInAnyLetterCase()
{
    QFETCH(QString, folderText);
    QFETCH(int, folderType);

    logon(folderText);

    QCOMPARE(f->components.mail.calls, wholeCommand(folderType));
    QCOMPARE(f->browser()->state().moFolder, f->components.mail.lastFolder);
}

void TestMailFolders::otherFolderTextLogsOnAndOffWithoutAMessage_data()
{
    QTest::addColumn<QString>("folderText");

    // Texts that match no folder: another name, an empty text, a leading blank (the text is not
    // trimmed) and the toolbar key.
    QTest::newRow("another folder") << "Calendar";
    QTest::newRow("empty") << "";
    QTest::newRow("blank before the name") << " Inbox";
    QTest::newRow("the key") << "tbrInbox";
}

void TestMailFolders::otherFolderTextLogsOnAndOffWithoutAMessage()
{
    QFETCH(QString, folderText);
    click(QStringLiteral("tbrOutbox"));
    // The earlier Outbox folder must survive a command that opens no folder.
    const std::shared_ptr<MailFolder> outbox = f->browser()->state().moFolder;
    f->components.mail.calls.clear();

    logon(folderText);

    // With no folder matched, the command logs on and off, with no opening calls between.
    QCOMPARE(f->components.mail.calls, QStringList({Attach, Namespace, Logon, Logoff}));
    QCOMPARE(f->components.messageLog.shown, QStringList());
    QCOMPARE(f->browser()->state().moFolder, outbox);
    QVERIFY(!f->browser()->state().moNameSpace);
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);
}

void TestMailFolders::waitForAClientThatHangsCanBeCancelledAndTakesNoOtherInput_data()
{
    QTest::addColumn<QString>("cancelBy");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("the Cancel button") << "Cancel";
    QTest::newRow("closing the box") << "close";
}

void TestMailFolders::waitForAClientThatHangsCanBeCancelledAndTakesNoOtherInput()
{
    QFETCH(QString, cancelBy);
    FakeMailAutomation &mail = f->components.mail;
    // The client name shows in the wait box's label and in the cancel message.
    mail.client = QStringLiteral("Thunderbird");
    QString boxText;
    bool menuOpened = true;
    // Replaces the sampling hook. It acts only during Display 6, while the command waits, and
    // because it runs inside the call it sees the wait box on screen.
    mail.onCall = [&](const QString &call) {
        if (call != QLatin1String("Display 6"))
            return;
        // QTRY_VERIFY processes events until the box shows or the time runs out.
        QTRY_VERIFY(waitBox());
        boxText = waitBox()->findChild<QLabel *>()->text();
        // The window takes no input meanwhile: no menu opens, no second command starts.
        QTest::keyClick(f->frame.get(), Qt::Key_M, Qt::AltModifier);
        menuOpened = hasMenuOpen();
        // This click must start no second command: the calls checked below hold no Outbox calls.
        QTest::mouseClick(toolButton(f->frame.get(), QStringLiteral("tbrOutbox")), Qt::LeftButton);
        // Each row ends the wait in one of three ways.
        if (cancelBy == "Esc")
            QTest::keyClick(waitBox(), Qt::Key_Escape);
        else if (cancelBy == "Cancel")
            waitBox()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        else
            waitBox()->close();
        mail.hang();
    };

    click(QStringLiteral("tbrInbox"));

    QCOMPARE(boxText, QStringLiteral("Waiting for Thunderbird…"));
    QVERIFY(!menuOpened);
    // The cancel is recorded as cancelWaits right after Display 6, with no Logoff after it.
    QCOMPARE(mail.calls, (QStringList {Attach, Namespace, Logon} + opening(6) + QStringList {"cancelWaits"}));
    QCOMPARE(f->components.messageLog.shown,
        QStringList {"OutlookLogon\r\n440     The wait for Thunderbird was cancelled"});
    QVERIFY(!waitBox());
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);

    // The next command waits again, and takes its input.
    mail.onCall = nullptr;
    click(QStringLiteral("tbrOutbox"));
    // Only the last six calls are compared, because the record still holds the first command's
    // calls.
    QCOMPARE(mail.calls.mid(mail.calls.size() - 6), wholeCommand(4));
}

void TestMailFolders::closingTheWindowEndsTheWaitAndCloses_data()
{
    QTest::addColumn<bool>("wholeProgram");
    QTest::newRow("the browser window") << false;
    QTest::newRow("the frame, and with it the program") << true;
}

void TestMailFolders::closingTheWindowEndsTheWaitAndCloses()
{
    QFETCH(bool, wholeProgram);
    FakeMailAutomation &mail = f->components.mail;
    // A QPointer becomes null once the subwindow is deleted, which QTRY_VERIFY(!subWindow) waits
    // for below.
    const QPointer<QWidget> subWindow = f->browser()->parentWidget();
    QVERIFY(qobject_cast<QMdiSubWindow *>(subWindow.data()));
    // Closed before the box shows, as the user may.
    mail.onCall = [&](const QString &call) {
        if (call != QLatin1String("Display 6"))
            return;
        if (wholeProgram)
            f->frame->close();
        else
            subWindow->close();
        mail.hang();
    };

    click(QStringLiteral("tbrInbox"));

    // Closing ends the wait through cancelWaits, yet unlike a cancel by the user it logs no
    // message.
    QVERIFY(mail.calls.contains("cancelWaits"));
    QCOMPARE(f->components.messageLog.shown, QStringList());
    QVERIFY(!waitBox());
    QTRY_VERIFY(!subWindow);
    // Only closing the frame hides it; closing the browser's subwindow leaves the frame shown.
    QCOMPARE(f->frame->isVisible(), !wholeProgram);
}

QTEST_MAIN(TestMailFolders)
#include "tst_mailfolders.moc"
