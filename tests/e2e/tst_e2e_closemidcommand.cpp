// Closing the built program's window at any moment, as a person may: while a long command is at work, and
// while a page's alert() waits for its answer. The program ends with status 0 (or goes on, after Go > Exit)
// and leaves no half-written file behind.

#include "browserprocess.h"
#include "desktopwindows.h"
#include "finishtest.h"
#include "mailclientsession.h"
#include "testfiles.h"
#include "testserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>
#include <signal.h>

namespace {

enum class LongCommand {
    BodyHtml,
    ListLinks,
    LinkedDocument,
    Print,
    SaveText,
    SaveScreenText,
    Capture,
    MailWait,
    FavoritesAdd
};

// The page's renderer is busy in slices of seconds, so that every question to the page waits.
const QByteArray SpinningPage = "<html><head><title>spin</title></head><body><p>spinning page</p>"
                                "<a href=\"/page/a\">a</a><script>"
                                "function spin() { var end = Date.now() + 1500; while (Date.now() < end) {}"
                                "  setTimeout(spin, 20); }"
                                "setTimeout(spin, 300);"
                                "</script></body></html>";

const QByteArray AlertPage = "<html><head><title>alert</title></head><body><script>"
                             "setTimeout(function () { alert('still here?'); }, 0);"
                             "</script></body></html>";

// A text long enough that printing or saving it takes a while; its last line tells whether it came whole.
QByteArray longText()
{
    QByteArray text;
    for (int i = 1; i <= 60000; ++i)
        text += "line " + QByteArray::number(i).rightJustified(6, '0') + " of the text in the view\n";
    return text + "the last line\n";
}

// Favourites in no order, so that adding one sorts them all.
QByteArray manyFavorites()
{
    QByteArray lines;
    quint32 value = 12345;
    for (int i = 0; i < 300000; ++i) {
        value = value * 1103515245u + 12345u;
        lines += "http://site" + QByteArray::number(value % 1000000) + ".test/" + QByteArray::number(i)
            + "\r\n";
    }
    return lines;
}

QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList filesBelow(const QString &directory)
{
    QStringList files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

Q_DECLARE_METATYPE(LongCommand)

class TestE2eCloseMidCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closingTheWindowDuringALongCommandEndsTheProgramCleanly_data();
    void closingTheWindowDuringALongCommandEndsTheProgramCleanly();
    void anOpenAlertGoesWithItsWindow_data();
    void anOpenAlertGoesWithItsWindow();

private:
    QString failure() const;
    // Keeps `what` for failure() and answers false.
    bool stepFailed(const QString &what);
    // Starts the command, and answers once it is at work (past any dialog it opens).
    bool startCommand(LongCommand command);
    bool showLongTextInTextView();
    bool typeLink(const QString &address);
    bool answerDialog(const QString &title, const QString &keys, const QString &typed, const QString &then);
    // The files the command may have written are absent or whole.
    void checkNoHalfWrittenFile(LongCommand command);
    QString downloads() const { return m_browser->homeDirectory() + QStringLiteral("/Downloads"); }
    QString favorites() const { return m_browser->programDirectory() + QStringLiteral("/Favorites.txt"); }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    std::unique_ptr<MailClientSession> m_mail;
    qint64 m_stoppedClient = 0;
    QString m_step;
    QTemporaryDir m_files;
};

void TestE2eCloseMidCommand::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    QVERIFY(m_files.isValid());
}

void TestE2eCloseMidCommand::init()
{
    m_step.clear();
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_server->setPage(QStringLiteral("/spin"), SpinningPage);
    m_server->setPage(QStringLiteral("/alert"), AlertPage);
    m_server->addDocument(QStringLiteral("/long.txt"), "text/plain; charset=utf-8", longText());
    m_browser = std::make_unique<BrowserProcess>();
    m_mail = std::make_unique<MailClientSession>(m_browser->homeDirectory());
}

