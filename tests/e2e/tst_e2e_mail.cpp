#include "browserprocess.h"
#include "desktopwindows.h"
#include "mailclientsession.h"
#include "testserver.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The Mail commands of the built program with real mail clients from the distribution, each in the
// browser's private home: Claws Mail, Evolution on a session bus of its own, and no client at all.
class tst_E2eMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withNoMailClientInboxShowsTheErrorReportAndTheBrowserKeepsWorking();
    void clawsMailShowsInboxAndOutboxInItsRunningInstance();
    void clawsMailIsStartedOnceForTwoCommands();
    void evolutionShowsAllThreeFoldersOnItsOwnSessionBus();

private:
    bool startBrowser();
    // Opens the Mail menu and picks an item by its mnemonic, without waiting for what the command shows.
    bool chooseMailItem(const QString &itemKey);
    // The error report box shows "OutlookLogon", CR LF, the number, five blanks and the description; it is
    // closed again.
    bool showsErrorReport(const QString &numberAndDescription);
    QString failureReport() const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    std::unique_ptr<MailClientSession> m_mail;
};

namespace {

// A command at work holds the menu's key back: one that starts a client may take a while.
constexpr int MenuMs = 60000;
constexpr int BoxMs = 30000;
constexpr int FolderMs = 30000;

} // namespace

void tst_E2eMail::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    for (const char *program :
        {"claws-mail", "evolution", "xdg-mime", "dbus-daemon", "gsettings", "xdotool"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(),
            qPrintable(QStringLiteral("%1 is missing: scripts/install-deps installs it").arg(program)));
    }
}

void tst_E2eMail::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    m_mail = std::make_unique<MailClientSession>(m_browser->homeDirectory());
}

void tst_E2eMail::cleanup()
{
    if (QTest::currentTestFailed())
        m_browser->screenshot(
            QStringLiteral("e2e_mail_%1_failed").arg(QLatin1String(QTest::currentTestFunction())));
    const bool crashed = m_browser->crashed();
    const QString description = m_browser->describe();
    // The browser first: the mail session ends every process left in the home, the browser's too.
    m_browser.reset();
    m_mail.reset();
    m_server.reset();
    QVERIFY2(!crashed, qPrintable(QStringLiteral("the program crashed: ") + description));
}

bool tst_E2eMail::startBrowser()
{
    return m_browser->startAtHome(*m_server);
}

QString tst_E2eMail::failureReport() const
{
    return m_browser->errorString() + QLatin1Char(' ') + m_browser->describe() + QLatin1Char(' ')
        + m_mail->errorString();
}

bool tst_E2eMail::chooseMailItem(const QString &itemKey)
{
    return DesktopWindows::openMenu(*m_browser, QStringLiteral("alt+m"), MenuMs)
        && DesktopWindows::pressKey(itemKey);
}

bool tst_E2eMail::showsErrorReport(const QString &numberAndDescription)
{
    const QString box = DesktopWindows::waitForMessageBox(*m_browser, BoxMs);
    if (box.isEmpty())
        return false;
    m_browser->screenshot(
        QStringLiteral("e2e_mail_%1_report").arg(QLatin1String(QTest::currentTestFunction())));
    const bool shows
        = DesktopWindows::messageBoxShows(box, QStringLiteral("OutlookLogon\r\n") + numberAndDescription);
    return DesktopWindows::dismissMessageBox(*m_browser, box, BoxMs) && shows;
}

void tst_E2eMail::withNoMailClientInboxShowsTheErrorReportAndTheBrowserKeepsWorking()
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

void tst_E2eMail::clawsMailShowsInboxAndOutboxInItsRunningInstance()
{
    QVERIFY2(m_mail->setUpClawsMail() && m_mail->chooseClient(QStringLiteral("claws-mail.desktop")),
        qPrintable(failureReport()));
    QVERIFY2(startBrowser(), qPrintable(failureReport()));
    QVERIFY2(m_mail->startClawsMail(), qPrintable(failureReport()));
    const qint64 claws = m_mail->clawsMailProcessId();

    QVERIFY(chooseMailItem(QStringLiteral("i")));
    QVERIFY2(m_mail->waitForClawsMailLine(QStringLiteral("selecting folder '#mh/Mailbox/inbox'"), FolderMs),
        qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_claws_inbox"));

    // Its Outbox is the queue of mail waiting to be sent.
    QVERIFY(chooseMailItem(QStringLiteral("o")));
    QVERIFY2(m_mail->waitForClawsMailLine(QStringLiteral("selecting folder '#mh/Mailbox/queue'"), FolderMs),
        qPrintable(failureReport()));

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

void tst_E2eMail::clawsMailIsStartedOnceForTwoCommands()
{
    QVERIFY2(m_mail->setUpClawsMail() && m_mail->chooseClient(QStringLiteral("claws-mail.desktop")),
        qPrintable(failureReport()));
    QVERIFY2(startBrowser(), qPrintable(failureReport()));

    // The second click comes while the first command starts the client, or just after.
    QVERIFY(m_browser->clickToolbarButton(QStringLiteral("Mail Inbox")));
    QVERIFY(m_browser->clickToolbarButton(QStringLiteral("Mail Inbox")));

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

void tst_E2eMail::evolutionShowsAllThreeFoldersOnItsOwnSessionBus()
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
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Inbox"), MailClientSession::ClientStartMs),
        qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_evolution_inbox"));

    QVERIFY(chooseMailItem(QStringLiteral("o")));
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Outbox"), FolderMs), qPrintable(failureReport()));

    QVERIFY(chooseMailItem(QStringLiteral("c")));
    QVERIFY2(DesktopWindows::waitForTitle(QStringLiteral("Contacts"), FolderMs), qPrintable(failureReport()));
    m_browser->screenshot(QStringLiteral("e2e_mail_evolution_contacts"));

    QVERIFY(DesktopWindows::waitForMessageBox(*m_browser, 0).isEmpty());
    QCOMPARE(m_mail->processesOf(QStringLiteral("evolution")).size(), 1);
}

TARNWICK_PROGRAM_TEST_MAIN(tst_E2eMail)
#include "tst_e2e_mail.moc"
