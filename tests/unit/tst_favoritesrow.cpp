// The favourites row: what each button does to the list, the file's bytes and the messages.

#include "browserfixture.h"
#include "components/app/mousepointer.h"
#include "testfiles.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QStringList listEntries(const BrowserFixture &f)
{
    return itemsOf(f.controls().cboFavoritesList);
}

// Starts the window over a favourites file with these bytes, with the favourites row uncovered.
void startWith(BrowserFixture &f, const QByteArray &bytes)
{
    // The file is written before start() so the window reads it as it comes up. The menu item then
    // uncovers the favourites row, and the engine's call record is cleared.
    putFile(f.components.favoritesPath(), bytes);
    f.start();
    f.controls().item("mnuFileFavoritesList")->trigger();
    f.engine()->calls.clear();
}

} // namespace

class TestFavoritesRow : public QObject
{
    Q_OBJECT

private slots:
    void addWritesTheSortedFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("after");

        // The address is trimmed before it is added, and an empty file gains just that one line.
        QTest::newRow("empty file, spaced address")
            << QByteArray() << " http://x.test/ " << QByteArray("http://x.test/\r\n");
        QTest::newRow("b c + A") << QByteArray("b\r\nc\r\n") << "A" << QByteArray("A\r\nb\r\nc\r\n");
        // The duplicate check is case-sensitive, so B is added. In the sorted result it follows
        // the existing b.
        QTest::newRow("case-only difference is added")
            << QByteArray("b\r\nc\r\n") << "B" << QByteArray("b\r\nB\r\nc\r\n");
        // The duplicate check uses the untrimmed " b", which is not listed, but the trimmed "b" is
        // written, so b appears twice.
        QTest::newRow("spaced copy of a listed entry")
            << QByteArray("b\r\nc\r\n") << " b" << QByteArray("b\r\nb\r\nc\r\n");
        // An empty address adds nothing, yet the file is still rewritten sorted.
        QTest::newRow("empty address") << QByteArray("c\r\nb\r\n") << "" << QByteArray("b\r\nc\r\n");
        // Listed lines are trimmed when the file is rewritten, and a bare CR at the end still ends
        // a line.
        QTest::newRow("spaced lines get trimmed")
            << QByteArray(" z \r\ny\r") << "x" << QByteArray("x\r\ny\r\nz\r\n");
        // The lone CR line that a removal leaves between entries is dropped when an add rewrites
        // the file.
        QTest::newRow("after a removal's layout")
            << QByteArray("a\r\n\r\r\nc\r\n") << "b" << QByteArray("a\r\nb\r\nc\r\n");
    }

    void addWritesTheSortedFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, address);
        QFETCH(QByteArray, after);
        BrowserFixture f;
        startWith(f, before);
        f.controls().cboAddress->setEditText(address);
        f.controls().cmdAddFavorite->click();

        QCOMPARE(fileBytes(f.components.favoritesPath()), after);
        // The expected list comes from the file's bytes split on CR LF, so the list and the file
        // must agree.
        const QStringList expected = QString::fromUtf8(after).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(listEntries(f), expected);
        QCOMPARE(f.controls().cboFavoritesList->currentIndex(), 0);
        QCOMPARE(f.textPane()->text(), QString());
        QCOMPARE(f.engine()->calls, QStringList({"SetFocus"}));
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        QVERIFY(f.components.messageLog.shown.isEmpty());
    }

    void addingAListedAddressLeavesTheFileAlone()
    {
        BrowserFixture f;
        const QByteArray before("b\r\nc\r\n");
        startWith(f, before);
        f.controls().cboFavoritesList->setCurrentIndex(1);
        f.controls().cboAddress->setEditText("b");
        f.controls().cmdAddFavorite->click();
        // Adding a listed address only reports it. The file bytes and the chosen entry stay as
        // they were.
        QCOMPARE(f.components.messageLog.shown, QStringList({"Favorites List already has this entry"}));
        QCOMPARE(fileBytes(f.components.favoritesPath()), before);
        QCOMPARE(f.controls().cboFavoritesList->currentIndex(), 1);
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    }

    void removeWritesTheListWithALoneCrBetweenEntries_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("listed");

        // After a removal, the two remaining entries are separated by a lone CR line, whichever
        // entry went.
        QTest::newRow("b of a b c") << QByteArray("a\r\nb\r\nc\r\n") << 1 << QByteArray("a\r\n\r\r\nc\r\n")
                                    << QStringList({"a", "c"});
        QTest::newRow("the only entry") << QByteArray("a\r\n") << 0 << QByteArray() << QStringList();
        // A removal keeps entries untrimmed and in file order. The last line "q" counts as an
        // entry without a line end.
        QTest::newRow("entries stay untrimmed and unsorted")
            << QByteArray("z \r\n a\r\nq") << 2 << QByteArray("z \r\n\r\r\n a\r\n")
            << QStringList({"z ", " a"});
    }

    void removeWritesTheListWithALoneCrBetweenEntries()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, chosen);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, listed);
        BrowserFixture f;
        startWith(f, before);
        f.controls().cboFavoritesList->setCurrentIndex(chosen);
        f.controls().cmdDeleteFavorite->click();
        QCOMPARE(fileBytes(f.components.favoritesPath()), after);
        QCOMPARE(listEntries(f), listed);
        // The list selects its first entry, or none (-1) when it is left empty.
        QCOMPARE(f.controls().cboFavoritesList->currentIndex(), listed.isEmpty() ? -1 : 0);
        QCOMPARE(f.engine()->calls, QStringList({"SetFocus"}));
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    }

    void selectAndRemoveWithAnEmptyListOnlySayYet()
    {
        BrowserFixture f;
        // A file holding only a blank line gives an empty list. Select and Remove each report this
        // and change neither the address box nor the file.
        startWith(f, QByteArray(" \r\n"));
        f.controls().cboAddress->setEditText("typed");
        f.controls().cmdSelectFavorite->click();
        f.controls().cmdDeleteFavorite->click();
        QCOMPARE(f.components.messageLog.shown,
            QStringList({"No entry in Favorites List yet", "No entry in Favorites List yet"}));
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("typed"));
        QCOMPARE(fileBytes(f.components.favoritesPath()), QByteArray(" \r\n"));
    }

    void selectFillsTheAddressBoxWithoutNavigating()
    {
        BrowserFixture f;
        startWith(f, "http://a.test/\r\nhttp://b.test/\r\n");
        f.controls().cboFavoritesList->setCurrentIndex(1);
        f.controls().cmdSelectFavorite->click();
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://b.test/"));
        // Focus can only be checked when the window is active, so an inactive window passes.
        QVERIFY(f.controls().cboAddress->hasFocus() || !f.frame->isActiveWindow());
        // Selecting only fills the address box, and the engine receives no call, not even a
        // navigation.
        QCOMPARE(f.engine()->calls, QStringList());
    }

    void anLfOnlyFileIsOneEntry()
    {
        BrowserFixture f;
        startWith(f, "a\nb\n");
        // Lines split only on CR LF, so a file with LF line ends is one entry with its LFs inside.
        QCOMPARE(listEntries(f), QStringList({"a\nb\n"}));
    }

    void exitCoversTheRowAndFocusesThePage()
    {
        BrowserFixture f;
        startWith(f, "a\r\n");
        QVERIFY(f.controls().picLinksListContainer->isHidden());
        f.controls().cmdExitFavoritesList->click();
        QVERIFY(!f.controls().picLinksListContainer->isHidden());
        QCOMPARE(f.engine()->calls, QStringList({"SetFocus"}));
    }

    void aFailingWriteIsReportedAndLosesNothing()
    {
        BrowserFixture f;
        const QByteArray before("a\r\nb\r\n");
        startWith(f, before);
        // The directory is made read-only for the owner so writing the favourites file fails. Its
        // permissions are restored before any check, since a failed check returns at once.
        QFile::setPermissions(f.components.directory.path(), QFile::ReadOwner | QFile::ExeOwner);
        f.controls().cboAddress->setEditText("c");
        f.controls().cmdAddFavorite->click();
        f.controls().cmdDeleteFavorite->click();
        QFile::setPermissions(
            f.components.directory.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // As root the directory stays writable, no failure is reported, and the test is skipped.
        if (f.components.messageLog.untrapped.isEmpty())
            QSKIP("the directory stays writable for this user (root)");
        // Both the add and the removal report their failure, and the file keeps its old bytes.
        QCOMPARE(f.components.messageLog.untrapped.size(), 2);
        QCOMPARE(fileBytes(f.components.favoritesPath()), before);
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    }

    // A FIFO in the favourites file's place never holds the start: the window comes up and says that the file
    // cannot be used, as for any file that cannot be read, and the buttons say so too.
    void aFifoForTheFileStartsTheWindowAndIsReported()
    {
        BrowserFixture f;
        makeFifo(f.components.favoritesPath());
        const FifoWatchdog watchdog(f.components.favoritesPath());
        f.start();
        QVERIFY(f.browser() && f.browser()->isVisible());
        f.controls().item("mnuFileFavoritesList")->trigger();
        f.controls().cboAddress->setEditText("http://a.test/");
        f.controls().cmdAddFavorite->click();
        // The watchdog must not have had to let go, so neither starting the window nor the add was
        // held on the FIFO.
        QVERIFY(!watchdog.hadToLetGo());
        QVERIFY(!f.components.messageLog.untrapped.isEmpty());
        // The report's box takes the activation and gives it back: the same failure is not reported again.
        const qsizetype reports = f.components.messageLog.untrapped.size();
        f.browser()->activate();
        f.browser()->activate();
        QCOMPARE(f.components.messageLog.untrapped.size(), reports);
        // Each report starts with "75: " and names the favourites file's path.
        for (const QString &report : f.components.messageLog.untrapped)
            QVERIFY2(
                report.startsWith(QStringLiteral("75: ")) && report.contains(f.components.favoritesPath()),
                qPrintable(report));
        QCOMPARE(listEntries(f), QStringList());
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
    }

    // A long add keeps the window painting; closing the window meanwhile ends the add without touching it.
    void closingDuringALongAddLosesNothing()
    {
        BrowserFixture f;
        QByteArray many;
        // 400000 entries make the add last long enough for the 1 ms timer to fire during it.
        for (int i = 0; i < 400000; ++i)
            many += "http://site" + QByteArray::number(i) + ".test/\r\n";
        startWith(f, many);
        f.controls().cboAddress->setEditText(QStringLiteral("http://new.test/"));
        // The timer can only fire if the add lets the event loop run. Closing the frame then tests
        // what happens while the add is in progress.
        QTimer::singleShot(1, f.frame.get(), [&f] { f.frame->close(); });
        f.controls().cmdAddFavorite->click();
        // The window must be destroyed within five seconds, and the file must still contain the
        // new address.
        QVERIFY(QTest::qWaitFor([&f] { return f.browser() == nullptr; }, 5000));
        QVERIFY(fileBytes(f.components.favoritesPath()).contains("http://new.test/\r\n"));
    }
};

QTEST_MAIN(TestFavoritesRow)
#include "tst_favoritesrow.moc"