void TestE2eCloseMidCommand::cleanup()
{
    if (m_browser)
        finishTest(*m_browser);
    if (m_stoppedClient > 0)
        ::kill(pid_t(m_stoppedClient), SIGCONT);
    m_stoppedClient = 0;
    // The browser first: the mail session ends every process left in the home.
    m_browser.reset();
    m_mail.reset();
    m_server.reset();
}

QString TestE2eCloseMidCommand::failure() const
{
    return m_step + QLatin1Char(' ') + m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()
        + QLatin1Char(' ') + m_mail->errorString();
}

bool TestE2eCloseMidCommand::stepFailed(const QString &what)
{
    m_step = what + QLatin1Char(';');
    return false;
}

bool TestE2eCloseMidCommand::typeLink(const QString &address)
{
    return m_browser->clickWidget(QStringLiteral("cboLinksList")) && m_browser->key(QStringLiteral("ctrl+a"))
        && m_browser->type(address);
}

bool TestE2eCloseMidCommand::showLongTextInTextView()
{
    // Links > Display link HTML doc on a typed link. The window paints only after the command has ended, so
    // a change in the view below the link row means the text shows.
    const QString address = m_server->url(QStringLiteral("/long.txt")).toString();
    if (!typeLink(address))
        return false;
    const QImage before(m_browser->screenshot(QStringLiteral("e2e_closemidcommand_before")));
    const QRect window = m_browser->windowGeometry();
    const QRect links = m_browser->widgetRect(QStringLiteral("picLinksListContainer"));
    const QRect view = QRect(0, links.bottom() + 1, window.width(), window.height() - links.bottom() - 1)
                           .translated(window.topLeft())
        & before.rect();
    if (before.isNull() || links.isEmpty() || view.isEmpty())
        return stepFailed(QStringLiteral("no screenshot or no place for the view"));
    if (!m_browser->chooseMenuItem(QStringLiteral("alt+l"), QStringLiteral("d")))
        return false;
    return QTest::qWaitFor(
               [&] {
                   const QImage now(m_browser->screenshot(QStringLiteral("e2e_closemidcommand_after")));
                   return !now.isNull() && now.copy(view) != before.copy(view);
               },
               BrowserProcess::PageMs)
        || stepFailed(QStringLiteral("the long text never showed in the view"));
}

bool TestE2eCloseMidCommand::answerDialog(
    const QString &title, const QString &keys, const QString &typed, const QString &then)
{
    const QString dialog = m_browser->waitForOtherWindow(title);
    if (dialog.isEmpty() || (!keys.isEmpty() && !m_browser->keyInto(dialog, keys))
        || (!typed.isEmpty() && !m_browser->typeIntoOnceItTakesTyping(dialog, typed))
        || !m_browser->keyInto(dialog, then))
        return false;
    // A close that came while the modal dialog was still up would be refused; the command runs after it.
    return QTest::qWaitFor(
               [&] { return !m_browser->otherWindows().contains(dialog) || !m_browser->isRunning(); },
               BrowserProcess::PageMs)
        || stepFailed(QStringLiteral("the dialog %1 stayed after %2").arg(title, then));
}

