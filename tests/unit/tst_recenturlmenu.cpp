// The recent addresses at the end of the File menu.

#include "browserfixture.h"
#include "gatedstore.h"
#include "store/queuedsettingsstore.h"
#include "store/recenturls.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

namespace {

// Writes the address under the recent-URL key for a 1-based position in the fake store; the tests
// call it before f.start() so the window finds the value when it first reads the history.
void store(FakeComponentFactory &components, int position, const QString &value)
{
    components.store.setValue(
        RecentUrls::application(), RecentUrls::section(), RecentUrls::key(position), value);
}

// Collects the captions of the visible history items in menu order; hidden items are skipped, so
// an empty list means the menu shows no recent address at all.
QStringList visibleCaptions(const BrowserFixture &f)
{
    QStringList captions;
    for (QAction *item : f.controls().mnuURLHistory) {
        if (item->isVisible())
            captions.append(item->text());
    }
    return captions;
}

// The File menu's history, as the window drives it after recording an address.
RecentUrlMenu &history(const BrowserFixture &f)
{
    // Found by object name; qFatal ends the whole run instead of failing one test, because a
    // reference must be returned and there is nothing to return when it is missing.
    auto *history = f.browser()->findChild<RecentUrlMenu *>(QStringLiteral("URLHistory"));
    if (!history)
        qFatal("The File menu has no URLHistory");
    return *history;
}

} // namespace

