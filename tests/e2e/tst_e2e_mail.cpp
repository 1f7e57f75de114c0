#include "browserprocess.h"
#include "desktopwindows.h"
#include "finishtest.h"
#include "mailclientsession.h"
#include "testserver.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A command at work takes no input: the menu's key is pressed again until the menu opens, and one that starts
// a client may take a while.
constexpr int MenuMs = 60000;
constexpr int MenuTryMs = 2000;
constexpr int BoxMs = 30000;
constexpr int FolderMs = 30000;

} // namespace

// The Mail commands of the built program with real mail clients from the distribution, each in the
// browser's private home: Claws Mail, Evolution on a session bus of its own, Thunderbird, a client that never
// answers, and no client at all.
class TestE2eMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withNoMailClientInboxShowsTheErrorReportAndTheBrowserKeepsWorking();
    void clawsMailShowsInboxAndOutboxInItsRunningInstance();
    void clawsMailIsStartedOnceForTwoCommands();
    void clawsMailNeverSetUpIsReportedWhileItsSetupWindowIsOpen();
    void evolutionShowsAllThreeFoldersOnItsOwnSessionBus();
    void thunderbirdColdStartShowsOneMainWindow();
    void thunderbirdStaleLockWithAReusedProcessIdLeadsToAStartNotAKill();
    void waitForAClientThatNeverAnswersCanBeCancelledAndLeavesItRunning();
    void closingTheProgramDuringTheWaitEndsIt();

private:
    bool startBrowser();
    // With the mail session's bus as the desktop's.
    bool startBrowserOnTheSessionBus();
    // A claws-mail that starts and never answers, first on the browser's PATH.
    bool startBrowserWithAClientThatNeverAnswers();
    // Thunderbird's main windows on screen, by the process that shows them.
    QMap<qint64, int> thunderbirdMainWindows() const;
    // The first of those readings that finds one, within the time a client has to start; empty when none
    // does. Read once: a window of a Thunderbird still starting may go again before a second look.
    QMap<qint64, int> waitForThunderbirdMainWindows() const;
    // The client's window has come to the front with what it was asked to show. A person turns back to the
    // browser once it has; a window that comes up later takes the keys meant for the browser's menu.
    bool waitForClientInFront(const QString &program, int timeoutMs = FolderMs) const;
    // Opens the Mail menu and picks an item by its mnemonic, without waiting for what the command shows.
    bool chooseMailItem(const QString &itemKey);
    // The error report box shows "OutlookLogon", CR LF, the number, five blanks and the description, in front
    // with the keyboard unless a window of the client may come up over it meanwhile; it is closed again.
    enum class Cover { None, ClientMayCoverIt };
    bool showsErrorReport(const QString &numberAndDescription, Cover cover = Cover::None);
    QString failureReport() const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    std::unique_ptr<MailClientSession> m_mail;
    std::unique_ptr<QTemporaryDir> m_fakePrograms;
};

namespace {

const QString WaitBoxTitle = QStringLiteral("^Waiting for ");

// A tab of Thunderbird's main window shows, which gives the window its name.
bool waitForThunderbirdTab(const QString &name)
{
    return QTest::qWaitFor(
        [&] {
            return !DesktopWindows::visible({QStringLiteral("--name"), QStringLiteral("^%1 - ").arg(name)})
                        .isEmpty();
        },
        FolderMs);
}

// The address book opens as a tab.
bool waitForThunderbirdAddressBook()
{
    return waitForThunderbirdTab(QStringLiteral("Address Book"));
}

// The mail of the start's request shows: the window first shows its home tab and selects the folder a moment
// later, and a request that came before would be put behind that. A person picks the next command once the
// mail shows.
bool waitForThunderbirdMail()
{
    return waitForThunderbirdTab(QStringLiteral("Local Folders"));
}

QByteArray commOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

void TestE2eMail::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    for (const char *program :
        {"claws-mail", "evolution", "thunderbird", "xdg-mime", "dbus-daemon", "gsettings", "xdotool"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: scripts/install-deps installs it").arg(program)));
    }
}

void TestE2eMail::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    m_mail = std::make_unique<MailClientSession>(m_browser->homeDirectory());
}

