// Files a page offers, on the real engine against a local server: where they are saved, the Downloads
// window's rows, failures (a directory that cannot be written, a full disk, a lost connection), cancelling,
// closing with a download running, a PDF document, and the context menu.

#include "browser/browserwindow.h"
#include "components/engine/qtwebengine.h"
#include "realenginewindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>

#include <optional>
#include <unistd.h>

namespace {

// Short alias for the time-out used by every wait in this file.
constexpr int LoadTimeoutMs = RealEngineWindow::LoadTimeoutMs;
// What /download/report.bin sends: whole lines of "download report.bin" up to 64 KiB.
constexpr qint64 FileSize = 3277 * 20;

// A directory nobody may write into, root included (which ignores the permission bits): immutable for root,
// read-only for anyone else. Undone when it goes.
class UnwritableDirectory
{
public:
    // For root the immutable attribute is set with chattr; anyone else gets read and execute only.
    // done() tells the test whether to skip.
    explicit UnwritableDirectory(const QString &path) : m_path(path)
    {
        if (geteuid() == 0)
            m_done = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
        else
            m_done = QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Write access comes back even if setting it failed, so the temporary directory can be
    // removed.
    ~UnwritableDirectory()
    {
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool done() const { return m_done; }

private:
    QString m_path;
    bool m_done = false;
};

// A directory on a file system of its own with room for 16 KiB, less than any download of these tests: a
// full disk. It needs root (a mount); unmounted when it goes.
class FullDirectory
{
public:
    // Mounts a 16 KiB tmpfs over the directory; without root, mount is never run and done() stays
    // false.
    explicit FullDirectory(const QString &path) : m_path(path)
    {
        m_done = geteuid() == 0
            && QProcess::execute(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=16k"), QStringLiteral("tmpfs"), m_path})
                == 0;
    }
    // Unmounts only what it mounted.
    ~FullDirectory()
    {
        if (m_done)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool done() const { return m_done; }

private:
    QString m_path;
    bool m_done = false;
};

// Hidden and system entries are included, so a partial or temporary file left behind still shows.
QStringList entriesOf(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A browser window whose downloads go into a temporary directory of its own.
struct DownloadWindow : RealEngineWindow
{
    QTemporaryDir downloads;

    // The directory is set in the constructor, before any start().
    DownloadWindow() { downloadDirectory = downloads.path(); }

    // Types the full address into the address box and presses Return, as a user would.
    void enter(const QString &path)
    {
        c().cboAddress->setEditText(server.url(path).toString());
        QTest::keyClick(c().cboAddress, Qt::Key_Return);
    }
    WebEngine *engine() const { return c().ctlWebBrowser; }
    // Null until a Downloads window exists.
    QWidget *list() const { return browser()->findChild<QWidget *>(QStringLiteral("frmDownloads")); }
    QList<QWidget *> rows() const
    {
        // Without a Downloads window there are no rows.
        return list() ? list()->findChildren<QWidget *>(QStringLiteral("DownloadRow")) : QList<QWidget *>();
    }
    // The text of a row's control.
    static QString textOf(QWidget *row, const char *name)
    {
        return row->findChild<QLabel *>(QLatin1String(name))->text();
    }
    static QPushButton *button(QWidget *row, const char *name)
    {
        return row->findChild<QPushButton *>(QLatin1String(name));
    }
    // Waits for the one row of a download that has begun to arrive.
    QWidget *waitForRunningRow()
    {
        // Waits first for exactly one row, then for its state to reach 64.0 KiB, so a held
        // download has really begun; gives nullptr if either wait times out.
        if (!QTest::qWaitFor([this] { return rows().size() == 1; }, LoadTimeoutMs))
            return nullptr;
        QWidget *row = rows().first();
        return QTest::qWaitFor(
                   [row] {
                       // startsWith, because more may follow "64.0 KiB" in the state text.
                       return textOf(row, "lblDownloadState").startsWith(QStringLiteral("Saving: 64.0 KiB"));
                   },
                   LoadTimeoutMs)
            ? row
            : nullptr;
    }
};

} // namespace

class TestEngineDownloads : public QObject
{
    Q_OBJECT

private slots:
    void aFileIsSavedUnderANewNameAndListed_data()
    {
        QTest::addColumn<QString>("existing"); // a file already in the directory
        QTest::addColumn<QString>("savedAs");
        QTest::newRow("a new name") << QString() << "report.bin";
        // A name that exists gets " (1)" before its extension.
        QTest::newRow("a name that exists") << "report.bin"
                                            << "report (1).bin";
    }

    void aFileIsSavedUnderANewNameAndListed()
    {
        QFETCH(QString, existing);
        QFETCH(QString, savedAs);
        DownloadWindow w;
        // The existing file is written before start, with content that must survive the download.
        if (!existing.isEmpty()) {
            QFile file(QDir(w.downloads.path()).filePath(existing));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        QVERIFY(w.start());
        w.enter("/download/report.bin");
        QTRY_COMPARE_WITH_TIMEOUT(w.rows().size(), 1, LoadTimeoutMs);
        QWidget *row = w.rows().first();
        QTRY_COMPARE_WITH_TIMEOUT(DownloadWindow::textOf(row, "lblDownloadState"),
            QStringLiteral("Saved: 64.0 KiB"), LoadTimeoutMs);

        QCOMPARE(DownloadWindow::textOf(row, "lblDownloadName"), savedAs);
        // The saved file must hold everything the server sent.
        QCOMPARE(QFileInfo(QDir(w.downloads.path()).filePath(savedAs)).size(), FileSize);
        QStringList expected {savedAs};
        if (!existing.isEmpty()) {
            QFile kept(QDir(w.downloads.path()).filePath(existing));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("kept"));
            expected.append(existing);
        }
        // The expected names are sorted before they are compared with the directory listing.
        expected.sort();
        QCOMPARE(entriesOf(w.downloads.path()), expected);
        QVERIFY(w.list()->isVisible());
        QCOMPARE(w.list()->windowTitle(), QStringLiteral("Downloads"));
        // A finished row shows 100 percent, a disabled Cancel, enabled Open and Show in folder
        // buttons, and an accessible name that names the file.
        QCOMPARE(row->findChild<QProgressBar *>(QStringLiteral("prgDownload"))->value(), 100);
        QVERIFY(!DownloadWindow::button(row, "cmdDownloadCancel")->isEnabled());
        QVERIFY(DownloadWindow::button(row, "cmdDownloadOpen")->isEnabled());
        QVERIFY(DownloadWindow::button(row, "cmdDownloadShowInFolder")->isEnabled());
        QCOMPARE(DownloadWindow::button(row, "cmdDownloadOpen")->accessibleName(), "Open " + savedAs);
        QCOMPARE(w.engine()->runningDownloads(), 0);
        // A download does not navigate: the page stays at Home.
        QVERIFY(w.waitForCaption(QStringLiteral("Home")));
        QCOMPARE(w.components->messageLog.shown, QStringList());
    }

    void aFailedDownloadIsReportedAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        // Disk failures report PathFileAccessError and a cut connection reports TransferFailed.
        QTest::newRow("unwritable directory") << "unwritable"
                                              << "/download/report.bin" << ErrorNumber::PathFileAccessError;
        QTest::newRow("full disk") << "full"
                                   << "/download/report.bin" << ErrorNumber::PathFileAccessError;
        QTest::newRow("lost connection") << "network"
                                         << "/download-cut/report.bin" << ErrorNumber::TransferFailed;
    }

    void aFailedDownloadIsReportedAndLeavesNoFile()
    {
        QFETCH(QString, cause);
        QFETCH(QString, path);
        QFETCH(int, number);
        DownloadWindow w;
        QVERIFY(w.start());
        // Declared after w, so each is destroyed before w: the directory is writable or unmounted
        // again before it is deleted.
        std::optional<UnwritableDirectory> unwritable;
        if (cause == QLatin1String("unwritable")) {
            unwritable.emplace(w.downloads.path());
            if (!unwritable->done())
                QSKIP("this file system cannot make a directory unwritable for root");
        }
        std::optional<FullDirectory> full;
        if (cause == QLatin1String("full")) {
            full.emplace(w.downloads.path());
            if (!full->done())
                QSKIP("a small file system for the downloads needs root");
        }
        w.enter(path);
        // Exactly one message is expected.
        QTRY_COMPARE_WITH_TIMEOUT(w.components->messageLog.shown.size(), 1, LoadTimeoutMs);

        const QString report = w.components->messageLog.shown.first();
        // The report begins with the event name, CRLF, the error number and five spaces.
        QVERIFY2(report.startsWith(QStringLiteral("ctlWebBrowser_FileDownload\r\n%1     ").arg(number)),
            qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("report.bin")), qPrintable(report));
        const QStringList left = entriesOf(w.downloads.path());
        // No partial file may be left behind.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        QCOMPARE(w.rows().size(), 1);
        QVERIFY(DownloadWindow::textOf(w.rows().first(), "lblDownloadState").startsWith("Failed: "));
        QVERIFY(!DownloadWindow::button(w.rows().first(), "cmdDownloadOpen")->isEnabled());
        QCOMPARE(w.engine()->runningDownloads(), 0);
        QVERIFY(w.waitForCaption(QStringLiteral("Home")));
    }

    void aRunningDownloadIsCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("the row's Cancel") << "cancel";
    }

    void aRunningDownloadIsCancelled()
    {
        QFETCH(QString, how);
        DownloadWindow w;
        QVERIFY(w.start());
        // The held download keeps running until it is cancelled, so both ways to stop it can be
        // tried.
        w.enter("/download-held/large.bin");
        QWidget *row = w.waitForRunningRow();
        QVERIFY(row);
        QCOMPARE(w.engine()->runningDownloads(), 1);
        QVERIFY(w.engine()->busy());
        QVERIFY(DownloadWindow::button(row, "cmdDownloadCancel")->isEnabled());

        // The Stop button cancels the running download, just as the row's Cancel does.
        if (how == QLatin1String("stop"))
            w.c().Buttons.item(QStringLiteral("tbrStop"))->trigger();
        else
            DownloadWindow::button(row, "cmdDownloadCancel")->click();

        QTRY_COMPARE_WITH_TIMEOUT(
            DownloadWindow::textOf(row, "lblDownloadState"), QStringLiteral("Cancelled"), LoadTimeoutMs);
        QCOMPARE(w.engine()->runningDownloads(), 0);
        // QTRY, because the partial file may be removed only some time after the state changes.
        QTRY_COMPARE_WITH_TIMEOUT(entriesOf(w.downloads.path()), QStringList(), LoadTimeoutMs);
        QVERIFY(w.waitForCaption(QStringLiteral("Home")));
        QCOMPARE(w.components->messageLog.shown, QStringList());
    }

    void closingWithADownloadRunningAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No: the window stays, the download goes on") << false;
        QTest::newRow("Yes: the download is cancelled") << true;
    }

