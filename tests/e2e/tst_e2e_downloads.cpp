#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <unistd.h>

// Files a page offers, in the built program: saved into the download directory with the Downloads window
// open, or reported when the directory cannot be written; Esc cancels a download in
// flight; closing the window with one running asks first; Ctrl+Q works in the Downloads window too.
class TestE2eDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aDownloadIsSavedOrReported_data();
    void aDownloadIsSavedOrReported();
    void escCancelsARunningDownload();
    void closingWithADownloadRunningAsks();
    void ctrlQInTheDownloadsWindowEndsTheProgram();

private:
    // The download directory of the program's private home (the XDG default).
    QString downloads() const { return m_browser->homeDirectory() + QStringLiteral("/Downloads"); }
    QStringList entriesOfDownloads() const
    {
        return QDir(downloads()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    bool start();
    // Asks for a file the server holds back after its start, and waits until its part is on disk.
    bool startHeldDownload();
    QString failure() const { return m_browser->errorString() + QLatin1Char(' ') + m_browser->describe(); }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    bool m_immutable = false;
};

namespace {

// What /download/report.bin sends: whole lines of "download report.bin" up to 64 KiB.
constexpr qint64 ReportSize = 3277 * 20;
const QString Home = BrowserProcess::frameTitleWith(QStringLiteral("home"));
// The program's message boxes carry its name.
const QString MessageBox = QStringLiteral("^Tarnwick Web Browser 1\\.00$");

} // namespace

void TestE2eDownloads::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eDownloads::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
}

void TestE2eDownloads::cleanup()
{
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), downloads()});
    m_immutable = false;
    if (m_browser)
        finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

bool TestE2eDownloads::start()
{
    return m_browser->startAtHome(*m_server);
}

bool TestE2eDownloads::startHeldDownload()
{
    return m_browser->enterAddress(m_server->url(QStringLiteral("/download-held/large.bin")).toString())
        && !m_browser->waitForOtherWindow(QStringLiteral("^Downloads$")).isEmpty()
        && QTest::qWaitFor([this] { return !entriesOfDownloads().isEmpty(); }, BrowserProcess::PageMs);
}

void TestE2eDownloads::aDownloadIsSavedOrReported_data()
{
    // A full disk cannot be made here: a file size limit (FileSizeLimit) also fails the engine's shared
    // memory.
    QTest::addColumn<QString>("directory"); // "missing" or "unwritable"
    QTest::newRow("directory made on first use") << "missing";
    QTest::newRow("directory that cannot be written") << "unwritable";
}