void TestE2eMail::cleanup()
{
    if (m_browser)
        finishTest(*m_browser);
    // The browser first: the mail session ends every process left in the home, the browser's too.
    m_browser.reset();
    m_mail.reset();
    m_server.reset();
}

bool TestE2eMail::startBrowser()
{
    return m_browser->startAtHome(*m_server);
}

QString TestE2eMail::failureReport() const
{
    return m_browser->errorString() + QLatin1Char(' ') + m_browser->describe() + QLatin1Char(' ')
        + m_mail->errorString();
}

bool TestE2eMail::waitForClientInFront(const QString &program, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            const QList<qint64> processes = m_mail->processesOf(program);
            return std::any_of(processes.begin(), processes.end(), DesktopWindows::showsInFront);
        },
        timeoutMs);
}

bool TestE2eMail::chooseMailItem(const QString &itemKey)
{
    const QString pid = QString::number(m_browser->processTree().value(0));
    const auto menuOpen = [&] {
        const QStringList windows
            = DesktopWindows::visible({QStringLiteral("--all"), QStringLiteral("--pid"), pid});
        const QStringList waitBoxes = DesktopWindows::visible(
            {QStringLiteral("--all"), QStringLiteral("--pid"), pid, QStringLiteral("--name"), WaitBoxTitle});
        return windows.size() - waitBoxes.size() > 1;
    };
    const bool opened = QTest::qWaitFor(
        [&] {
            // The open menu is the program's other window on screen, beside any wait box.
            return m_browser->key(QStringLiteral("alt+m")) && QTest::qWaitFor(menuOpen, MenuTryMs);
        },
        MenuMs);
    return opened && DesktopWindows::pressKey(itemKey);
}

bool TestE2eMail::startBrowserOnTheSessionBus()
{
    ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS", m_mail->busAddress().toUtf8());
    return startBrowser();
}

bool TestE2eMail::startBrowserWithAClientThatNeverAnswers()
{
    m_fakePrograms = std::make_unique<QTemporaryDir>();
    QFile program(m_fakePrograms->filePath(QStringLiteral("claws-mail")));
    if (!m_mail->setUpClawsMail() || !m_mail->chooseClient(QStringLiteral("claws-mail.desktop"))
        || !program.open(QIODevice::WriteOnly) || program.write("#!/bin/sh\nexec sleep 600\n") <= 0
        || !program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    program.close();
    ScopedEnvironmentVariable path("PATH", QFile::encodeName(m_fakePrograms->path()) + ':' + qgetenv("PATH"));
    return startBrowser();
}

QMap<qint64, int> TestE2eMail::thunderbirdMainWindows() const
{
    QMap<qint64, int> windows;
    const QList<qint64> processes = m_mail->processesOf(QStringLiteral("thunderbird"));
    for (const qint64 pid : processes) {
        const int shown = int(
            DesktopWindows::visible({QStringLiteral("--all"), QStringLiteral("--pid"), QString::number(pid),
                                        QStringLiteral("--classname"), QStringLiteral("^Mail$")})
                .size());
        if (shown > 0)
            windows.insert(pid, shown);
    }
    return windows;
}

QMap<qint64, int> TestE2eMail::waitForThunderbirdMainWindows() const
{
    QMap<qint64, int> windows;
    (void)QTest::qWaitFor(
        [&] {
            windows = thunderbirdMainWindows();
            return !windows.isEmpty();
        },
        MailClientSession::ClientStartMs);
    return windows;
}

bool TestE2eMail::showsErrorReport(const QString &numberAndDescription, Cover cover)
{
    const QString box = DesktopWindows::waitForMessageBox(*m_browser, BoxMs);
    if (box.isEmpty())
        return false;
    // It reports on the command just chosen, in front of the windows that were there.
    const bool inFront
        = cover == Cover::ClientMayCoverIt || DesktopWindows::waitForMessageBoxInFront(box, BoxMs);
    m_browser->screenshot(
        QStringLiteral("e2e_mail_%1_report").arg(QLatin1String(QTest::currentTestFunction())));
    const bool shows
        = DesktopWindows::messageBoxShows(box, QStringLiteral("OutlookLogon\r\n") + numberAndDescription);
    // A mail client's window that comes up meanwhile may take the keyboard from the box: the key is given
    // again.
    const bool dismissed = QTest::qWaitFor(
        [&] {
            return DesktopWindows::waitForMessageBox(*m_browser, 0).isEmpty()
                || DesktopWindows::dismissMessageBox(*m_browser, box, MenuTryMs);
        },
        BoxMs);
    return dismissed && shows && inFront;
}

void TestE2eMail::withNoMailClientInboxShowsTheErrorReportAndTheBrowserKeepsWorking()
{
    // No desktop file anywhere names a mail program.
    QTemporaryDir noApplications;
    QVERIFY(noApplications.isValid());
    {
        ScopedEnvironmentVariable dataDirectories("XDG_DATA_DIRS", QFile::encodeName(noApplications.path()));
        QVERIFY2(startBrowser(), qPrintable(failureReport()));
    }

    QVERIFY(chooseMailItem(QStringLiteral("i")));

    QVERIFY2(showsErrorReport(QStringLiteral("429     No desktop mail client is set up")),
        qPrintable(failureReport()));

    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/after")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("after"))),
        qPrintable(failureReport()));
}

