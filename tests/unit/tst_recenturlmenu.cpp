// The recent addresses at the end of the File menu.

#include "browserfixture.h"
#include "store/recenturls.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

namespace {

void store(FakeComponentFactory &components, int position, const QString &value)
{
    components.store.setValue(
        RecentUrls::application(), RecentUrls::section(), RecentUrls::key(position), value);
}

QStringList visibleCaptions(const BrowserFixture &f)
{
    QStringList captions;
    for (QAction *item : f.controls().mnuURLHistory) {
        if (item->isVisible())
            captions.append(item->text());
    }
    return captions;
}

} // namespace

class TestRecentUrlMenu : public QObject
{
    Q_OBJECT

private slots:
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
        f.components.store.failing = true;
        f.start();
        QCOMPARE(visibleCaptions(f), QStringList());
        QVERIFY(f.components.messageLog.untrapped.isEmpty());
        QCOMPARE(f.engine()->calls, QStringList({"GoHome"}));
    }

    void choosingAnItemFillsTheAddressBoxWithoutNavigating()
    {
        BrowserFixture f;
        store(f.components, 1, " spaced & marked ");
        store(f.components, 2, "http://two.test/");
        f.start();
        f.engine()->calls.clear();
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
        f.browser()->history().readRecentURLs();
        QCOMPARE(visibleCaptions(f), QStringList({"http://new.test/", "http://old.test/"}));
        // Blank addresses change nothing.
        f.browser()->WriteRecentURLs("   ");
        f.browser()->history().readRecentURLs();
        QCOMPARE(visibleCaptions(f), QStringList({"http://new.test/", "http://old.test/"}));
    }
};

QTEST_MAIN(TestRecentUrlMenu)
#include "tst_recenturlmenu.moc"
