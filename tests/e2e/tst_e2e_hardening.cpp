// The built program under a hostile environment and hostile pages: a full disk while adding a favourite, a
// page that opens dialog after dialog, and a start that says only what matters.

#include "browserprocess.h"
#include "testfiles.h"
#include "testserver.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString AppTitle = QStringLiteral("Tarnwick Web Browser 1.00");

// A small file system of its own over a directory, for as long as this object lives; it needs root. It is
// detached when the object goes, even while the program still runs from it, so none stays behind.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &directory, qint64 bytes) : m_directory(QFile::encodeName(directory))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = geteuid() == 0
            && ::mount("tmpfs", m_directory.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_directory.constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }

    // Writes a file until the file system is full.
    bool fill() const
    {
        QFile filler(QFile::decodeName(m_directory) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        return errno == ENOSPC;
    }

private:
    QByteArray m_directory;
    bool m_mounted = false;
};

QByteArray alertLoopPage()
{
    return "<html><head><title>loop</title></head><body><script>"
           "var n = 0; function next() { n++; alert('alert ' + n); setTimeout(next, 0); } setTimeout(next, "
           "0);"
           "</script></body></html>";
}

} // namespace

class TestE2eHardening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!BrowserProcess::hasDisplay())
            QSKIP("needs an X display; scripts/run-tests provides one");
    }

    void startsQuietly()
    {
        TestServer server;
        QVERIFY(server.start());
        BrowserProcess browser;
        QVERIFY2(browser.startAtHome(server),
            qPrintable(browser.errorString() + QLatin1Char(' ') + browser.describe()));
        // The engine's description of its set-up stays away; what is left are real messages.
        const QString errors = browser.standardError();
        QVERIFY2(!errors.contains(QStringLiteral("qt.webenginecontext"))
                && !errors.contains(QStringLiteral("GL Type")),
            qPrintable(errors));
        QVERIFY2(errors.count(QStringLiteral("web engine is outdated")) <= 1, qPrintable(errors));
    }

    void aFullDiskKeepsTheFavoritesAndSaysSo()
    {
        TestServer server;
        QVERIFY(server.start());
        BrowserProcess browser;
        const qint64 programSize = QFileInfo(QStringLiteral(TARNWICK_BINARY)).size()
            + QFileInfo(QStringLiteral(TARNWICK_BROWSER_BINARY)).size();
        const SmallFileSystem disk(browser.programDirectory(), programSize + 2 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root");
        const QString favorites = browser.programDirectory() + QStringLiteral("/Favorites.txt");
        const QByteArray before("http://a.test/\r\nhttp://b.test/\r\n");
        putFile(favorites, before);
        QVERIFY2(browser.startAtHome(server),
            qPrintable(browser.errorString() + QLatin1Char(' ') + browser.describe()));
        QVERIFY(disk.fill());

        QVERIFY(browser.clickToolbarButton(QStringLiteral("Display Favorites List")));
        QVERIFY(browser.clickWidget(QStringLiteral("cboAddress")));
        QVERIFY(browser.key(QStringLiteral("ctrl+a")));
        QVERIFY(browser.type(QStringLiteral("http://c.test/")));
        QVERIFY(browser.clickWidget(QStringLiteral("cmdAddFavorite")));

        // The error report, and the file as it was.
        const QString report = browser.waitForOtherWindow(QStringLiteral("."));
        QVERIFY2(!report.isEmpty(), qPrintable(browser.describe()));
        QCOMPARE(BrowserProcess::windowTitleOf(report), AppTitle);
        browser.screenshot(QStringLiteral("e2e_hardening_full_disk"));
        QCOMPARE(fileBytes(favorites), before);
        QVERIFY(browser.keyInto(report, QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return browser.otherWindows().isEmpty(); }, BrowserProcess::PageMs));
        QVERIFY(browser.isRunning());
        QCOMPARE(fileBytes(favorites), before);
    }

    void pageDialogsNeverKeepTheUserFromLeaving()
    {
        TestServer server;
        QVERIFY(server.start());
        server.setPage(QStringLiteral("/loop"), alertLoopPage());
        BrowserProcess browser;
        QVERIFY2(browser.startAtHome(server),
            qPrintable(browser.errorString() + QLatin1Char(' ') + browser.describe()));

        QVERIFY(browser.enterAddress(server.url(QStringLiteral("/loop")).toString()));
        const QString dialog = browser.waitForOtherWindow(QStringLiteral("."));
        QVERIFY2(!dialog.isEmpty(), qPrintable(browser.describe()));
        QCOMPARE(BrowserProcess::windowTitleOf(dialog), QStringLiteral("The page at 127.0.0.1 says"));
        browser.screenshot(QStringLiteral("e2e_hardening_page_dialog"));

        // With the dialog open, the user types another address into the window and goes there.
        QVERIFY(browser.enterAddress(server.url(QStringLiteral("/page/away")).toString()));
        QVERIFY2(browser.waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("away"))),
            qPrintable(browser.describe()));
        QVERIFY(QTest::qWaitFor([&] { return browser.otherWindows().isEmpty(); }, BrowserProcess::PageMs));
        browser.screenshot(QStringLiteral("e2e_hardening_left_the_dialogs"));
    }
};

TARNWICK_PROGRAM_TEST_MAIN(TestE2eHardening)
#include "tst_e2e_hardening.moc"