void TestE2eMail::clawsMailShowsInboxAndOutboxInItsRunningInstance()
{
    QVERIFY2(m_mail->setUpClawsMail() && m_mail->chooseClient(QStringLiteral("claws-mail.desktop")),
        qPrintable(failureReport()));
    QVERIFY2(startBrowser(), qPrintable(failureReport()));
    QVERIFY2(m_mail->startClawsMail(), qPrintable(failureReport()));
    const qint64 claws = m_mail->clawsMailProcessId();

    QVERIFY(chooseMailItem(QStringLiteral("i")));
    QVERIFY2(m_mail->waitForClawsMailLine(QStringLiteral("selecting folder '#mh/Mailbox/inbox'"), FolderMs),
        qPrintable(failureReport()));
    QVERIFY2(waitForClientInFront(QStringLiteral("claws-mail")), qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_claws_inbox"));

    // Its Outbox is the queue of mail waiting to be sent.
    QVERIFY(chooseMailItem(QStringLiteral("o")));
    QVERIFY2(m_mail->waitForClawsMailLine(QStringLiteral("selecting folder '#mh/Mailbox/queue'"), FolderMs),
        qPrintable(failureReport()));
    QVERIFY2(waitForClientInFront(QStringLiteral("claws-mail")), qPrintable(failureReport()));

    // Claws Mail has no command that opens its address book.
    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(showsErrorReport(QStringLiteral(
                 "438     Claws Mail cannot show the address book: it has no command to open it")),
        qPrintable(failureReport()));

    // The requests went to the instance that was running; it is still the only one.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_mail->processesOf(QStringLiteral("claws-mail")), QList<qint64> {claws}, FolderMs);
    QVERIFY(m_browser->isRunning());
}

void TestE2eMail::clawsMailIsStartedOnceForTwoCommands()
{
    QVERIFY2(m_mail->setUpClawsMail() && m_mail->chooseClient(QStringLiteral("claws-mail.desktop")),
        qPrintable(failureReport()));
    QVERIFY2(startBrowser(), qPrintable(failureReport()));

    // The second click comes while the first command starts the client, or just after.
    QVERIFY(m_browser->clickToolbarButton(QStringLiteral("Mail Inbox")));
    QVERIFY(m_browser->clickToolbarButton(QStringLiteral("Mail Inbox")));
    // Claws Mail's window shows before the next command: showing later, it would take the keys meant for the
    // browser's menu.
    QTRY_VERIFY_WITH_TIMEOUT(m_mail->processesOf(QStringLiteral("claws-mail")).size() == 1
            && waitForClientInFront(QStringLiteral("claws-mail"), 0),
        MailClientSession::ClientStartMs);

    // A third command runs once both have, and shows its report.
    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(showsErrorReport(QStringLiteral(
                 "438     Claws Mail cannot show the address book: it has no command to open it")),
        qPrintable(failureReport()));

    m_browser->screenshot(QStringLiteral("e2e_mail_claws_started"));
    QVERIFY(m_mail->clawsMailAnswers());
    QTRY_COMPARE_WITH_TIMEOUT(m_mail->processesOf(QStringLiteral("claws-mail")).size(), 1, FolderMs);
    // It runs on its own, outside the browser's processes.
    QVERIFY(!m_browser->processTree().contains(m_mail->processesOf(QStringLiteral("claws-mail")).value(0)));
}

void TestE2eMail::clawsMailNeverSetUpIsReportedWhileItsSetupWindowIsOpen()
{
    QVERIFY2(m_mail->chooseClient(QStringLiteral("claws-mail.desktop")), qPrintable(failureReport()));
    QVERIFY2(startBrowser(), qPrintable(failureReport()));

    // Started with no set-up, Claws Mail opens its setup window and takes requests meanwhile; the window may
    // come up after the report.
    QVERIFY(chooseMailItem(QStringLiteral("i")));
    QVERIFY2(
        showsErrorReport(QStringLiteral("440     Claws Mail isn't set up yet: its setup window is open. Once "
                                        "you have set it up, try again (it has no folder list %1)")
                             .arg(m_browser->homeDirectory() + QStringLiteral("/.claws-mail/folderlist.xml")),
            Cover::ClientMayCoverIt),
        qPrintable(failureReport()));
    QCOMPARE(m_mail->processesOf(QStringLiteral("claws-mail")).size(), 1);
    QVERIFY(!DesktopWindows::visible(
        {QStringLiteral("--all"), QStringLiteral("--pid"),
            QString::number(m_mail->processesOf(QStringLiteral("claws-mail")).value(0))})
                 .isEmpty());
}

void TestE2eMail::evolutionShowsAllThreeFoldersOnItsOwnSessionBus()
{
    QVERIFY2(m_mail->startSessionBusForEvolution(), qPrintable(failureReport()));
    QVERIFY2(
        m_mail->chooseClient(QStringLiteral("org.gnome.Evolution.desktop")), qPrintable(failureReport()));
    {
        ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS", m_mail->busAddress().toUtf8());
        QVERIFY2(startBrowser(), qPrintable(failureReport()));
    }

    // Evolution is not running yet: the command starts it, which takes a while the first time.
    QVERIFY(chooseMailItem(QStringLiteral("i")));
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Inbox"), MailClientSession::ClientStartMs)
            && waitForClientInFront(QStringLiteral("evolution")),
        qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_evolution_inbox"));

    QVERIFY(chooseMailItem(QStringLiteral("o")));
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Outbox"), FolderMs)
            && waitForClientInFront(QStringLiteral("evolution")),
        qPrintable(failureReport()));

    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Contacts"), FolderMs), qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_evolution_contacts"));

    QVERIFY(DesktopWindows::waitForMessageBox(*m_browser, 0).isEmpty());
    QCOMPARE(m_mail->processesOf(QStringLiteral("evolution")).size(), 1);
}

