#include "browserprocess.h"
#include "finishtest.h"
#include "testserver.h"
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

// The Copy menu of the built program on a real X display: a capture of the window through the save dialog and
// the system clipboard, the clipboard test against pictures and text another program put there, printing the
// window to a PDF file through the print dialog, and saving a page with a hostile title as text.
class TestE2eDesktopTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captureWritesAPictureOfTheWindowToTheChosenFile();
    void clipboardTestPassesWithAnotherProgramsPicture();
    void clipboardTestFailsWithOnlyText();
    void printDesktopToAPdfFileGivesOnePageWithTheWindowsImage();
    void saveScreenTextOfAHostileTitleStaysInTheDownloadDirectory();

private:
    // The program's visible top-level windows other than the frame (dialogs, message boxes); with a title,
    // only those with exactly that title.
    QStringList otherWindows(const QString &exactTitle = {});
    // The program's top-level window that is not the frame (a dialog or a message box), once it shows; with a
    // title, only one with exactly that title.
    std::optional<QString> waitForOtherWindow(const QString &exactTitle = {});
    // Opens a menu by its mnemonic key and picks an item that opens a window (a dialog or a message box);
    // answers that window once it shows.
    std::optional<QString> chooseMenuItemOpeningAWindow(
        const QString &menuKey, const QString &itemKey, const QString &exactTitle = {});
    // Types a file name into the dialog that has the keyboard and confirms it.
    bool answerSaveDialog(const QString &dialog, const QString &path);
    bool waitForFile(const QString &path);
    bool startClipboardOwner(const QStringList &arguments, const QByteArray &input, const QString &target);
    QImage screenshotOfWindow(const QString &name);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    std::unique_ptr<QProcess> m_clipboardOwner;
    std::unique_ptr<QTemporaryDir> m_files;
};

namespace {

constexpr int ToolMs = 10000;
constexpr int DialogMs = 15000;
constexpr int FileMs = 15000;

std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments)
{
    return runToolOutput(program, arguments, ToolMs);
}

// What the X clipboard offers, or nothing when no program owns it.
std::optional<QByteArray> clipboardTargets()
{
    return runTool(QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
            QStringLiteral("-t"), QStringLiteral("TARGETS")});
}

// The share of pixels that differ between two pictures of the same size, 0 to 1.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y);
    }
    return double(differing) / (double(left.width()) * left.height());
}

// The share of pixels of `part` that differ from `whole` where `part` fits best, their left edges aligned.
// The PDF may keep the image with lossy compression, so small differences of colour count as equal.
double differingShareAtBestPlace(const QImage &part, const QImage &whole)
{
    if (part.isNull() || part.width() > whole.width() || part.height() > whole.height())
        return 1;
    constexpr int Tolerance = 32;
    const QImage left = part.convertToFormat(QImage::Format_RGB32);
    const QImage right = whole.convertToFormat(QImage::Format_RGB32);
    const auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) > Tolerance || std::abs(qGreen(a) - qGreen(b)) > Tolerance
            || std::abs(qBlue(a) - qBlue(b)) > Tolerance;
    };
    qint64 fewest = qint64(left.width()) * left.height();
    for (int top = 0; top + left.height() <= right.height(); ++top) {
        qint64 differing = 0;
        for (int y = 0; y < left.height() && differing < fewest; ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(left.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(right.constScanLine(top + y));
            for (int x = 0; x < left.width(); ++x)
                differing += differs(a[x], b[x]);
        }
        fewest = std::min(fewest, differing);
    }
    return double(fewest) / (double(left.width()) * left.height());
}

double blackShare(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    qint64 black = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            black += qGray(pixels.pixel(x, y)) < 16;
    }
    return double(black) / (double(pixels.width()) * pixels.height());
}

} // namespace

void TestE2eDesktopTools::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
}

void TestE2eDesktopTools::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
}

void TestE2eDesktopTools::cleanup()
{
    if (m_clipboardOwner) {
        m_clipboardOwner->kill();
        m_clipboardOwner->waitForFinished(ToolMs);
        m_clipboardOwner.reset();
    }
    if (!m_browser)
        return;
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

QStringList TestE2eDesktopTools::otherWindows(const QString &exactTitle)
{
    // Every criterion must hold: xdotool's default takes a window that meets any one of them.
    QStringList arguments {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--pid"), QString::number(m_browser->processTree().value(0))};
    if (!exactTitle.isEmpty())
        arguments << QStringLiteral("--name")
                  << QLatin1Char('^') + QRegularExpression::escape(exactTitle) + QLatin1Char('$');
    QStringList ids
        = QString::fromLatin1(runTool(QStringLiteral("xdotool"), arguments).value_or(QByteArray()))
              .split(u'\n', Qt::SkipEmptyParts);
    ids.removeAll(m_browser->windowId());
    return ids;
}

std::optional<QString> TestE2eDesktopTools::waitForOtherWindow(const QString &exactTitle)
{
    QStringList found;
    (void)QTest::qWaitFor(
        [&] {
            found = otherWindows(exactTitle);
            return !found.isEmpty() || !m_browser->isRunning();
        },
        DialogMs);
    return found.isEmpty() ? std::nullopt : std::optional(found.constLast());
}

std::optional<QString> TestE2eDesktopTools::chooseMenuItemOpeningAWindow(
    const QString &menuKey, const QString &itemKey, const QString &exactTitle)
{
    const auto menu = m_browser->key(menuKey) ? waitForOtherWindow() : std::nullopt;
    if (!menu || !runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), itemKey}))
        return std::nullopt;
    QStringList opened;
    (void)QTest::qWaitFor(
        [&] {
            opened = otherWindows(exactTitle);
            opened.removeAll(*menu);
            return !opened.isEmpty() || !m_browser->isRunning();
        },
        DialogMs);
    return opened.isEmpty() ? std::nullopt : std::optional(opened.constLast());
}

