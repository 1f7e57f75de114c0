/*
 * Tests the browser's desktop commands: printing the window, capturing the active window to a
 * picture file through the clipboard, saving a picture from the clipboard, and writing the page
 * text into the download directory. Each test builds a BrowserFixture, starts it, and primes the
 * fake dialog, clipboard, capture, keyboard and engine components it exposes. It then triggers a
 * menu item or toolbar button and compares what those components logged, the files on disk and the
 * browser's moDialog state. Every test slot has a _data slot whose rows Qt Test runs it with. The
 * helpers below hold the expected log sequences and read file contents.
 */
#include "browserfixture.h"
#include "filesizelimit.h"
#include "testfiles.h"
#include "testpictures.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include <optional>

namespace {

// Picks which of the three commands run triggers; Route picks whether it goes through the menu or
// the toolbar.
enum class CopyCommand { PrintDesktop, CaptureDesktop, SaveDesktopFromClip };
enum class Route { MenuItem, ToolbarButton };

// Error reports begin with one of these procedure names, then "\r\n", the error number and its
// text, so tests match reports by prefix.
const QString PrintName = QStringLiteral("mnuCopyPrintDesktop_Click");
const QString CaptureName = QStringLiteral("mnuCopyCapDeskTop_Click");
const QString FromClipName = QStringLiteral("mnuCopySaveDesktopFromClip_Click");

// Triggers the action for a command on a fresh WindowControls. On the toolbar route only
// PrintDesktop has its own button; every other command, SaveDesktopFromClip included, maps to
// tbrCapDesktop.
void run(BrowserFixture &f, CopyCommand command, Route route = Route::MenuItem)
{
    const WindowControls c = f.controls();
    if (route == Route::ToolbarButton) {
        const QString key = command == CopyCommand::PrintDesktop ? QStringLiteral("tbrPrintDesktop")
                                                                 : QStringLiteral("tbrCapDesktop");
        c.Buttons.item(key)->trigger();
        return;
    }
    // Each enumerator has a case and there is no default, so a new CopyCommand would trigger
    // nothing here.
    switch (command) {
    case CopyCommand::PrintDesktop:
        return c.item("mnuCopyPrintDesktop")->trigger();
    case CopyCommand::CaptureDesktop:
        return c.item("mnuCopyCapDeskTop")->trigger();
    case CopyCommand::SaveDesktopFromClip:
        return c.item("mnuCopySaveDesktopFromClip")->trigger();
    }
}

// The four format questions of the clipboard test, in their order.
const QStringList ClipboardTest = {QStringLiteral("GetFormat 2"), QStringLiteral("GetFormat 3"),
    QStringLiteral("GetFormat 8"), QStringLiteral("GetFormat 9")};

// Alt pressed, PrintScreen pressed, Alt released, each followed by one pass of the event loop; the picture of
// the active window reaches the clipboard with PrintScreen.
const QStringList CaptureSteps = {QStringLiteral("Clear"), QStringLiteral("keybd_event 18 0 0 0"),
    QStringLiteral("DoEvents"), QStringLiteral("keybd_event 44 1 0 0"), QStringLiteral("activeWindow"),
    QStringLiteral("setPicture"), QStringLiteral("DoEvents"), QStringLiteral("keybd_event 18 0 2 0"),
    QStringLiteral("DoEvents"), QStringLiteral("GetData 0"), QStringLiteral("Clear")};

// A file that cannot be opened yields an empty array. Comparing it with non-empty expected content
// therefore fails the test instead of throwing.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test slot is paired with a _data slot, and QTest runs the test once per row that slot adds.
class TestDesktopTools : public QObject
{
    Q_OBJECT

private slots:
    void printDesktopPrintsTheWindowOnTheChosenPrinter_data();
    void printDesktopPrintsTheWindowOnTheChosenPrinter();
    void printDesktopReportsAllButACancel_data();
    void printDesktopReportsAllButACancel();

    void captureSavesTheActiveWindowThroughTheClipboard_data();
    void captureSavesTheActiveWindowThroughTheClipboard();
    void cancelledCaptureLeavesTheClipboardAsItWas_data();
    void cancelledCaptureLeavesTheClipboardAsItWas();
    void clipboardTestWantsAPictureFormat_data();
    void clipboardTestWantsAPictureFormat();
    void captureFailuresAreReportedUnderTheCommandsName_data();
    void captureFailuresAreReportedUnderTheCommandsName();