void TestE2eMail::thunderbirdColdStartShowsOneMainWindow()
{
    QVERIFY2(m_mail->setUpThunderbird() && m_mail->chooseClient(QStringLiteral("thunderbird.desktop"))
            && m_mail->startSessionBus(),
        qPrintable(failureReport()));
    QVERIFY2(startBrowserOnTheSessionBus(), qPrintable(failureReport()));

    // Not running: the command starts it with the request itself, then waits until its window shows.
    QVERIFY(chooseMailItem(QStringLiteral("i")));
    QVERIFY2(!waitForThunderbirdMainWindows().isEmpty(), qPrintable(failureReport()));
    QVERIFY2(waitForThunderbirdMail() && waitForClientInFront(QStringLiteral("thunderbird")),
        qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_thunderbird_inbox"));

    // The next command goes to the running instance, which opens its address book as a tab of the same
    // window. Once that shows, anything asked while it was starting has shown too.
    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(waitForThunderbirdAddressBook(), qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_thunderbird_contacts"));

    const QMap<qint64, int> windows = thunderbirdMainWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first(), 1);
    QVERIFY(DesktopWindows::waitForMessageBox(*m_browser, 0).isEmpty());
}

void TestE2eMail::thunderbirdStaleLockWithAReusedProcessIdLeadsToAStartNotAKill()
{
    QVERIFY2(m_mail->setUpThunderbird() && m_mail->chooseClient(QStringLiteral("thunderbird.desktop"))
            && m_mail->startSessionBus(),
        qPrintable(failureReport()));
    // The lock of a Thunderbird that has ended, whose process id now belongs to another program.
    QProcess otherProgram;
    otherProgram.setProcessEnvironment(m_mail->environment());
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(otherProgram.waitForStarted());
    QVERIFY(QFile::link(QStringLiteral("127.0.0.1:+%1").arg(otherProgram.processId()),
        m_mail->thunderbirdProfile() + QStringLiteral("/lock")));
    QVERIFY2(startBrowserOnTheSessionBus(), qPrintable(failureReport()));

    QVERIFY(chooseMailItem(QStringLiteral("i")));
    const QMap<qint64, int> started = waitForThunderbirdMainWindows();
    QVERIFY2(!started.isEmpty(), qPrintable(failureReport()));
    const qint64 thunderbird = started.firstKey();
    QVERIFY2(waitForThunderbirdMail() && waitForClientInFront(QStringLiteral("thunderbird")),
        qPrintable(failureReport()));

    // A second command, once the first is over: the Thunderbird that the first one started is still there,
    // and takes it.
    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(waitForThunderbirdAddressBook(), qPrintable(failureReport()));
    QVERIFY(DesktopWindows::waitForMessageBox(*m_browser, 0).isEmpty());
    QCOMPARE(thunderbirdMainWindows().keys(), QList<qint64> {thunderbird});
    QCOMPARE(commOf(thunderbird), QByteArray("thunderbird"));
    QCOMPARE(otherProgram.state(), QProcess::Running);
    otherProgram.kill();
    otherProgram.waitForFinished();
}

void TestE2eMail::waitForAClientThatNeverAnswersCanBeCancelledAndLeavesItRunning()
{
    QVERIFY2(startBrowserWithAClientThatNeverAnswers(), qPrintable(failureReport()));

    QVERIFY(chooseMailItem(QStringLiteral("i")));
    const QString pid = QString::number(m_browser->processTree().value(0));
    QStringList boxes;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(boxes = DesktopWindows::visible({QStringLiteral("--all"), QStringLiteral("--pid"), pid,
              QStringLiteral("--name"), QStringLiteral("^Waiting for Claws Mail$")}))
             .isEmpty(),
        BoxMs);
    m_browser->screenshot(QStringLiteral("e2e_mail_wait_box"));
    const QList<qint64> client = m_mail->processesOf(QStringLiteral("sleep"));
    QCOMPARE(client.size(), 1);

    QVERIFY(m_browser->keyInto(boxes.first(), QStringLiteral("Escape")));

    QVERIFY2(showsErrorReport(QStringLiteral(
                 "429     The wait for Claws Mail to start was cancelled; it goes on starting")),
        qPrintable(failureReport()));
    QCOMPARE(m_mail->processesOf(QStringLiteral("sleep")), client);
    // The window takes input again.
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/after")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("after"))),
        qPrintable(failureReport()));
}