bool TestE2eDesktopTools::answerSaveDialog(const QString &dialog, const QString &path)
{
    return runTool(
               QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog})
        && runTool(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--"),
                path})
        && runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
}

bool TestE2eDesktopTools::waitForFile(const QString &path)
{
    return QTest::qWaitFor([&] { return QFileInfo(path).size() > 0 || !m_browser->isRunning(); }, FileMs)
        && QFileInfo(path).size() > 0;
}

// Another program owns the clipboard, offering `input` as `target`, until it loses the clipboard or is ended.
bool TestE2eDesktopTools::startClipboardOwner(
    const QStringList &arguments, const QByteArray &input, const QString &target)
{
    m_clipboardOwner = std::make_unique<QProcess>();
    m_clipboardOwner->setStandardOutputFile(QProcess::nullDevice());
    m_clipboardOwner->setStandardErrorFile(QProcess::nullDevice());
    m_clipboardOwner->start(QStringLiteral("xclip"),
        QStringList {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")}
            + arguments);
    if (!m_clipboardOwner->waitForStarted(ToolMs))
        return false;
    m_clipboardOwner->write(input);
    m_clipboardOwner->closeWriteChannel();
    return QTest::qWaitFor(
        [&] { return clipboardTargets().value_or(QByteArray()).split('\n').contains(target.toLatin1()); },
        ToolMs);
}

QImage TestE2eDesktopTools::screenshotOfWindow(const QString &name)
{
    const QImage screen(m_browser->screenshot(QStringLiteral("e2e_desktoptools_") + name));
    return screen.copy(m_browser->frameGeometry());
}

void TestE2eDesktopTools::captureWritesAPictureOfTheWindowToTheChosenFile()
{
    const QString target = m_files->filePath(QStringLiteral("window capture"));

    const auto dialog = chooseMenuItemOpeningAWindow(QStringLiteral("alt+c"), QStringLiteral("c"));
    QVERIFY2(dialog, qPrintable(m_browser->describe()));
    QVERIFY(answerSaveDialog(*dialog, target));
    QVERIFY2(waitForFile(target), qPrintable(m_browser->describe()));

    // Exactly the chosen name, a PNG since it has no extension, of the size of the window with its title bar,
    // showing what the screen shows there.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"window capture"});
    QImageReader reader(target);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), m_browser->frameGeometry().size());
    QVERIFY(picture.save(QStringLiteral(TARNWICK_ARTIFACTS_DIR "/e2e_desktoptools_capture_file.png")));
    const QImage screen = screenshotOfWindow(QStringLiteral("capture_screen"));
    const double differing = differingShare(picture, screen);
    QVERIFY2(differing < 0.05,
        qPrintable(QStringLiteral("%1 of the pixels differ from the screen").arg(differing)));
    QVERIFY2(blackShare(picture) < 0.5, "the picture is mostly black");
    // A capture leaves the clipboard empty.
    QVERIFY(QTest::qWaitFor([] { return !clipboardTargets(); }, ToolMs));
}

void TestE2eDesktopTools::clipboardTestPassesWithAnotherProgramsPicture()
{
    QImage offered(QSize(16, 16), QImage::Format_RGB32);
    offered.fill(Qt::red);
    const QString offeredPath = m_files->filePath(QStringLiteral("offered.png"));
    QVERIFY(offered.save(offeredPath));
    QVERIFY(startClipboardOwner(
        {QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), offeredPath}, {},
        QStringLiteral("image/png")));
    const QString target = m_files->filePath(QStringLiteral("from clipboard.bmp"));

    const auto dialog = chooseMenuItemOpeningAWindow(QStringLiteral("alt+c"), QStringLiteral("d"));
    QVERIFY2(dialog, qPrintable(m_browser->describe()));
    QVERIFY(answerSaveDialog(*dialog, target));
    QVERIFY2(waitForFile(target), qPrintable(m_browser->describe()));

    // The file holds a new capture of the window, not the picture that passed the test.
    QImageReader reader(target);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), m_browser->frameGeometry().size());
    QVERIFY2(blackShare(picture) < 0.5, "the picture is mostly black");
    QVERIFY(QTest::qWaitFor([] { return !clipboardTargets(); }, ToolMs));
}