    void saveScreenTextWritesThePageTextInTheDownloadDirectory_data();
    void saveScreenTextWritesThePageTextInTheDownloadDirectory();
    void saveScreenTextNeverOverwrites_data();
    void saveScreenTextNeverOverwrites();
    void saveScreenTextFailureChangesNothing_data();
    void saveScreenTextFailureChangesNothing();
    void saveScreenTextInterruptedByClosingIsWholeOrNothing_data();
    void saveScreenTextInterruptedByClosingIsWholeOrNothing();
};

// One row per route, so both the menu item and the toolbar button are shown to reach the same
// print path.
void TestDesktopTools::printDesktopPrintsTheWindowOnTheChosenPrinter_data()
{
    QTest::addColumn<Route>("route");
    QTest::newRow("menu item") << Route::MenuItem;
    QTest::newRow("toolbar button") << Route::ToolbarButton;
}

// A successful print goes through the printer dialog with flags 258 and the cancel error on. It
// prints the browser window once on the dialog's printer and reports nothing.
void TestDesktopTools::printDesktopPrintsTheWindowOnTheChosenPrinter()
{
    QFETCH(Route, route);
    BrowserFixture f;
    f.start();
    FakeCommonDialog &dialog = *f.components.dialog;
    // The red picture is put in the clipboard beforehand so that the check after the run shows
    // printing leaves the clipboard alone.
    f.components.clipboardData.picture = somePicture(Qt::red);

    run(f, CopyCommand::PrintDesktop, route);

    QCOMPARE(dialog.shown, QStringList {"Printer Print 258"});
    QCOMPARE(dialog.DialogTitle, QStringLiteral("Print"));
    QVERIFY(dialog.CancelError);
    QCOMPARE(dialog.Flags, 258);
    QCOMPARE(f.components.capture.printCount, 1);
    QCOMPARE(f.components.capture.printedWindow, static_cast<QWidget *>(f.browser()));
    QCOMPARE(f.components.capture.printedOn, &dialog.printer);
    QCOMPARE(f.components.desktopLog, QStringList {"printWindow"});
    QCOMPARE(f.components.clipboardData.picture, somePicture(Qt::red));
    // On success the dialog is released; in the failure tests below it stays held.
    QVERIFY(!f.browser()->state().moDialog);
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

// Two rows: a cancel, which shows nothing, and a failing printer, whose single report starts with
// PrintName and error 57.
void TestDesktopTools::printDesktopReportsAllButACancel_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("cancelled: nothing printed, nothing shown") << true << QStringList();
    QTest::newRow("printer fails: the error report box")
        << false << QStringList {PrintName + "\r\n57     The printer cannot be used."};
}

void TestDesktopTools::printDesktopReportsAllButACancel()
{
    QFETCH(bool, cancel);
    QFETCH(QStringList, messages);
    BrowserFixture f;
    f.start();
    f.components.dialog->cancelNext = cancel;
    // The two settings are exclusive per row, so the cancelled row never reaches a failing
    // printer.
    f.components.capture.failing = !cancel;

    run(f, CopyCommand::PrintDesktop);

    QCOMPARE(f.components.capture.printCount, 0);
    QCOMPARE(f.components.messageLog.shown, messages);
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    // Both rows leave through the error path, the cancel because CancelError is on for printing.
    // So moDialog still points at the fake dialog.
    QCOMPARE(f.browser()->state().moDialog.data(), static_cast<CommonDialog *>(f.components.dialog.data()));
}

// The saved format follows the chosen extension. No extension gives PNG, ".bmp" gives BMP.
void TestDesktopTools::captureSavesTheActiveWindowThroughTheClipboard_data()
{
    QTest::addColumn<CopyCommand>("command");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("capture, menu item, no extension: PNG")
        << CopyCommand::CaptureDesktop << Route::MenuItem << "shot" << QByteArray("png");
    QTest::newRow("capture, toolbar button, .bmp: BMP")
        << CopyCommand::CaptureDesktop << Route::ToolbarButton << "shot.bmp" << QByteArray("bmp");
    QTest::newRow("save from clipboard, picture there: PNG")
        << CopyCommand::SaveDesktopFromClip << Route::MenuItem << "shot.png" << QByteArray("png");
}

void TestDesktopTools::captureSavesTheActiveWindowThroughTheClipboard()
{
    QFETCH(CopyCommand, command);
    QFETCH(Route, route);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    BrowserFixture f;
    f.start();
    FakeCommonDialog &dialog = *f.components.dialog;
    const QString target = f.components.directory.filePath(fileName);
    dialog.saveAnswer = target;
    // A stale name is preset so the later check proves the dialog's answer replaces it.
    dialog.FileName = QStringLiteral("left from before");
    f.components.clipboardData.picture = somePicture(Qt::red);
    // The clipboard holds red and the captured window is blue. A blue file therefore shows the
    // capture replaced the clipboard picture rather than the old picture being saved.
    f.components.capture.window = somePicture(Qt::blue);

    run(f, command, route);

    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    // The dialog's shown entry has an empty title between "Save" and the flags, hence the two
    // spaces.
    QCOMPARE(dialog.shown, QStringList {"Save  2 "});
    QCOMPARE(dialog.Flags, 2);
    QCOMPARE(dialog.FileName, target);
    // SaveDesktopFromClip first asks the four clipboard format questions, then runs the same
    // capture steps. Its log has 4 + 11 = 15 entries against the capture command's 11.
    const QStringList expected
        = (command == CopyCommand::SaveDesktopFromClip ? ClipboardTest : QStringList()) + CaptureSteps;
    QCOMPARE(f.components.desktopLog, expected);

    QImageReader saved(target);
    QCOMPARE(saved.format(), format);
    // Converting to RGB32 lets one comparison cover PNG and BMP whatever pixel format the reader
    // returns.
    QCOMPARE(saved.read().convertToFormat(QImage::Format_RGB32), somePicture(Qt::blue));
    // The last of CaptureSteps clears the clipboard, so nothing is left in it after a save.
    QVERIFY(f.components.clipboardData.isEmpty());
    QVERIFY(!f.browser()->state().moDialog);
}

// Rows cross each command with whether a print ran first on the same fixture. The print leaves the
// shared dialog titled "Print" with its cancel error on.
void TestDesktopTools::cancelledCaptureLeavesTheClipboardAsItWas_data()
{
    QTest::addColumn<CopyCommand>("command");
    QTest::addColumn<bool>("afterPrint");

    QTest::newRow("capture, cancel error off") << CopyCommand::CaptureDesktop << false;
    QTest::newRow("capture, after a print: cancel error on") << CopyCommand::CaptureDesktop << true;
    QTest::newRow("save from clipboard, cancel error off") << CopyCommand::SaveDesktopFromClip << false;
    QTest::newRow("save from clipboard, after a print: cancel error on")
        << CopyCommand::SaveDesktopFromClip << true;
}

void TestDesktopTools::cancelledCaptureLeavesTheClipboardAsItWas()
{
    QFETCH(CopyCommand, command);
    QFETCH(bool, afterPrint);
    BrowserFixture f;
    f.start();
    FakeCommonDialog &dialog = *f.components.dialog;
    // The earlier print shares the dialog, which is why its title appears in the expected "Save
    // Print 2 ".
    if (afterPrint)
        run(f, CopyCommand::PrintDesktop);
    f.components.clipboardData.picture = somePicture(Qt::red);
    // Logs from the print are dropped so only the cancelled command's entries are checked.
    f.components.desktopLog.clear();
    dialog.shown.clear();
    dialog.cancelNext = true;

    run(f, command);

    QCOMPARE(dialog.shown, QStringList {afterPrint ? "Save Print 2 " : "Save  2 "});
    QCOMPARE(f.components.clipboardData.picture, somePicture(Qt::red));
    // With no clear and no key events, the cancel is shown to end the command before any of
    // CaptureSteps ran.
    QCOMPARE(f.components.clipboardData.clearCount, 0);
    QCOMPARE(f.components.keyboard.events, QStringList());
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
    // A cancel that raised the cancel error ends through the error path, which leaves the dialog in use.
    QCOMPARE(bool(f.browser()->state().moDialog), afterPrint);
}

// The clipboard test passes when any of formats 2, 3, 8 or 9 is present. Text alone does not
// count: the "text only" row fails and "text and a palette" passes.
void TestDesktopTools::clipboardTestWantsAPictureFormat_data()
{
    QTest::addColumn<QList<int>>("formats");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("empty") << QList<int>() << false << false;
    QTest::newRow("text only") << QList<int>() << true << false;
    QTest::newRow("bitmap") << QList<int> {2, 8} << false << true;
    QTest::newRow("vector picture only") << QList<int> {3} << false << true;
    QTest::newRow("palette only") << QList<int> {9} << false << true;
    QTest::newRow("text and a palette") << QList<int> {9} << true << true;
}

void TestDesktopTools::clipboardTestWantsAPictureFormat()
{
    QFETCH(QList<int>, formats);
    QFETCH(bool, text);
    QFETCH(bool, passes);
    BrowserFixture f;
    f.start();
    FakeClipboard &clipboard = f.components.clipboardData;
    clipboard.otherFormats = formats;
    clipboard.holdsText = text;
    // The dialog answers with no name, which ends the command before the clipboard is touched.
    f.components.dialog->saveAnswer = QString();

    run(f, CopyCommand::SaveDesktopFromClip);

    // All four format questions are logged in every row, even in "bitmap" where format 2 already
    // matches.
    QCOMPARE(f.components.desktopLog, ClipboardTest);
    // Only a passing test reaches the save dialog; a failing one shows the single message instead.
    QCOMPARE(f.components.dialog->shown.size(), passes ? 1 : 0);
    QCOMPARE(f.components.messageLog.shown,
        passes ? QStringList() : QStringList {QStringLiteral("No picture in clipboard yet")});
    // Asking about formats must not change what the clipboard holds.
    QCOMPARE(clipboard.otherFormats, formats);
    QCOMPARE(clipboard.holdsText, text);
    // A failed test and an empty dialog answer both end normally, releasing the dialog.
    QVERIFY(!f.browser()->state().moDialog);
}

// A failing capture gives error 380. A working capture whose target cannot be written gives 75,
// with the file name following the trailing space, so only the prefix is matched.
void TestDesktopTools::captureFailuresAreReportedUnderTheCommandsName_data()
{
    QTest::addColumn<CopyCommand>("command");
    QTest::addColumn<bool>("captureFails");
    QTest::addColumn<QString>("report");

    QTest::newRow("capture, no picture")
        << CopyCommand::CaptureDesktop << true << CaptureName + "\r\n380     Invalid picture";
    QTest::newRow("capture, file cannot be written")
        << CopyCommand::CaptureDesktop << false << CaptureName + "\r\n75     Cannot write the file ";
    QTest::newRow("save from clipboard, no picture")
        << CopyCommand::SaveDesktopFromClip << true << FromClipName + "\r\n380     Invalid picture";
    QTest::newRow("save from clipboard, file cannot be written")
        << CopyCommand::SaveDesktopFromClip << false << FromClipName + "\r\n75     Cannot write the file ";
}

void TestDesktopTools::captureFailuresAreReportedUnderTheCommandsName()
{
    QFETCH(CopyCommand, command);
    QFETCH(bool, captureFails);
    QFETCH(QString, report);
    BrowserFixture f;
    f.start();
    // The "missing" subdirectory is never created, so writing there fails while the capture itself
    // succeeds.
    const QString target = captureFails ? f.components.directory.filePath(QStringLiteral("shot.png"))
                                        : f.components.directory.filePath(QStringLiteral("missing/shot.png"));
    f.components.dialog->saveAnswer = target;
    f.components.clipboardData.picture = somePicture(Qt::red);
    f.components.capture.window = somePicture(Qt::blue);
    f.components.capture.failing = captureFails;

    run(f, command);

    QCOMPARE(f.components.messageLog.shown.size(), 1);
    QVERIFY2(f.components.messageLog.shown.constFirst().startsWith(report),
        qPrintable(f.components.messageLog.shown.constFirst()));
    // Neither failure leaves a file at the target.
    QVERIFY(!QFile::exists(target));
    // The clipboard stays as the failure found it: emptied, or holding the new capture.
    QCOMPARE(f.components.clipboardData.picture, captureFails ? QImage() : somePicture(Qt::blue));
    // One clear: the first of CaptureSteps ran, the closing clear did not.
    QCOMPARE(f.components.clipboardData.clearCount, 1);
    // Both failures end through the error path, which keeps the dialog in moDialog.
    QCOMPARE(f.browser()->state().moDialog.data(), static_cast<CommonDialog *>(f.components.dialog.data()));
}

// Each row maps a page title to the expected file name. Separators, parent references, NUL and
// newline do not survive as such, and a 1,000-character title is cut to 200 characters before
// ".txt" is added.
void TestDesktopTools::saveScreenTextWritesThePageTextInTheDownloadDirectory_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain title") << "Page one"
                                 << "Page one.txt";
    QTest::newRow("empty title") << ""
                                 << ".txt";
    QTest::newRow("parent path") << "../../x"
                                 << "_._x.txt";
    QTest::newRow("absolute path") << "/tmp/x"
                                   << "_tmp_x.txt";
    QTest::newRow("NUL and newline") << QString::fromUtf16(u"a\u0000b\nc", 5) << "a_b_c.txt";
    QTest::newRow("1,000 characters") << QString(1000, u'x') << QString(200, u'x') + ".txt";
}

