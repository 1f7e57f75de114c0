// The built program handed links as a desktop hands them: on its command line, by a second start, through
// xdg-open with its desktop entry as the default browser; and the keys every browser answers.

#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Every title check in this file goes through here, so the frame that BrowserProcess puts around a
// page's caption is written in one place.
QString titleWith(const QString &caption)
{
    return BrowserProcess::frameTitleWith(caption);
}

// A page whose title says its layout width, which zooming changes.
QByteArray watchingPage(const QByteArray &script)
{
    // The script is spliced into the page's own script element. Until it sets a title, the page is
    // titled "watching". The paragraph gives the find test its word, and the input field gives the
    // page something that can take focus.
    return "<html><head><title>watching</title></head><body><p>Some hay, a needle, more hay.</p>"
           "<p><input id=field></p><script>"
        + script + "</script></body></html>";
}

} // namespace

// Each test function gets a fresh server and browser from init, and cleanup ends them, so no page,
// history or window carries over from one test to the next.
class TestE2eLinks : public QObject
{
    Q_OBJECT

private slots:
    // A skip in initTestCase skips every test function of the class, since none of them can show a
    // window without a display.
    void initTestCase()
    {
        if (!BrowserProcess::hasDisplay())
            QSKIP("needs an X display; scripts/run-tests provides one");
    }

    // The browser is created here but not started, because startsOnTheAddressGiven must set its
    // arguments before the start.
    void init()
    {
        m_server = std::make_unique<TestServer>();
        QVERIFY(m_server->start());
        m_browser = std::make_unique<BrowserProcess>();
    }

    // The browser is finished and dropped before the server it was loading pages from.
    void cleanup()
    {
        if (m_browser)
            finishTest(*m_browser);
        m_browser.reset();
        m_server.reset();
    }

    void helpVersionAndWrongOptionsNeedNoDisplay()
    {
        // The running program is started first so the last check can show that none of the three
        // starts below reached its window.
        QVERIFY(m_browser->startAtHome(*m_server));
        // The names of the display and platform variables, handed with each of the three starts
        // below, which are all expected to succeed or fail on their options alone.
        const QStringList noDisplay = {
            QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};

        const BrowserProcess::OtherStart help
            = m_browser->runAnotherStart({QStringLiteral("--help")}, noDisplay);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.standardOutput.startsWith("Usage: tarnwick [OPTIONS] [URL]"));
        QVERIFY(help.standardOutput.contains("Favorites.txt"));

        const BrowserProcess::OtherStart version
            = m_browser->runAnotherStart({QStringLiteral("--version")}, noDisplay);
        QCOMPARE(version.exitCode, 0);
        // The pattern is anchored at both ends and ends in a newline, so the version output must
        // be exactly these three lines and nothing more.
        QVERIFY2(
            QString::fromUtf8(version.standardOutput)
                .contains(QRegularExpression(QStringLiteral(
                    "^Tarnwick Web Browser 1.00\nQt 6\\.\\d+\\.\\d+\nWeb engine: Chromium \\d+\\.[\\d.]+, "
                    "security fixes up to Chromium \\d+\\.[\\d.]+\n$"))),
            version.standardOutput.constData());