void TestE2eDesktopTools::clipboardTestFailsWithOnlyText()
{
    QVERIFY(startClipboardOwner({}, "only some text", QStringLiteral("UTF8_STRING")));

    // The message box carries the application's title; no save dialog comes.
    const auto box = chooseMenuItemOpeningAWindow(
        QStringLiteral("alt+c"), QStringLiteral("d"), QStringLiteral("Tarnwick Web Browser 1.00"));
    QVERIFY2(box, qPrintable(m_browser->describe()));
    m_browser->screenshot(QStringLiteral("e2e_desktoptools_no_picture"));
    QVERIFY(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box}));
    QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY(QTest::qWaitFor([&] { return otherWindows().isEmpty(); }, DialogMs));
    // The text is still there, offered by the other program.
    QVERIFY(clipboardTargets().value_or(QByteArray()).contains("UTF8_STRING"));
    QCOMPARE(m_clipboardOwner->state(), QProcess::Running);
}

void TestE2eDesktopTools::printDesktopToAPdfFileGivesOnePageWithTheWindowsImage()
{
    // The print dialog offers "Print to File (PDF)" at the home directory's print.pdf.
    const QString pdf = m_browser->homeDirectory() + QStringLiteral("/print.pdf");

    const auto dialog
        = chooseMenuItemOpeningAWindow(QStringLiteral("alt+c"), QStringLiteral("p"), QStringLiteral("Print"));
    QVERIFY2(dialog, qPrintable(m_browser->describe()));
    m_browser->screenshot(QStringLiteral("e2e_desktoptools_print_dialog"));
    QVERIFY(runTool(
        QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *dialog}));
    QVERIFY(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY2(waitForFile(pdf), qPrintable(m_browser->describe()));
    // The PDF is complete once the printer has ended its document.
    QVERIFY(QTest::qWaitFor([&] { return runTool(QStringLiteral("pdfinfo"), {pdf}).has_value(); }, FileMs));

    const QString info
        = QString::fromLatin1(runTool(QStringLiteral("pdfinfo"), {pdf}).value_or(QByteArray()));
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)),
        qPrintable(info));
    const QStringList images = QString::fromLatin1(
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).value_or(QByteArray()))
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    QCOMPARE(images.size(), 1);

    // The image is the browser window as the screen shows it inside the frame, page content included.
    const QString prefix = m_files->filePath(QStringLiteral("printed"));
    QVERIFY(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix}));
    const QImage printed(prefix + QStringLiteral("-000.png"));
    QVERIFY(printed.save(QStringLiteral(TARNWICK_ARTIFACTS_DIR "/e2e_desktoptools_printed_image.png")));
    const QImage screen = screenshotOfWindow(QStringLiteral("printed_screen"));
    const double differing = differingShareAtBestPlace(printed, screen);
    QVERIFY2(differing < 0.05,
        qPrintable(QStringLiteral("%1 of the printed image's pixels differ from the screen").arg(differing)));
    QVERIFY2(blackShare(printed) < 0.5, "the printed image is mostly black");
}

void TestE2eDesktopTools::saveScreenTextOfAHostileTitleStaysInTheDownloadDirectory()
{
    const QString title = QStringLiteral("../../escaped");
    QVERIFY(m_browser->enterAddress(m_server->url(QStringLiteral("/page/..%2F..%2Fescaped")).toString()));
    QVERIFY2(m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(title)),
        qPrintable(m_browser->describe()));

    QVERIFY(m_browser->chooseMenuItem(QStringLiteral("alt+c"), QStringLiteral("t")));

    const QString downloads = m_browser->homeDirectory() + QStringLiteral("/Downloads");
    const QString saved = downloads + QStringLiteral("/_._escaped.txt");
    QVERIFY2(waitForFile(saved), qPrintable(m_browser->describe()));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("This is the test page ../../escaped."), qPrintable(saved));
    // Nowhere else in the home or the program directory, nor where the title's path would lead from them, is
    // there a file of that name.
    QStringList found;
    const QStringList trees = {m_browser->homeDirectory(), m_browser->programDirectory()};
    for (const QString &tree : trees) {
        QDirIterator it(
            tree, {QStringLiteral("*escaped*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
    }
    const QStringList above = {QFileInfo(m_browser->homeDirectory()).path(),
        QFileInfo(m_browser->programDirectory()).path(), QStringLiteral("/")};
    for (const QString &directory : above) {
        for (const QFileInfo &entry :
            QDir(directory).entryInfoList({QStringLiteral("*escaped*")}, QDir::Files | QDir::Hidden))
            found.append(entry.filePath());
    }
    QCOMPARE(found, QStringList {saved});
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eDesktopTools)
#include "tst_e2e_desktoptools.moc"
