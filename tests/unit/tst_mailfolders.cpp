#include "browserfixture.h"
#include "components/mousepointer.h"
#include "tools/mailfolders.h"

#include <QAction>
#include <QTest>

// The Mail commands around a mail client in memory: the order of the calls, what the window's three mail
// variables hold afterwards, and the error report box.
class tst_MailFolders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderTextOpensItsFolderInAnyLetterCase_data();
    void folderTextOpensItsFolderInAnyLetterCase();
    void clientThatIsNotRunningIsStartedFirst();
    void otherFolderTextLogsOnAndOffWithoutAMessage_data();
    void otherFolderTextLogsOnAndOffWithoutAMessage();
    void failureIsReportedAndLeavesTheObjectsItHad_data();
    void failureIsReportedAndLeavesTheObjectsItHad();
    void nextCommandAfterAFailureLogsOffAndDropsTheObjects();
    void mailButtonsWorkInBothViews_data();
    void mailButtonsWorkInBothViews();

private:
    void logon(const QString &folderText);

    std::unique_ptr<BrowserFixture> f;
    QList<int> m_pointerDuringCalls;
};

namespace {

const QString Attach = QStringLiteral("GetObject Outlook.Application");
const QString Start = QStringLiteral("CreateObject Outlook.Application");
const QString Namespace = QStringLiteral("GetNamespace MAPI");
const QString Logon = QStringLiteral("Logon   -1 -1");
const QString Logoff = QStringLiteral("Logoff");

QStringList opening(int folderType)
{
    return {
        QStringLiteral("GetDefaultFolder %1").arg(folderType), QStringLiteral("Display %1").arg(folderType)};
}

} // namespace

void tst_MailFolders::init()
{
    f = std::make_unique<BrowserFixture>();
    f->start();
    f->components.mail.running = true;
    f->components.mail.onCall
        = [this](const QString &) { m_pointerDuringCalls.append(f->components.pointer.value()); };
    m_pointerDuringCalls.clear();
}

void tst_MailFolders::cleanup()
{
    f.reset();
}

void tst_MailFolders::logon(const QString &folderText)
{
    FakeMailAutomation &mail = f->components.mail;
    MailFolders folders({*f->browser(), f->browser()->state(), mail, f->components.pointer});
    folders.OutlookLogon(folderText);
}

void tst_MailFolders::folderTextOpensItsFolderInAnyLetterCase_data()
{
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<int>("folderType");

    QTest::newRow("Inbox") << "Inbox" << 6;
    QTest::newRow("inbox") << "inbox" << 6;
    QTest::newRow("INBOX") << "INBOX" << 6;
    QTest::newRow("Outbox") << "Outbox" << 4;
    QTest::newRow("oUTbOX") << "oUTbOX" << 4;
    QTest::newRow("Contacts") << "Contacts" << 10;
    QTest::newRow("contacts") << "contacts" << 10;
}

void tst_MailFolders::folderTextOpensItsFolderInAnyLetterCase()
{
    QFETCH(QString, folderText);
    QFETCH(int, folderType);
    const FakeMailAutomation &mail = f->components.mail;

    logon(folderText);

    QCOMPARE(
        mail.calls, QStringList({Attach, Namespace, Logon}) + opening(folderType) + QStringList {Logoff});
    const BrowserState &state = f->browser()->state();
    QVERIFY(!state.moOutlook);
    QVERIFY(!state.moNameSpace);
    QVERIFY(state.moFolder);
    QCOMPARE(state.moFolder, mail.lastFolder);
    QCOMPARE(f->components.messageLog.shown, QStringList());
    // The hourglass shows while the client works, and goes when it is done.
    QCOMPARE(m_pointerDuringCalls, QList<int>(mail.calls.size(), MousePointer::Hourglass));
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);
}

void tst_MailFolders::clientThatIsNotRunningIsStartedFirst()
{
    f->components.mail.running = false;

    logon(QStringLiteral("Inbox"));

    QCOMPARE(f->components.mail.calls,
        QStringList({Attach, Start, Namespace, Logon}) + opening(6) + QStringList {Logoff});
    QCOMPARE(f->components.messageLog.shown, QStringList());
    QVERIFY(!f->browser()->state().moOutlook);
}

void tst_MailFolders::otherFolderTextLogsOnAndOffWithoutAMessage_data()
{
    QTest::addColumn<QString>("folderText");

    QTest::newRow("another folder") << "Calendar";
    QTest::newRow("empty") << "";
    QTest::newRow("blank before the name") << " Inbox";
    QTest::newRow("the key") << "tbrInbox";
}

