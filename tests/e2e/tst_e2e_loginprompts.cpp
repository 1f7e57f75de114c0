// Sites that ask for a user name and password, met in the built program as a person meets them: the log-in
// dialog, a refused answer, Cancel, and a password typed into the address, which the window never shows or
// keeps.

#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

class TestE2eLoginPrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theLogInDialogAsksUntilAnsweredOrCancelled_data();
    void theLogInDialogAsksUntilAnsweredOrCancelled();
    void aPasswordInTheAddressLogsInAndIsNeitherShownNorKept();
    void closingTheWindowDuringTheLogInEndsTheProgramCleanly();

private:
    QString failure() const;
    QString waitForLogInDialog(const QStringList &known);
    bool answer(const QString &dialog, const QString &password);
    QString addressBoxText();
    QString settingsText() const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
};

namespace {

const QString Realm = QStringLiteral("Staff");
const QString Cancel = QStringLiteral("<cancel>");

} // namespace

void TestE2eLoginPrompts::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eLoginPrompts::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server), qPrintable(failure()));
}

void TestE2eLoginPrompts::cleanup()
{
    if (m_browser)
        finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

QString TestE2eLoginPrompts::failure() const
{
    return m_browser->errorString() + QLatin1Char(' ') + m_browser->describe();
}

QString TestE2eLoginPrompts::waitForLogInDialog(const QStringList &known)
{
    return m_browser->waitForOtherWindow(QStringLiteral("^Log in to 127\\.0\\.0\\.1$"), known);
}

// Types a user name and password into the dialog and logs in, or cancels it.
bool TestE2eLoginPrompts::answer(const QString &dialog, const QString &password)
{
    if (password == Cancel)
        return m_browser->keyInto(dialog, QStringLiteral("Escape"));
    // The user name field has the focus; the password field follows it.
    return m_browser->typeIntoOnceItTakesTyping(dialog, TestServer::loginUser())
        && m_browser->keyInto(dialog, QStringLiteral("Tab")) && m_browser->typeInto(dialog, password)
        && m_browser->keyInto(dialog, QStringLiteral("Return"));
}

// What the address box shows, copied as a person would copy it.
QString TestE2eLoginPrompts::addressBoxText()
{
    if (!m_browser->key(QStringLiteral("ctrl+l")) || !m_browser->key(QStringLiteral("ctrl+c")))
        return {};
    // The text is on the clipboard once the program has handled the keys, which a busy machine delays. The
    // clipboard is empty until then: the earlier tests' programs have ended, and what they copied with them.
    QString copied;
    (void)QTest::qWaitFor(
        [&] {
            QProcess clipboard;
            clipboard.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
            if (clipboard.waitForFinished(10000))
                copied = QString::fromUtf8(clipboard.readAllStandardOutput());
            return !copied.isEmpty();
        },
        BrowserProcess::PageMs);
    return copied;
}

QString TestE2eLoginPrompts::settingsText() const
{
    QFile settings(m_browser->homeDirectory() + QStringLiteral("/.config/tarnwick/settings.ini"));
    return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
}

void TestE2eLoginPrompts::theLogInDialogAsksUntilAnsweredOrCancelled_data()
{
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<QString>("title");
    const QString right = TestServer::loginPassword();
    QTest::newRow("right answer") << QStringList {right} << QStringLiteral("Welcome to ") + Realm;
    QTest::newRow("wrong, then right")
        << QStringList {QStringLiteral("guess"), right} << QStringLiteral("Welcome to ") + Realm;
    QTest::newRow("cancelled") << QStringList {Cancel} << QStringLiteral("Refused by ") + Realm;
    QTest::newRow("wrong, then cancelled")
        << QStringList {QStringLiteral("guess"), Cancel} << QStringLiteral("Refused by ") + Realm;
}

void TestE2eLoginPrompts::theLogInDialogAsksUntilAnsweredOrCancelled()
{
    QFETCH(QStringList, passwords);
    QFETCH(QString, title);
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/login/") + Realm).toString()));
    QStringList dialogs;
    for (const QString &password : std::as_const(passwords)) {
        // Each refused answer brings the question again, in a dialog of its own.
        const QString dialog = waitForLogInDialog(dialogs);
        QVERIFY2(!dialog.isEmpty(), qPrintable(failure()));
        if (dialogs.isEmpty())
            m_browser->screenshot(QStringLiteral("e2e_loginprompts_dialog"));
        dialogs.append(dialog);
        QVERIFY2(answer(dialog, password), qPrintable(failure()));
        QVERIFY2(QTest::qWaitFor(
                     [&] { return !m_browser->otherWindows().contains(dialog); }, BrowserProcess::PageMs),
            qPrintable(failure()));
    }
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(title)), qPrintable(failure()));
    QVERIFY(m_browser->otherWindows().isEmpty());
    QVERIFY2(m_browser->isRunning(), qPrintable(failure()));
}

void TestE2eLoginPrompts::aPasswordInTheAddressLogsInAndIsNeitherShownNorKept()
{
    const QUrl page = m_server->url(QStringLiteral("/login/") + Realm);
    QUrl withPassword = page;
    withPassword.setUserName(TestServer::loginUser());
    withPassword.setPassword(TestServer::loginPassword());
    const QString typed = withPassword.toString(QUrl::FullyEncoded);
    const QString secret = withPassword.password(QUrl::FullyEncoded);
    const QString welcome = BrowserProcess::frameTitleWith(QStringLiteral("Welcome to ") + Realm);
    // An entry is recorded in the history when the navigation before it completed on an address already
    // listed: the page is left and entered again, and then entered once more.
    QVERIFY(m_browser->enterAddress(typed));
    QVERIFY2(m_browser->waitForWindowTitle(welcome), qPrintable(failure()));
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/elsewhere")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("elsewhere"))),
        qPrintable(failure()));
    QVERIFY(m_browser->enterAddress(typed));
    QVERIFY2(m_browser->waitForWindowTitle(welcome), qPrintable(failure()));
    QVERIFY(m_browser->enterAddress(typed));
    QVERIFY(m_browser->otherWindows().isEmpty());
    const QString shown = addressBoxText();
    QVERIFY2(shown.contains(QStringLiteral("ann@127.0.0.1")), qPrintable(shown));
    QVERIFY2(!shown.contains(secret), qPrintable(shown));
    QVERIFY2(QTest::qWaitFor([&] { return settingsText().contains(QStringLiteral("/login/Staff")); },
                 BrowserProcess::PageMs),
        qPrintable(settingsText()));
    QVERIFY2(!settingsText().contains(secret), qPrintable(settingsText()));
    QVERIFY2(!m_browser->standardError().contains(secret), qPrintable(m_browser->standardError()));
}

void TestE2eLoginPrompts::closingTheWindowDuringTheLogInEndsTheProgramCleanly()
{
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/login/") + Realm).toString()));
    QVERIFY2(!waitForLogInDialog({}).isEmpty(), qPrintable(failure()));
    QVERIFY(m_browser->closeWindow());
    QVERIFY2(m_browser->waitForExit(), qPrintable(failure()));
    QVERIFY2(!m_browser->crashed(), qPrintable(failure()));
    QCOMPARE(m_browser->exitCode(), 0);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eLoginPrompts)
#include "tst_e2e_loginprompts.moc"