void TestDesktopTools::saveScreenTextWritesThePageTextInTheDownloadDirectory()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    BrowserFixture f;
    f.start();
    f.engine()->name = title;
    // Non-ASCII text lets the content check confirm the file is written as UTF-8.
    f.engine()->text = QString::fromUtf16(u"First line\nZweite Zeile: Grüße ✓\n");
    // Earlier engine calls are dropped so the later check shows the save made none.
    f.engine()->calls.clear();
    const QString downloads = f.components.downloadDirectory();

    // This command has no run route. It uses neither the dialog nor the clipboard steps, as the
    // empty logs below confirm.
    f.controls().item("mnuCopySaveTextFromClip")->trigger();

    QCOMPARE(fileNamesIn(downloads), QStringList {fileName});
    QCOMPARE(contentOf(QDir(downloads).filePath(fileName)), f.engine()->text.toUtf8());
    // Nothing else anywhere: only the download directory was added to the program directory.
    QCOMPARE(
        QDir(f.components.directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList {"Downloads", "Favorites.txt"}));
    QCOMPARE(f.engine()->calls, QStringList());
    QCOMPARE(f.components.dialog->shown, QStringList());
    QCOMPARE(f.components.desktopLog, QStringList());
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

// The first name already exists, and the two saves must take the next two. The empty title numbers
// as "(1).txt" with no leading space. danglingLink makes the first name a link to a file that does
// not exist.
void TestDesktopTools::saveScreenTextNeverOverwrites_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("danglingLink");

    QTest::newRow("named page") << "Page" << QStringList {"Page.txt", "Page (1).txt", "Page (2).txt"}
                                << false;
    QTest::newRow("empty title") << "" << QStringList {".txt", "(1).txt", "(2).txt"} << false;
    QTest::newRow("a link to nowhere is not followed")
        << "Page" << QStringList {"Page.txt", "Page (1).txt", "Page (2).txt"} << true;
}