bool TestE2eCloseMidCommand::startCommand(LongCommand command)
{
    const QString spin = m_server->url(QStringLiteral("/spin")).toString();
    const auto onSpinningPage = [&] {
        return m_browser->enterAddress(spin)
            && m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("spin")));
    };
    switch (command) {
    case LongCommand::BodyHtml:
        return onSpinningPage() && m_browser->chooseMenuItem(QStringLiteral("alt+l"), QStringLiteral("c"));
    case LongCommand::ListLinks:
        return onSpinningPage() && m_browser->chooseMenuItem(QStringLiteral("alt+l"), QStringLiteral("l"));
    case LongCommand::SaveScreenText:
        return onSpinningPage() && m_browser->chooseMenuItem(QStringLiteral("alt+c"), QStringLiteral("t"));
    case LongCommand::LinkedDocument:
        // The server holds the answer back.
        return typeLink(m_server->url(QStringLiteral("/slow")).toString())
            && m_browser->chooseMenuItem(QStringLiteral("alt+l"), QStringLiteral("d"))
            && m_server->waitForRequest(QStringLiteral("/slow"), BrowserProcess::PageMs);
    case LongCommand::Print:
        // The printer list of a machine without printers holds "Print to File (PDF)" alone, chosen, with its
        // own file name.
        return showLongTextInTextView()
            && m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+l"), QStringLiteral("p"))
            && answerDialog(QStringLiteral("^Print$"), {}, {}, QStringLiteral("Return"));
    case LongCommand::SaveText:
        return showLongTextInTextView()
            && m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+l"), QStringLiteral("s"))
            && answerDialog(QStringLiteral("^(Save As|Print)$"), {},
                m_files.filePath(QStringLiteral("saved.txt")), QStringLiteral("Return"));
    case LongCommand::Capture:
        return m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+c"), QStringLiteral("c"))
            && answerDialog(QStringLiteral("^(Save As|Print)$"), {},
                m_files.filePath(QStringLiteral("captured.png")), QStringLiteral("Return"));
    case LongCommand::MailWait:
        // A running client that does not answer.
        if (!m_mail->startClawsMail())
            return false;
        m_stoppedClient = m_mail->clawsMailProcessId();
        // Closed once the wait shows its box in front of the window.
        return ::kill(pid_t(m_stoppedClient), SIGSTOP) == 0
            && m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+m"), QStringLiteral("i"))
            && !m_browser->waitForOtherWindow(QStringLiteral("^Waiting for ")).isEmpty();
    case LongCommand::FavoritesAdd:
        return m_browser->clickToolbarButton(QStringLiteral("Display Favorites List"))
            && m_browser->clickWidget(QStringLiteral("cboAddress"))
            && m_browser->key(QStringLiteral("ctrl+a"))
            && m_browser->type(QStringLiteral("http://added.test/"))
            && m_browser->clickWidget(QStringLiteral("cmdAddFavorite"));
    }
    return false;
}

void TestE2eCloseMidCommand::checkNoHalfWrittenFile(LongCommand command)
{
    // Nothing unfinished anywhere the program writes.
    for (const QString &directory :
        {m_browser->homeDirectory(), m_browser->programDirectory(), m_files.path()}) {
        for (const QString &file : filesBelow(directory))
            QVERIFY2(!file.endsWith(QLatin1String(".part")), qPrintable(file));
    }
    switch (command) {
    case LongCommand::SaveScreenText:
        for (const QString &file : filesBelow(downloads()))
            QVERIFY2(fileBytes(file).contains("spinning page"), qPrintable(file));
        break;
    case LongCommand::Print:
        for (const QString &directory : {m_browser->homeDirectory(), m_browser->programDirectory()}) {
            for (const QString &file : filesBelow(directory)) {
                if (file.endsWith(QLatin1String(".pdf")))
                    QVERIFY2(pdfText(file).contains(QStringLiteral("the last line")), qPrintable(file));
            }
        }
        break;
    case LongCommand::SaveText: {
        const QString saved = m_files.filePath(QStringLiteral("saved.txt"));
        if (QFileInfo::exists(saved))
            QCOMPARE(fileBytes(saved), QByteArray(longText()).replace("\n", "\r\n"));
        break;
    }
    case LongCommand::Capture: {
        const QString captured = m_files.filePath(QStringLiteral("captured.png"));
        if (QFileInfo::exists(captured))
            QVERIFY(!QImage(captured).isNull());
        break;
    }
    case LongCommand::FavoritesAdd: {
        const QByteArray before = manyFavorites();
        const QByteArray after = fileBytes(favorites());
        QVERIFY2(after.size() == before.size()
                || after.size() == before.size() + qsizetype(sizeof("http://added.test/\r\n")) - 1,
            qPrintable(QStringLiteral("%1 bytes before, %2 after").arg(before.size()).arg(after.size())));
        break;
    }
    default:
        break;
    }
}