void tst_MailFolders::otherFolderTextLogsOnAndOffWithoutAMessage()
{
    QFETCH(QString, folderText);
    logon(QStringLiteral("Outbox"));
    const std::shared_ptr<MailFolder> outbox = f->browser()->state().moFolder;
    f->components.mail.calls.clear();

    logon(folderText);

    QCOMPARE(f->components.mail.calls, QStringList({Attach, Namespace, Logon, Logoff}));
    QCOMPARE(f->components.messageLog.shown, QStringList());
    QCOMPARE(f->browser()->state().moFolder, outbox);
    QVERIFY(!f->browser()->state().moNameSpace);
}

void tst_MailFolders::failureIsReportedAndLeavesTheObjectsItHad_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    // What the variables hold afterwards: "none", "this command's" object, or the "earlier" folder.
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("folder");

    QTest::newRow("no client to attach to or start")
        << "" << QStringList {Attach, Start} << "OutlookLogon\r\n429     No desktop mail client is set up"
        << "none"
        << "none"
        << "earlier";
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
    QTest::newRow("logoff") << "Logoff"
                            << (QStringList {Attach, Namespace, Logon} + opening(6) + QStringList {Logoff})
                            << "OutlookLogon\r\n440     Logoff failed"
                            << "this command's"
                            << "this command's"
                            << "this command's";
}

void tst_MailFolders::failureIsReportedAndLeavesTheObjectsItHad()
{
    QFETCH(QString, failingCall);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    QFETCH(QString, application);
    QFETCH(QString, nameSpace);
    QFETCH(QString, folder);
    FakeMailAutomation &mail = f->components.mail;
    logon(QStringLiteral("Outbox"));
    const std::shared_ptr<MailFolder> earlierFolder = f->browser()->state().moFolder;
    mail.calls.clear();
    mail.lastApplication = nullptr;
    mail.lastNameSpace = nullptr;
    if (failingCall.isEmpty()) {
        mail.running = false;
        mail.installed = false;
    }
    mail.failingCall = failingCall;
    m_pointerDuringCalls.clear();

    logon(QStringLiteral("Inbox"));

    QCOMPARE(mail.calls, calls);
    QCOMPARE(f->components.messageLog.shown, QStringList {message});
    const BrowserState &state = f->browser()->state();
    QCOMPARE(state.moOutlook, application == "none" ? nullptr : mail.lastApplication);
    QCOMPARE(state.moNameSpace, nameSpace == "none" ? nullptr : mail.lastNameSpace);
    QCOMPARE(state.moFolder, folder == "earlier" ? earlierFolder : mail.lastFolder);
    QCOMPARE(m_pointerDuringCalls, QList<int>(calls.size(), MousePointer::Hourglass));
    QCOMPARE(f->components.pointer.value(), MousePointer::Default);
}

void tst_MailFolders::nextCommandAfterAFailureLogsOffAndDropsTheObjects()
{
    FakeMailAutomation &mail = f->components.mail;
    mail.failingCall = QStringLiteral("Display");
    logon(QStringLiteral("Inbox"));
    QVERIFY(f->browser()->state().moNameSpace);
    mail.failingCall.clear();
    mail.calls.clear();

    logon(QStringLiteral("Contacts"));

    QCOMPARE(mail.calls, QStringList({Attach, Namespace, Logon}) + opening(10) + QStringList {Logoff});
    QVERIFY(!f->browser()->state().moOutlook);
    QVERIFY(!f->browser()->state().moNameSpace);
    QCOMPARE(f->browser()->state().moFolder, mail.lastFolder);
    QCOMPARE(f->components.messageLog.shown.size(), 1);
}

void tst_MailFolders::mailButtonsWorkInBothViews_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("browserView");
    QTest::addColumn<int>("folderType");

    QTest::newRow("Inbox, browser view") << "tbrInbox" << true << 6;
    QTest::newRow("Outbox, browser view") << "tbrOutbox" << true << 4;
    QTest::newRow("Contacts, browser view") << "tbrContacts" << true << 10;
    QTest::newRow("Inbox, text view") << "tbrInbox" << false << 6;
    QTest::newRow("Outbox, text view") << "tbrOutbox" << false << 4;
    QTest::newRow("Contacts, text view") << "tbrContacts" << false << 10;
}

void tst_MailFolders::mailButtonsWorkInBothViews()
{
    QFETCH(QString, key);
    QFETCH(bool, browserView);
    QFETCH(int, folderType);
    f->browser()->SetBrowserMode(browserView);
    QAction *button = f->controls().Buttons.item(key);
    QVERIFY(button->isEnabled());

    button->trigger();

    QCOMPARE(f->components.mail.calls,
        QStringList({Attach, Namespace, Logon}) + opening(folderType) + QStringList {Logoff});
    QCOMPARE(f->browser()->state().moFolder, f->components.mail.lastFolder);
}

QTEST_MAIN(tst_MailFolders)
#include "tst_mailfolders.moc"