void TestDesktopTools::saveScreenTextNeverOverwrites()
{
    QFETCH(QString, title);
    QFETCH(QStringList, names);
    QFETCH(bool, danglingLink);
    BrowserFixture f;
    f.start();
    const QDir downloads(f.components.downloadDirectory());
    // The download directory is made first so a file or link can occupy the first name.
    QVERIFY(QDir().mkpath(downloads.path()));
    const QString elsewhere = f.components.directory.filePath(QStringLiteral("elsewhere.txt"));
    if (danglingLink) {
        // QFile::link(target, linkName) puts at names[0] a link to elsewhere.txt, which is never
        // created.
        QVERIFY(QFile::link(elsewhere, downloads.filePath(names.at(0))));
    } else {
        QFile existing(downloads.filePath(names.at(0)));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("kept") == 4);
    }
    f.engine()->name = title;

    f.engine()->text = QStringLiteral("second");
    f.controls().item("mnuCopySaveTextFromClip")->trigger();
    f.engine()->text = QStringLiteral("third");
    f.controls().item("mnuCopySaveTextFromClip")->trigger();

    // fileNamesIn is compared against a sorted copy. "Page (1).txt" sorts before "Page.txt"
    // because a space comes before a dot.
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(fileNamesIn(downloads.path()), sorted);
    // Had the link been followed, writing through it would have created elsewhere.txt.
    if (danglingLink)
        QVERIFY(!QFile::exists(elsewhere));
    else
        QCOMPARE(contentOf(downloads.filePath(names.at(0))), QByteArray("kept"));
    QCOMPARE(contentOf(downloads.filePath(names.at(1))), QByteArray("second"));
    QCOMPARE(contentOf(downloads.filePath(names.at(2))), QByteArray("third"));
}