void TestE2eCloseMidCommand::closingTheWindowDuringALongCommandEndsTheProgramCleanly_data()
{
    QTest::addColumn<LongCommand>("command");
    QTest::newRow("body HTML") << LongCommand::BodyHtml;
    QTest::newRow("list links") << LongCommand::ListLinks;
    QTest::newRow("linked document") << LongCommand::LinkedDocument;
    QTest::newRow("print") << LongCommand::Print;
    QTest::newRow("save text") << LongCommand::SaveText;
    QTest::newRow("save screen text") << LongCommand::SaveScreenText;
    QTest::newRow("capture") << LongCommand::Capture;
    QTest::newRow("mail wait") << LongCommand::MailWait;
    QTest::newRow("favourites add") << LongCommand::FavoritesAdd;
}

void TestE2eCloseMidCommand::closingTheWindowDuringALongCommandEndsTheProgramCleanly()
{
    QFETCH(LongCommand, command);
    if (command == LongCommand::FavoritesAdd)
        putFile(favorites(), manyFavorites());
    if (command == LongCommand::MailWait) {
        QVERIFY2(m_mail->setUpClawsMail() && m_mail->chooseClient(QStringLiteral("claws-mail.desktop")),
            qPrintable(failure()));
    }
    QVERIFY2(m_browser->startAtHome(*m_server), qPrintable(failure()));

    QVERIFY2(startCommand(command), qPrintable(failure()));
    QVERIFY2(m_browser->closeWindow(), qPrintable(failure()));

    QVERIFY2(m_browser->waitForExit(BrowserProcess::EngineStartMs), qPrintable(failure()));
    QVERIFY2(!m_browser->crashed(), qPrintable(failure()));
    QVERIFY2(m_browser->exitCode() == 0, qPrintable(failure()));
    checkNoHalfWrittenFile(command);
}

void TestE2eCloseMidCommand::anOpenAlertGoesWithItsWindow_data()
{
    QTest::addColumn<bool>("frameCloses");
    QTest::newRow("Go > Exit") << false;
    QTest::newRow("the frame closes") << true;
}

void TestE2eCloseMidCommand::anOpenAlertGoesWithItsWindow()
{
    QFETCH(bool, frameCloses);
    QVERIFY2(m_browser->startAtHome(*m_server), qPrintable(failure()));
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/alert")).toString()));
    const QString dialog = m_browser->waitForOtherWindow(QStringLiteral("^The page at 127.0.0.1 says$"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(failure()));

    if (frameCloses) {
        QVERIFY(m_browser->closeWindow());
    } else {
        // The menu is the browser window's; the dialog beside it does not hold it. The person turns back to
        // the frame once the dialog has come up in front: the window manager hands the dialog the keyboard a
        // moment after it shows, and a menu key pressed in that moment goes to the dialog.
        QVERIFY2(
            DesktopWindows::waitForMessageBoxInFront(dialog, BrowserProcess::PageMs), qPrintable(failure()));
        QVERIFY2(
            m_browser->chooseMenuItem(QStringLiteral("alt+g"), QStringLiteral("e")), qPrintable(failure()));
        QVERIFY2(m_browser->waitForWindowTitle(QStringLiteral("Tarnwick Web Browser 1.00")),
            qPrintable(failure()));
        QVERIFY(QTest::qWaitFor([&] { return m_browser->otherWindows().isEmpty(); }, BrowserProcess::PageMs));
        m_browser->screenshot(QStringLiteral("e2e_closemidcommand_alert_gone_with_its_window"));
        QVERIFY2(m_browser->isRunning(), qPrintable(failure()));
        // The frame goes on, and ends as usual.
        QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+f"), QStringLiteral("x")));
    }

    QVERIFY2(m_browser->waitForExit(), qPrintable(failure()));
    QVERIFY2(!m_browser->crashed(), qPrintable(failure()));
    QCOMPARE(m_browser->exitCode(), 0);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eCloseMidCommand)
#include "tst_e2e_closemidcommand.moc"