void TestE2eDownloads::aDownloadIsSavedOrReported()
{
    QFETCH(QString, directory);
    const bool saved = directory == QLatin1String("missing");
    if (directory == QLatin1String("unwritable")) {
        QVERIFY(QDir().mkpath(downloads()));
        // Root writes into read-only directories: an immutable one stops it too.
        if (geteuid() == 0) {
            m_immutable
                = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), downloads()}) == 0;
            if (!m_immutable)
                QSKIP("this file system cannot make a directory unwritable for root");
        } else {
            QVERIFY(QFile::setPermissions(downloads(), QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    QVERIFY2(start(), qPrintable(failure()));

    QVERIFY2(m_browser->enterAddress(m_server->url(QStringLiteral("/download/report.bin")).toString()),
        qPrintable(failure()));
    QVERIFY2(!m_browser->waitForOtherWindow(QStringLiteral("^Downloads$")).isEmpty(), qPrintable(failure()));
    if (saved) {
        const QString file = downloads() + QStringLiteral("/report.bin");
        QVERIFY2(
            QTest::qWaitFor([&] { return QFileInfo(file).size() == ReportSize; }, BrowserProcess::PageMs),
            qPrintable(entriesOfDownloads().join(QLatin1Char(' '))));
        m_browser->screenshot(QStringLiteral("e2e_downloads_saved"));
    } else {
        const QString report = m_browser->waitForOtherWindow(MessageBox);
        QVERIFY2(!report.isEmpty(), qPrintable(failure()));
        m_browser->screenshot(QStringLiteral("e2e_downloads_reported_") + directory);
        QVERIFY2(m_browser->answerQuestion(report, QStringLiteral("Return")), qPrintable(failure()));
        QCOMPARE(entriesOfDownloads(), QStringList());
    }
    QVERIFY2(m_browser->waitForWindowTitle(Home), qPrintable(failure()));
    QCOMPARE(entriesOfDownloads(), saved ? QStringList {QStringLiteral("report.bin")} : QStringList());
}

void TestE2eDownloads::escCancelsARunningDownload()
{
    QVERIFY2(start(), qPrintable(failure()));
    QVERIFY2(startHeldDownload(), qPrintable(failure()));
    QVERIFY(m_browser->key(QStringLiteral("Escape")));
    QVERIFY2(QTest::qWaitFor([this] { return entriesOfDownloads().isEmpty(); }, BrowserProcess::PageMs),
        qPrintable(entriesOfDownloads().join(QLatin1Char(' '))));
    QVERIFY2(m_browser->waitForWindowTitle(Home), qPrintable(failure()));
    // Nothing runs any more: the window closes without a question.
    QVERIFY(m_browser->closeWindow());
    QVERIFY2(m_browser->waitForExit(), qPrintable(failure()));
}

void TestE2eDownloads::closingWithADownloadRunningAsks()
{
    QVERIFY2(start(), qPrintable(failure()));
    QVERIFY2(startHeldDownload(), qPrintable(failure()));

    // Ctrl+Q closes the frame. Enter takes the default answer, No: the window stays and the download goes on.
    QVERIFY(m_browser->key(QStringLiteral("ctrl+q")));
    QString question = m_browser->waitForOtherWindow(MessageBox);
    QVERIFY2(!question.isEmpty(), qPrintable(failure()));
    m_browser->screenshot(QStringLiteral("e2e_downloads_close_question"));
    QVERIFY2(m_browser->answerQuestion(question, QStringLiteral("Return")), qPrintable(failure()));
    QVERIFY(m_browser->isRunning());
    QVERIFY(!entriesOfDownloads().isEmpty());

    // The question comes again (the first one is gone: it is modal); Yes cancels it and the program ends,
    // leaving no part of the file.
    QVERIFY(m_browser->key(QStringLiteral("ctrl+q")));
    question = m_browser->waitForOtherWindow(MessageBox, {question});
    QVERIFY2(!question.isEmpty(), qPrintable(failure()));
    QVERIFY2(m_browser->answerQuestion(question, QStringLiteral("alt+y")), qPrintable(failure()));
    QVERIFY2(m_browser->waitForExit(), qPrintable(failure()));
    QVERIFY2(QTest::qWaitFor([this] { return entriesOfDownloads().isEmpty(); }, BrowserProcess::PageMs),
        qPrintable(entriesOfDownloads().join(QLatin1Char(' '))));
}

void TestE2eDownloads::ctrlQInTheDownloadsWindowEndsTheProgram()
{
    QVERIFY2(start(), qPrintable(failure()));
    QVERIFY2(m_browser->enterAddress(m_server->url(QStringLiteral("/download/report.bin")).toString()),
        qPrintable(failure()));
    const QString list = m_browser->waitForOtherWindow(QStringLiteral("^Downloads$"));
    QVERIFY2(!list.isEmpty(), qPrintable(failure()));
    const QString file = downloads() + QStringLiteral("/report.bin");
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(file).size() == ReportSize; }, BrowserProcess::PageMs),
        qPrintable(entriesOfDownloads().join(QLatin1Char(' '))));

    // Nothing runs: the program ends without a question, as from the browser window.
    QVERIFY2(m_browser->keyInto(list, QStringLiteral("ctrl+q")), qPrintable(failure()));
    QVERIFY2(m_browser->waitForExit(), qPrintable(failure()));
    QCOMPARE(m_browser->exitCode(), 0);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eDownloads)
#include "tst_e2e_downloads.moc"