// Each row has exactly one failure. Only the directory row's report ends with the file name; the
// disk-full row is matched on its prefix alone.
void TestDesktopTools::saveScreenTextFailureChangesNothing_data()
{
    QTest::addColumn<bool>("pageTextFails");
    QTest::addColumn<bool>("directoryIsAFile");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("report");

    const QString procedure = QStringLiteral("mnuCopySaveTextFromClip_Click\r\n");
    QTest::newRow("the page does not give its text")
        << true << false << false << procedure + QStringLiteral("440     PageText failed");
    QTest::newRow("the download directory cannot be made")
        << false << true << false << procedure + QStringLiteral("75     Cannot write the file Page.txt");
    QTest::newRow("the disk is full")
        << false << false << true << procedure + QStringLiteral("75     Cannot write the file");
}

void TestDesktopTools::saveScreenTextFailureChangesNothing()
{
    QFETCH(bool, pageTextFails);
    QFETCH(bool, directoryIsAFile);
    QFETCH(bool, diskFull);
    QFETCH(QString, report);
    BrowserFixture f;
    f.start();
    const QString downloads = f.components.downloadDirectory();
    if (directoryIsAFile) {
        // A plain file at the download path stops the directory from being made; the file closes
        // at the end of this block.
        QFile blocker(downloads);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    f.engine()->name = QStringLiteral("Page");
    f.engine()->text = QStringLiteral("text");
    // The engine's PageText call fails, which the report shows as error 440.
    if (pageTextFails)
        f.engine()->failingCall = QStringLiteral("PageText");
    // Lists every entry under the program directory recursively, hidden ones included, sorted.
    // Comparing before and after catches any partial or temporary file.
    const auto everything = [&] {
        QStringList found;
        QDirIterator it(f.components.directory.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        found.sort();
        return found;
    };
    const QStringList before = everything();

    {
        // Constructed with 0 only in the disk-full row and destroyed at the closing brace, so it
        // is in place just while the command runs.
        std::optional<FileSizeLimit> full;
        if (diskFull)
            full.emplace(0);
        f.controls().item("mnuCopySaveTextFromClip")->trigger();
    }

    // Nothing left behind, not even a part of a file, and the user is told.
    QCOMPARE(everything(), before);
    // The blocking file is still a file in its row, and nothing became a file in the others.
    QCOMPARE(QFileInfo(downloads).isFile(), directoryIsAFile);
    QCOMPARE(f.components.messageLog.shown.size(), 1);
    QVERIFY2(f.components.messageLog.shown.constFirst().startsWith(report),
        qPrintable(f.components.messageLog.shown.constFirst()));
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

void TestDesktopTools::saveScreenTextInterruptedByClosingIsWholeOrNothing_data()
{
    QTest::addColumn<bool>("deletedOutright");

    // Closed, the window stays until the command has returned, and the save goes to its end.
    QTest::newRow("the window is closed while the text is read") << false;
    // Deleted at once, as the answer comes: the save ends without touching the window or writing a file.
    QTest::newRow("the window is deleted as the text comes") << true;
}

// The engine's answer arrives together with the close, and whileAnswering runs while that answer
// is being given.
void TestDesktopTools::saveScreenTextInterruptedByClosingIsWholeOrNothing()
{
    QFETCH(bool, deletedOutright);
    BrowserFixture f;
    f.start();
    const QString downloads = f.components.downloadDirectory();
    f.engine()->name = QStringLiteral("Title");
    f.engine()->text = QStringLiteral("text");
    f.engine()->answerCameWithTheClose = true;
    // Deleting the parent widget removes the window at once. Otherwise mnuGoExit is triggered and
    // deferred deletes are delivered inside the callback, so the window goes before the command
    // returns.
    f.engine()->whileAnswering = [&] {
        if (deletedOutright) {
            delete f.browser()->parentWidget();
            return;
        }
        f.controls().item("mnuGoExit")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    f.controls().item("mnuCopySaveTextFromClip")->trigger();

    // Waits, running the event loop, until the fixture no longer has a browser.
    QTRY_VERIFY(!f.browser());
    // A deleted window means not even the download directory was made, while a closed one still
    // gets the whole file.
    if (deletedOutright)
        QVERIFY(!QFileInfo::exists(downloads));
    else
        QCOMPARE(contentOf(QDir(downloads).filePath(QStringLiteral("Title.txt"))), QByteArray("text"));
    QCOMPARE(f.components.messageLog.shown, QStringList());
    QCOMPARE(f.components.messageLog.untrapped, QStringList());
}

// Generates main, which creates the application and runs every test slot with its rows.
QTEST_MAIN(TestDesktopTools)
#include "tst_desktoptools.moc"
