#include "browserprocess.h"
#include "finishtest.h"
#include "testfiles.h"
#include "testserver.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The Links commands of the built program as a person uses them: the text view saved through the real save
// dialog and printed through the real print dialog to a PDF file, and a large documentation index that the
// project did not write, through List links and both Display commands.
class TestE2eDocumentTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveAndPrintTheTextView();
    void aLargeRealWorldIndex();

private:
    // A Links menu item by its mnemonic; true once its result shows in the area of the control with this
    // object name, or in the "view" where the engine and the text pane show.
    bool runAndSeeTheChange(const QString &mnemonic, const QString &area);
    // Chooses Links > Save HTML doc and saves under `path` in the save dialog, confirming the replacement
    // when the file is there already.
    bool saveAs(const QString &path, bool replacing = false);
    bool printToPdf(const QString &path);
    QImage screenshot(const QString &name);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    QTemporaryDir m_files;
};

namespace {

// The real-world page: the general index of a documentation package, installed by scripts/install-deps.
const QString LargeIndex = QStringLiteral("/usr/share/doc/cmake-data/html/genindex.html");

// More than a blinking text cursor, less than a line of text.
constexpr qint64 ChangedPixels = 300;

QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\r\n", "\n").replace('\n', "\r\n");
}

} // namespace

void TestE2eDocumentTools::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    QVERIFY(m_files.isValid());
}

void TestE2eDocumentTools::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
}

void TestE2eDocumentTools::cleanup()
{
    if (!m_browser)
        return;
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

QImage TestE2eDocumentTools::screenshot(const QString &name)
{
    return QImage(m_browser->screenshot(QStringLiteral("e2e_documenttools_") + name));
}

bool TestE2eDocumentTools::runAndSeeTheChange(const QString &mnemonic, const QString &area)
{
    const QImage before = screenshot(QStringLiteral("before"));
    const QRect window = m_browser->windowGeometry();
    // The engine and the text pane share the window below the link row.
    const QRect links = m_browser->widgetRect(QStringLiteral("picLinksListContainer"));
    const QRect place = (area == QLatin1String("view")
            ? QRect(0, links.bottom() + 1, window.width(), window.height() - links.bottom() - 1)
            : m_browser->widgetRect(area))
                            .translated(window.topLeft());
    if (before.isNull() || place.isEmpty() || !m_browser->chooseMenuItem(QStringLiteral("alt+l"), mnemonic))
        return false;
    // The window paints only after the command has ended, so a change there means it is done.
    return QTest::qWaitFor(
        [&] {
            return BrowserProcess::differingPixels(before, screenshot(QStringLiteral("after")), place)
                > ChangedPixels;
        },
        BrowserProcess::PageMs);
}

bool TestE2eDocumentTools::saveAs(const QString &path, bool replacing)
{
    if (!m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+l"), QStringLiteral("s")))
        return false;
    // Named by its title, so that the closing menu is not taken for it: the dialog's own, or the title a
    // print left on the shared dialog.
    const QString dialog = m_browser->waitForOtherWindow(QStringLiteral("^(Save As|Print)$"));
    if (dialog.isEmpty() || !m_browser->typeInto(dialog, path)
        || !m_browser->keyInto(dialog, QStringLiteral("Return")))
        return false;
    if (replacing) {
        // The dialog asks first, in a box of its own.
        const QString question = m_browser->waitForOtherWindow(QStringLiteral("."), {dialog});
        if (question.isEmpty() || !m_browser->keyInto(question, QStringLiteral("y")))
            return false;
    }
    return QTest::qWaitFor(
        [&] { return m_browser->waitForOtherWindow(QStringLiteral("."), {}, 0).isEmpty(); },
        BrowserProcess::PageMs);
}

bool TestE2eDocumentTools::printToPdf(const QString &path)
{
    if (!m_browser->chooseMenuItemOpeningAWindow(QStringLiteral("alt+l"), QStringLiteral("p")))
        return false;
    const QString dialog = m_browser->waitForOtherWindow(QStringLiteral("^Print$"));
    // "Print to File (PDF)" ends the printer list; its output file takes the path.
    return !dialog.isEmpty() && m_browser->keyInto(dialog, QStringLiteral("alt+n End alt+f ctrl+a"))
        && m_browser->typeInto(dialog, path) && m_browser->keyInto(dialog, QStringLiteral("Return"));
}

void TestE2eDocumentTools::saveAndPrintTheTextView()
{
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/links/3")).toString()));
    QVERIFY(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(QStringLiteral("Links 3"))));
    QVERIFY(runAndSeeTheChange(QStringLiteral("c"), QStringLiteral("view")));
    const QByteArray body = "<h1>Links 3</h1>\r\n<a href=\"/page/link0\">link 0</a>\r\n"
                            "<a href=\"/page/link1\">link 1</a>\r\n<a href=\"/page/link2\">link 2</a>\r\n";

    // Saved under a name without an extension, used as chosen.
    const QString saved = m_files.filePath(QStringLiteral("page source"));
    QVERIFY(saveAs(saved));
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(saved), body, BrowserProcess::PageMs);

    const QString pdf = m_files.filePath(QStringLiteral("printed.pdf"));
    QVERIFY(printToPdf(pdf));
    QTRY_VERIFY_WITH_TIMEOUT(
        pdfText(pdf).contains(QStringLiteral("<h1>Links 3</h1>")), BrowserProcess::PageMs);
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("<a href=\"/page/link2\">link 2</a>")),
        qPrintable(pdfText(pdf)));

    // After the print the save dialog asks before it replaces the file.
    putFile(saved, "an older file");
    QVERIFY(saveAs(saved, true));
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(saved), body, BrowserProcess::PageMs);
}

void TestE2eDocumentTools::aLargeRealWorldIndex()
{
    QFile index(LargeIndex);
    QVERIFY2(index.open(QIODevice::ReadOnly), "scripts/install-deps installs the documentation package");
    const QByteArray source = index.readAll();
    m_server->addDocument(QStringLiteral("/doc/genindex.html"), "text/html; charset=utf-8", source);
    QVERIFY(source.size() > 1024 * 1024);

    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/doc/genindex.html")).toString()));
    QVERIFY(m_browser->waitForWindowTitleContaining(QStringLiteral("Index")));

    // The body's markup: every link of the page, none of its head.
    QVERIFY(runAndSeeTheChange(QStringLiteral("c"), QStringLiteral("view")));
    const QString bodyFile = m_files.filePath(QStringLiteral("body.html"));
    QVERIFY(saveAs(bodyFile));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(bodyFile).size() > 1024 * 1024, BrowserProcess::PageMs);
    const QByteArray body = fileBytes(bodyFile);
    QCOMPARE(body.count("<a "), source.count("<a "));
    QVERIFY(!body.contains("<title>"));
    QCOMPARE(body.count('\n'), body.count("\r\n"));

    // The first listed link leads back to this page itself ("#"), which the transfer fetches as it is
    // served.
    QVERIFY(runAndSeeTheChange(QStringLiteral("l"), QStringLiteral("cboLinksList")));
    QVERIFY(runAndSeeTheChange(QStringLiteral("d"), QStringLiteral("view")));
    const QString fetched = m_files.filePath(QStringLiteral("fetched.html"));
    QVERIFY(saveAs(fetched));
    QTRY_COMPARE_WITH_TIMEOUT(
        QFileInfo(fetched).size(), qint64(withCrLf(source).size()), BrowserProcess::PageMs);
    QVERIFY(fileBytes(fetched) == withCrLf(source));
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eDocumentTools)
#include "tst_e2e_documenttools.moc"
