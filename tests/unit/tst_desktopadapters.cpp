// What the desktop commands stand on: the system clipboard and its formats, the key layer that captures on
// Alt+PrintScreen, the window capture without a screen to read or a printer, the picture save, and the safe
// file name the page text is saved under.

#include "components/desktop/picturefile.h"
#include "components/desktop/qtclipboard.h"
#include "components/desktop/qtwindowcapture.h"
#include "core/apperror.h"
#include "fakedesktop.h"
#include "testfiles.h"
#include "testpictures.h"
#include "tools/safefilename.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestDesktopAdapters : public QObject
{
    Q_OBJECT

private slots:
    void keyLayerCapturesOnlyOnAltPrintScreen_data();
    void keyLayerCapturesOnlyOnAltPrintScreen();

    void clipboardFormatsMapToMimeTypes_data();
    void clipboardFormatsMapToMimeTypes();
    void systemClipboardHoldsAPictureUntilCleared();

    void withoutAScreenToReadTheActiveWindowRendersItself();
    void printingTheWindowWithoutAPrinterIsAnInvalidArgument();

    void pictureSaveKeepsTheNameAndTakesTheFormatFromIt_data();
    void pictureSaveKeepsTheNameAndTakesTheFormatFromIt();
    void pictureSaveThatCannotWriteLeavesNoFile();

    void safeFileNameRules_data();
    void safeFileNameRules();
};

void TestDesktopAdapters::keyLayerCapturesOnlyOnAltPrintScreen_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("captures");

    QTest::newRow("alt down, print screen down, alt up") << "18 down, 44 down, 18 up" << 1;
    QTest::newRow("the sequence twice: print screen is never released")
        << "18 down, 44 down, 18 up, 18 down, 44 down, 18 up" << 2;
    QTest::newRow("print screen alone") << "44 down" << 0;
    QTest::newRow("alt alone") << "18 down, 18 up" << 0;
    QTest::newRow("print screen before alt") << "44 down, 18 down, 18 up" << 0;
    QTest::newRow("alt released before print screen") << "18 down, 18 up, 44 down" << 0;
    QTest::newRow("print screen released while alt is down") << "18 down, 44 up, 18 up" << 0;
    QTest::newRow("alt with another key") << "18 down, 65 down, 65 up, 18 up" << 0;
    QTest::newRow("another key between alt and print screen") << "18 down, 65 down, 44 down" << 1;
}

void TestDesktopAdapters::keyLayerCapturesOnlyOnAltPrintScreen()
{
    QFETCH(QString, events);
    QFETCH(int, captures);
    QStringList log;
    FakeClipboard clipboard(log);
    FakeWindowCapture capture(log);
    QtKeyboardEvents keyboard(capture, clipboard);

    for (const QString &event : events.split(QStringLiteral(", "))) {
        const auto key = std::uint8_t(event.section(QLatin1Char(' '), 0, 0).toUInt());
        const bool up = event.endsWith(QLatin1String("up"));
        keyboard.keybd_event(
            key, key == KeyboardEvents::VK_SNAPSHOT ? 1 : 0, up ? KeyboardEvents::KEYEVENTF_KEYUP : 0, 0);
    }

    QCOMPARE(log.count(QStringLiteral("activeWindow")), captures);
    QCOMPARE(log.count(QStringLiteral("setPicture")), captures);
    QCOMPARE(clipboard.picture.isNull(), captures == 0);
}