        const BrowserProcess::OtherStart wrong
            = m_browser->runAnotherStart({QStringLiteral("--bogus")}, noDisplay);
        // A wrong option exits with 2, not 1, and writes its message and the usage to standard
        // error rather than standard output.
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.standardError.startsWith("tarnwick: unknown option '--bogus'\n"));
        QVERIFY(wrong.standardError.contains("Usage: tarnwick"));
        // None of them reached the running program.
        QCOMPARE(m_browser->windowTitle(), titleWith(QStringLiteral("home")));
    }

    void startsOnTheAddressGiven()
    {
        // The address on the command line should replace the home page, so the check below finds
        // no request for /page/home at all.
        m_browser->setArguments({m_server->url(QStringLiteral("/page/given")).toString()});
        QVERIFY(m_browser->start(
            m_server->url(QStringLiteral("/page/home")), m_server->url(QStringLiteral("/page/search"))));
        QVERIFY2(
            m_browser->waitForWindowTitle(titleWith(QStringLiteral("given")), BrowserProcess::EngineStartMs),
            qPrintable(m_browser->describe()));
        QVERIFY(!m_server->requestedPaths().contains(QStringLiteral("/page/home")));
    }

    void aSecondStartHandsItsAddressToTheRunningWindow()
    {
        QVERIFY(m_browser->startAtHome(*m_server));
        const BrowserProcess::OtherStart second
            = m_browser->runAnotherStart({m_server->url(QStringLiteral("/page/second")).toString()});
        // The second start exits 0 once it has handed its address over; the page then shows in the
        // first program's window.
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("second"))),
            qPrintable(m_browser->describe()));

        // With the browser window closed (Go > Exit), the address opens it again.
        QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+g"), QStringLiteral("e")));
        // The framed titles here carry the page's caption in brackets (the width read below relies
        // on it), so a title without '[' means the browser window is gone while the program keeps
        // running.
        QTRY_VERIFY(!m_browser->windowTitle().contains(QLatin1Char('[')));
        QCOMPARE(
            m_browser->runAnotherStart({m_server->url(QStringLiteral("/page/third")).toString()}).exitCode,
            0);
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("third"))),
            qPrintable(m_browser->describe()));

        // A separate program on request; the running one keeps its page.
        BrowserProcess::OtherStart separate
            = m_browser->runAnotherStart({QStringLiteral("--new-instance"), QStringLiteral("--version")});
        // Only --version is asked of the separate program, so it ends at once; the running one
        // must still be there.
        QCOMPARE(separate.exitCode, 0);
        QVERIFY(m_browser->isRunning());
    }

    void xdgOpenShowsALinkInTheRunningWindow()
    {
        QVERIFY(m_browser->startAtHome(*m_server));
        // The installed desktop entry, calling this copy of the program, as the user's default browser.
        QFile installed(QStringLiteral(TARNWICK_SOURCE_DIR "/resources/tarnwick.desktop"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QByteArray entry = installed.readAll();
        // The expected Exec line is checked before it is rewritten, so a changed entry fails here
        // rather than leaving the replacement below doing nothing.
        QVERIFY(entry.contains("\nExec=tarnwick %u\n"));
        // Only the program name is replaced, with the absolute path of the command beside the
        // program under test; the " %u" after it stays, so xdg-open still hands over the link.
        entry.replace("\nExec=tarnwick ",
            "\nExec="
                + QFile::encodeName(QDir(m_browser->programDirectory()).filePath(QStringLiteral("tarnwick")))
                + ' ');
        // Desktop entries in ~/.local/share/applications of the private home are found by the xdg
        // tools run with that home.
        const QString applications
            = m_browser->homeDirectory() + QStringLiteral("/.local/share/applications");
        QVERIFY(QDir().mkpath(applications));
        QFile copy(applications + QStringLiteral("/tarnwick.desktop"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(entry), entry.size());
        copy.close();

        QVERIFY(runInHome({QStringLiteral("xdg-settings"), QStringLiteral("set"),
            QStringLiteral("default-web-browser"), QStringLiteral("tarnwick.desktop")}));
        QVERIFY(runInHome(
            {QStringLiteral("xdg-open"), m_server->url(QStringLiteral("/page/opened")).toString()}));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("opened"))),
            qPrintable(m_browser->describe()));
    }

    void navigationKeys()
    {
        QVERIFY(m_browser->startAtHome(*m_server));
        QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/one")).toString()));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("one"))),
            qPrintable(m_browser->errorString()));

        // Ctrl+L selects the address, so typing replaces it.
        QVERIFY(m_browser->key(QStringLiteral("ctrl+l")));
        QVERIFY(m_browser->type(m_server->url(QStringLiteral("/page/two")).toString()));
        QVERIFY(m_browser->key(QStringLiteral("Return")));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("two"))),
            qPrintable(m_browser->errorString()));

        QVERIFY(m_browser->key(QStringLiteral("alt+Left")));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("one"))),
            qPrintable(m_browser->errorString()));
        QVERIFY(m_browser->key(QStringLiteral("alt+Right")));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("two"))),
            qPrintable(m_browser->errorString()));

        // The count taken before F5 lets the reload show as one more request for the same path,
        // even though earlier visits already requested it.
        const int before = m_server->requestedPaths().count(QStringLiteral("/page/two"));
        QVERIFY(m_browser->key(QStringLiteral("F5")));
        QTRY_VERIFY(m_server->requestedPaths().count(QStringLiteral("/page/two")) > before);

        // Alt+Home goes to the home page that startAtHome gave the program.
        QVERIFY(m_browser->key(QStringLiteral("alt+Home")));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("home"))),
            qPrintable(m_browser->errorString()));

        // Esc stops a page that is held back.
        QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/slow")).toString()));
        // Waiting for the request ensures the server is holding the page back before its title is
        // checked.
        QVERIFY(m_server->waitForRequest(QStringLiteral("/slow")));
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("Processing..."))),
            qPrintable(m_browser->errorString()));
        QVERIFY(m_browser->key(QStringLiteral("Escape")));
        // After Esc, the window should go back to the page it showed before, within five seconds.
        QVERIFY2(m_browser->waitForWindowTitle(titleWith(QStringLiteral("home")), 5000),
            qPrintable(m_browser->errorString()));
        // The held response is let go only after the stop, so the page never arrived while it was
        // being waited on.
        m_server->releaseSlow();

        // Quitting here must end the program with exit code 0; cleanup then finds it already gone.
        QVERIFY(m_browser->key(QStringLiteral("ctrl+q")));
        QVERIFY(m_browser->waitForExit());
        QCOMPARE(m_browser->exitCode(), 0);
    }

    void findRowAndZoomOnAPage()
    {
        // The script reads innerWidth every 50 ms and sets the title only when the width changes,
        // so the title reads "w:" and the current width.
        m_server->setPage(QStringLiteral("/page/watching"),
            watchingPage("let shown = '';"
                         "setInterval(() => {"
                         "  const now = 'w:' + innerWidth;"
                         "  if (now !== shown) { shown = now; document.title = now; }"
                         "}, 50);"));
        QVERIFY(m_browser->startAtHome(*m_server));
        QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/watching")).toString()));
        QVERIFY(m_browser->waitForWindowTitleContaining(QStringLiteral("[w:")));
        const QString before = m_browser->windowTitle();
        // From a title such as "...[w:1024]...", the text after "w:" and before the first ']' is
        // "1024". A title without it gives 0, which the next check rejects.
        const int width = before.section(QStringLiteral("w:"), 1).section(QLatin1Char(']'), 0, 0).toInt();
        QVERIFY(width > 0);

        // The find row takes the typing, and the page shows the occurrence found in the engine's colour for
        // it; Esc closes the row and takes the highlight away.
        QVERIFY(m_browser->key(QStringLiteral("ctrl+f")));
        QVERIFY(m_browser->type(QStringLiteral("needle")));
        // More than 100 pixels is asked for, so a stray few pixels of a similar colour elsewhere
        // on screen do not count as the highlight.
        QTRY_VERIFY_WITH_TIMEOUT(highlightedPixels(QStringLiteral("links-find-row")) > 100, 10000);
        QVERIFY(m_browser->key(QStringLiteral("Escape")));
        QTRY_COMPARE_WITH_TIMEOUT(highlightedPixels(QStringLiteral("links-find-closed")), 0, 10000);

        // Zooming in narrows the page's layout width; Ctrl+0 gives it back.
        QVERIFY(m_browser->key(QStringLiteral("ctrl+equal")));
        QVERIFY(m_browser->waitForWindowTitleContaining(QStringLiteral("[w:")));
        // The title may still show the old width until the 50 ms poll catches the change, so the
        // narrower width is waited for.
        QTRY_VERIFY(
            m_browser->windowTitle().section(QStringLiteral("w:"), 1).section(QLatin1Char(']'), 0, 0).toInt()
            < width);
        QVERIFY(m_browser->key(QStringLiteral("ctrl+0")));
        // Ctrl+0 must restore exactly the width read before zooming, not just a wider one.
        QVERIFY(m_browser->waitForWindowTitleContaining(QStringLiteral("[w:%1]").arg(width)));
    }