    void closingWithADownloadRunningAsks()
    {
        QFETCH(bool, answer);
        DownloadWindow w;
        QVERIFY(w.start());
        w.enter("/download-held/large.bin");
        QVERIFY(w.waitForRunningRow());
        // The answer the message log gives when the window asks to close.
        w.components->messageLog.confirmAnswer = answer;
        w.frame->close();

        QCOMPARE(w.components->messageLog.asked,
            QStringList {QStringLiteral("A download is in progress. Cancel it and close?")});
        // On No the window stays and the download goes on; the test then closes with Yes, so that
        // it ends.
        if (!answer) {
            QVERIFY(w.frame->isVisible());
            QCOMPARE(w.engine()->runningDownloads(), 1);
            // Closed with the user's consent at the end.
            w.components->messageLog.confirmAnswer = true;
            w.frame->close();
        }
        QVERIFY(!w.frame->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w.browser(), LoadTimeoutMs);
        // Closing with consent removes the partial file.
        QTRY_COMPARE_WITH_TIMEOUT(entriesOf(w.downloads.path()), QStringList(), LoadTimeoutMs);
    }

    void aPdfDocumentShowsInTheView()
    {
        DownloadWindow w;
        QVERIFY(w.start());
        // Served as application/pdf, the document is expected to show in the view rather than be
        // downloaded.
        w.server.addDocument(QStringLiteral("/doc.pdf"), "application/pdf", minimalPdf());
        QSignalSpy loads(w.engine(), &WebEngine::downloadComplete);
        w.enter("/doc.pdf");
        QVERIFY(loads.wait(LoadTimeoutMs));
        // The view's location becomes the PDF's address, no Downloads window appears, and no file
        // is saved.
        QTRY_COMPARE_WITH_TIMEOUT(
            w.engine()->locationURL(), w.server.url("/doc.pdf").toString(), LoadTimeoutMs);
        QVERIFY(!w.engine()->busy());
        QVERIFY(!w.list());
        QCOMPARE(entriesOf(w.downloads.path()), QStringList());
    }