void TestDesktopAdapters::clipboardFormatsMapToMimeTypes_data()
{
    QTest::addColumn<QStringList>("mimeTypes");
    QTest::addColumn<QList<int>>("formats");

    QTest::newRow("text") << QStringList {"text/plain", "text/html"} << QList<int>();
    QTest::newRow("PNG") << QStringList {"image/png"} << QList<int> {2, 8};
    QTest::newRow("BMP among text") << QStringList {"text/plain", "image/bmp"} << QList<int> {2, 8};
    QTest::newRow("Qt's own picture") << QStringList {"application/x-qt-image"} << QList<int> {2, 8};
    QTest::newRow("SVG") << QStringList {"image/svg+xml"} << QList<int> {3};
    QTest::newRow("EMF") << QStringList {"image/x-emf"} << QList<int> {3};
    QTest::newRow("WMF") << QStringList {"image/x-wmf"} << QList<int> {3};
    QTest::newRow("colour") << QStringList {"application/x-color"} << QList<int> {9};
    QTest::newRow("SVG and PNG") << QStringList {"image/svg+xml", "image/png"} << QList<int> {2, 3, 8};
    QTest::newRow("nothing") << QStringList() << QList<int>();
}

void TestDesktopAdapters::clipboardFormatsMapToMimeTypes()
{
    QFETCH(QStringList, mimeTypes);
    QFETCH(QList<int>, formats);

    QList<int> carried;
    for (const int format : {0, 1, 2, 3, 8, 9, 14})
        if (QtClipboard::carries(mimeTypes, format))
            carried.append(format);
    QCOMPARE(carried, formats);
}

void TestDesktopAdapters::systemClipboardHoldsAPictureUntilCleared()
{
    QtClipboard clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    for (const int format : {2, 3, 8, 9})
        QVERIFY(!clipboard.GetFormat(format));
    QVERIFY_THROWS_EXCEPTION(AppError, clipboard.GetData(Clipboard::AnyPicture));

    clipboard.setPicture(somePicture(Qt::green));
    QVERIFY(clipboard.GetFormat(Clipboard::CF_BITMAP));
    QVERIFY(clipboard.GetFormat(Clipboard::CF_DIB));
    QCOMPARE(clipboard.GetData(Clipboard::AnyPicture).convertToFormat(QImage::Format_RGB32),
        somePicture(Qt::green));

    clipboard.Clear();
    QVERIFY(!clipboard.GetFormat(Clipboard::CF_BITMAP));
    QVERIFY_THROWS_EXCEPTION(AppError, clipboard.GetData(Clipboard::AnyPicture));
}

void TestDesktopAdapters::withoutAScreenToReadTheActiveWindowRendersItself()
{
    QtWindowCapture capture;
    QVERIFY_THROWS_EXCEPTION(AppError, capture.activeWindow());

    QWidget window;
    window.resize(120, 80);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::magenta);
    window.setPalette(colours);
    window.setAutoFillBackground(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QImage picture = capture.activeWindow();

    QCOMPARE(picture.size(), QSize(120, 80));
    QCOMPARE(picture.pixelColor(60, 40), QColor(Qt::magenta));
}

void TestDesktopAdapters::printingTheWindowWithoutAPrinterIsAnInvalidArgument()
{
    // As the text pane's and the engine's prints report it.
    QtWindowCapture capture;
    QWidget window;
    try {
        capture.printWindow(&window, nullptr);
        QFAIL("printed without a printer");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::InvalidProcedureCall);
        QCOMPARE(error.description(), QStringLiteral("No printer was chosen."));
    }
}

void TestDesktopAdapters::pictureSaveKeepsTheNameAndTakesTheFormatFromIt_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("no extension") << "shot" << QByteArray("png");
    QTest::newRow(".png") << "shot.png" << QByteArray("png");
    QTest::newRow(".JPG in capitals") << "shot.JPG" << QByteArray("jpeg");
    QTest::newRow(".bmp") << "shot.bmp" << QByteArray("bmp");
    QTest::newRow("unknown extension") << "shot.xyz" << QByteArray("png");
    QTest::newRow("only the last extension counts") << "shot.bmp.txt" << QByteArray("png");
    QTest::newRow("a name with blanks and dots") << "my shot. v2" << QByteArray("png");
}