private:
    // Pixels of the screen in the colour the engine marks the current find result with.
    int highlightedPixels(const QString &name) const
    {
        const QImage screen(m_browser->screenshot(name));
        int count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                // A pixel counts when red is within 7 of 255 and green and blue are within 11 of
                // 150 and 50; the bool adds 0 or 1. For example, (250, 145, 55) counts and (240,
                // 150, 50) does not.
                count += std::abs(c.red() - 255) < 8 && std::abs(c.green() - 150) < 12
                    && std::abs(c.blue() - 50) < 12;
            }
        }
        return count;
    }

    // Runs a desktop tool as the user of the private home would.
    bool runInHome(const QStringList &command) const
    {
        QProcess tool;
        // The private home's environment makes xdg-settings write and xdg-open read the same
        // settings as the browser under test.
        QProcessEnvironment environment = BrowserProcess::privateHomeEnvironment(m_browser->homeDirectory());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        tool.setProcessEnvironment(environment);
        tool.start(command.first(), command.mid(1));
        // A timeout and a nonzero exit are both logged with the tool's standard error and fail the
        // call.
        if (!tool.waitForFinished(BrowserProcess::PageMs) || tool.exitCode() != 0) {
            qWarning() << command << tool.readAllStandardError();
            return false;
        }
        return true;
    }

    // Both members are held by pointer so init can make new ones and cleanup can reset them in
    // order.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
};

TARNWICK_PROGRAM_TEST_MAIN(TestE2eLinks)
#include "tst_e2e_links.moc"