    void theContextMenuOffersNoSavePage()
    {
        DownloadWindow w;
        QVERIFY(w.start());
        auto *view = qobject_cast<QWebEngineView *>(w.engine()->widget());
        QVERIFY(view && view->focusProxy());
        // The right-click goes to the focus proxy, which takes the view's input.
        QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
        QMenu *menu = nullptr;
        // The context menu is found as the visible QMenu among the top-level widgets.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *shown = qobject_cast<QMenu *>(widget); shown && shown->isVisible())
                        menu = shown;
                }
                return menu != nullptr;
            },
            LoadTimeoutMs));
        QStringList items;
        for (QAction *action : menu->actions()) {
            // Only visible entries that are not separators are kept, with the mnemonic & removed.
            if (action->isVisible() && !action->isSeparator())
                items.append(action->text().remove(QLatin1Char('&')));
        }
        menu->close();
        QVERIFY2(items.contains(QStringLiteral("Reload")), qPrintable(items.join(", ")));
        // No entry may offer to save the page, in any case of letters.
        QVERIFY2(!items.join(QLatin1Char('\n')).contains(QStringLiteral("Save page"), Qt::CaseInsensitive),
            qPrintable(items.join(", ")));
    }

private:
    // A one-page PDF document with a line of text.
    static QByteArray minimalPdf()
    {
        // The content stream draws one line of text in font F1.
        const QByteArray stream = "BT /F1 24 Tf 72 720 Td (A PDF document) Tj ET";
        // Five objects: catalog, page tree, page, contents and font, numbered 1 to 5 in this order
        // to match their references.
        const QList<QByteArray> objects {"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
        QByteArray pdf = "%PDF-1.4\n";
        // The byte offset of each object is recorded for the cross-reference table.
        QList<qsizetype> offsets;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            offsets.append(pdf.size());
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        // Entry 0 is the free head with generation 65535; each object then gets a line with a
        // 10-digit offset.
        pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : offsets)
            pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        // Size counts the free entry too, Root points at object 1, and startxref gives the table's
        // byte offset.
        pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
        return pdf;
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestEngineDownloads)
#include "tst_enginedownloads.moc"