void TestE2eMail::closingTheProgramDuringTheWaitEndsIt()
{
    QVERIFY2(startBrowserWithAClientThatNeverAnswers(), qPrintable(failureReport()));

    QVERIFY(chooseMailItem(QStringLiteral("i")));
    const QString pid = QString::number(m_browser->processTree().value(0));
    QTRY_VERIFY_WITH_TIMEOUT(!DesktopWindows::visible({QStringLiteral("--all"), QStringLiteral("--pid"), pid,
                                                          QStringLiteral("--name"), WaitBoxTitle})
                                  .isEmpty(),
        BoxMs);
    // The client the command started, once its script has become the program that never answers.
    QTRY_COMPARE_WITH_TIMEOUT(m_mail->processesOf(QStringLiteral("sleep")).size(), 1, BoxMs);
    const QList<qint64> client = m_mail->processesOf(QStringLiteral("sleep"));
    QVERIFY(m_browser->closeWindow());

    // Well before the wait's own limit of 30 seconds.
    QVERIFY2(m_browser->waitForExit(), qPrintable(failureReport()));
    QVERIFY(!m_browser->crashed());
    QCOMPARE(m_browser->exitCode(), 0);
    // The client is left as it is.
    QCOMPARE(m_mail->processesOf(QStringLiteral("sleep")), client);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eMail)
#include "tst_e2e_mail.moc"