class TestRecentUrlMenu : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives how many positions are filled and how many items must show; with 13 filled
    // only positions 1 to 10 appear.
    void theItemsShowTheStoredAddressesInCreationOrder_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("more than ten, written by something else") << 13 << 10;
    }

    void theItemsShowTheStoredAddressesInCreationOrder()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        BrowserFixture f;
        for (int position = 1; position <= stored; ++position)
            store(f.components, position, QStringLiteral("http://%1.test/").arg(position));
        f.start();
        QStringList expected;
        for (int position = 1; position <= shown; ++position)
            expected.append(QStringLiteral("http://%1.test/").arg(position));
        QCOMPARE(visibleCaptions(f), expected);
    }

    // An empty position 1 hides every item, even though position 2 after it holds an address.
    void anEmptyNewestPositionShowsNothing()
    {
        BrowserFixture f;
        store(f.components, 1, "");
        store(f.components, 2, "http://two.test/");
        f.start();
        QCOMPARE(visibleCaptions(f), QStringList());
    }

    void aFailingStoreLeavesTheItemsSilently()
    {
        BrowserFixture f;
        store(f.components, 1, "http://one.test/");
        // Set after the value was written, so the address is in the store and only the reads at
        // startup fail.
        f.components.store.failing = true;
        f.start();
        QCOMPARE(visibleCaptions(f), QStringList());
        // The failure is swallowed: nothing reaches the untrapped log, and the engine still gets
        // only its GoHome, so startup goes on as usual.
        QVERIFY(f.components.messageLog.untrapped.isEmpty());
        QCOMPARE(f.engine()->calls, QStringList({"GoHome"}));
    }

    void choosingAnItemFillsTheAddressBoxWithoutNavigating()
    {
        BrowserFixture f;
        store(f.components, 1, " spaced & marked ");
        store(f.components, 2, "http://two.test/");
        f.start();
        // Drops the calls from startup, so the compare at the end sees only what the two triggers
        // caused.
        f.engine()->calls.clear();
        // Index 1 shows position 2; the address reaches the box as stored, its blanks and
        // ampersand kept.
        f.controls().mnuURLHistory[1]->trigger();
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://two.test/"));
        f.controls().mnuURLHistory[0]->trigger();
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral(" spaced & marked "));
        QCOMPARE(f.engine()->calls, QStringList());
    }

    void aRecordedAddressRefreshesTheItems()
    {
        BrowserFixture f;
        store(f.components, 1, "http://old.test/");
        f.start();
        f.browser()->WriteRecentURLs("http://new.test/");
        // The write alone doesn't touch the items; readRecentURLs refills them, with the new
        // address at position 1 ahead of the old one.
        history(f).readRecentURLs();
        QCOMPARE(visibleCaptions(f), QStringList({"http://new.test/", "http://old.test/"}));
        // Blank addresses change nothing.
        f.browser()->WriteRecentURLs("   ");
        history(f).readRecentURLs();
        QCOMPARE(visibleCaptions(f), QStringList({"http://new.test/", "http://old.test/"}));
    }

    // Over the program's store, a recording never waits for the store beneath, and the items show it at once;
    // one that the store beneath refuses later is reported as any failure of the store, and the items show
    // again what it holds.
    void recordingNeverWaitsForTheStore()
    {
        // The reference is taken before the move, because gated is empty afterwards.
        auto gated = std::make_unique<GatedStore>();
        GatedStore &beneath = *gated;
        beneath.setValue(
            RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1), "http://old.test/");
        QueuedSettingsStore queued(std::move(gated));
        // Declared after queued, so f is destroyed first and the window never outlives the store
        // it points at.
        BrowserFixture f;
        f.components.storeInUse = &queued;
        f.start();
        QCOMPARE(visibleCaptions(f), QStringList({"http://old.test/"}));

        f.browser()->WriteRecentURLs("http://new.test/");
        history(f).readRecentURLs();
        QCOMPARE(visibleCaptions(f), QStringList({"http://new.test/", "http://old.test/"}));
        // The gate is still shut, so nothing has reached the store beneath, yet the items already
        // show the new address.
        QCOMPARE(beneath.stored(), 0);
        QVERIFY(f.components.messageLog.untrapped.isEmpty());

        beneath.setFailing(true);
        beneath.open();
        // Opening the gate lets the queued write go through and be refused; the report arrives
        // later through the event loop, so QTRY polls for it.
        QTRY_COMPARE(f.components.messageLog.untrapped.size(), 1);
        QVERIFY2(f.components.messageLog.untrapped.first().startsWith(QStringLiteral("75: ")),
            qPrintable(f.components.messageLog.untrapped.first()));
        // After the refusal the first item is the old address again, as the store beneath still
        // holds only that.
        QCOMPARE(f.controls().mnuURLHistory[0]->text(), QStringLiteral("http://old.test/"));
        QVERIFY(!beneath.waitedInVain());
    }

    // The window closes while its recording still waits for the store beneath: the recording is stored all
    // the same, and a failure then has nobody to show it to and harms nothing.
    void closingWhileARecordingWaitsLosesNothing_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("stored") << false;
        QTest::newRow("refused") << true;
    }
    void closingWhileARecordingWaitsLosesNothing()
    {
        QFETCH(bool, failing);
        auto gated = std::make_unique<GatedStore>();
        GatedStore &beneath = *gated;
        QueuedSettingsStore queued(std::move(gated));
        BrowserFixture f;
        f.components.storeInUse = &queued;
        f.start();
        f.browser()->WriteRecentURLs("http://new.test/");
        f.frame->close();
        // The window's deletion can come after close returns, so QTRY waits until the pointer is
        // null.
        QTRY_VERIFY(f.browser() == nullptr);
        beneath.setFailing(failing);
        beneath.open();
        // Blocks until queued has handed its write to the store beneath, which the gate allows
        // only after open.
        queued.waitUntilStored();
        // The store beneath started empty, so a refused write leaves key 1 reading as an empty
        // QString.
        QCOMPARE(beneath.value(RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1)),
            failing ? QString() : QStringLiteral("http://new.test/"));
        // Even a refusal adds no untrapped message, since the window that would report it is gone.
        QVERIFY(f.components.messageLog.untrapped.isEmpty());
    }
};

QTEST_MAIN(TestRecentUrlMenu)
#include "tst_recenturlmenu.moc"