void TestDesktopAdapters::pictureSaveKeepsTheNameAndTakesTheFormatFromIt()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QTemporaryDir directory;
    const QString path = directory.filePath(fileName);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older, longer file of other bytes") > 0);
    old.close();

    savePicture(somePicture(Qt::yellow), path);

    QCOMPARE(fileNamesIn(directory.path()), QStringList {fileName});
    QImageReader saved(path);
    QCOMPARE(saved.format(), format);
    QCOMPARE(saved.read().size(), QSize(12, 8));
}

void TestDesktopAdapters::pictureSaveThatCannotWriteLeavesNoFile()
{
    QTemporaryDir directory;
    try {
        savePicture(somePicture(Qt::yellow), directory.filePath(QStringLiteral("missing/shot.png")));
        QFAIL("the save did not fail");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PathFileAccessError);
    }
    QVERIFY_THROWS_EXCEPTION(
        AppError, savePicture(QImage(), directory.filePath(QStringLiteral("empty.png"))));
    QCOMPARE(QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void TestDesktopAdapters::safeFileNameRules_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "Tarnwick home"
                           << "Tarnwick home";
    QTest::newRow("empty") << ""
                           << "";
    // A title with nothing visible left would save as the hidden ".txt".
    QTest::newRow("dot") << "."
                         << "Page";
    QTest::newRow("dot dot") << ".."
                             << "Page";
    QTest::newRow("dots and blanks") << " . .. ... "
                                     << "Page";
    QTest::newRow("bidirectional marks only") << QString::fromUtf16(u"\u200F\u202E\u2066\u2069") << "Page";
    QTest::newRow("dots between bidirectional marks") << QString::fromUtf16(u"\u200E.\u200F..") << "Page";
    QTest::newRow("parent path") << "../../x"
                                 << "_._x";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "_etc_passwd";
    QTest::newRow("separator") << "a/b"
                               << "a_b";
    QTest::newRow("backslash") << "a\\..\\b"
                               << "a_._b";
    QTest::newRow("dots inside and at the end") << "Loading... please wait..."
                                                << "Loading. please wait";
    QTest::newRow("hidden-file title") << ".profile"
                                       << "profile";
    QTest::newRow("newlines and tab") << "line one\nline two\r\n\tend"
                                      << "line one_line two___end";
    QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << "a_b";
    QTest::newRow("C1 control") << QString::fromUtf16(u"a\u0085b") << "a_b";
    QTest::newRow("right-to-left override")
        << QString::fromUtf16(u"invoice\u202Etxt.exe") << "invoicetxt.exe";
    QTest::newRow("right-to-left marks")
        << QString::fromUtf16(u"\u200F\u200E\u2067name\u2069\u061C") << "name";
    QTest::newRow("blanks around") << "  title  "
                                   << "title";
    QTest::newRow("non-Latin kept") << QString::fromUtf16(u"Ünïcødé 日本語 🙂")
                                    << QString::fromUtf16(u"Ünïcødé 日本語 🙂");
    QTest::newRow("1,000 characters") << QString(1000, u'a') << QString(200, u'a');
    QTest::newRow("two-byte characters cut whole") << QString(1000, u'é') << QString(100, u'é');
    QTest::newRow("three-byte characters cut whole") << QString(1000, u'日') << QString(66, u'日');
    QTest::newRow("four-byte characters cut whole")
        << QString::fromUtf16(u"🙂").repeated(100) << QString::fromUtf16(u"🙂").repeated(50);
    QTest::newRow("cut before a trailing dot") << QString(199, u'a') + ".." + "b" << QString(199, u'a');
}

void TestDesktopAdapters::safeFileNameRules()
{
    QFETCH(QString, title);
    QFETCH(QString, name);

    const QString safe = safeFileName(title);

    QCOMPARE(safe, name);
    QVERIFY(safe.toUtf8().size() <= MaxSafeNameBytes);
    QVERIFY(!safe.contains(QLatin1String("..")));
    QVERIFY(!safe.contains(u'/'));
}

QTEST_MAIN(TestDesktopAdapters)
#include "tst_desktopadapters.moc"
