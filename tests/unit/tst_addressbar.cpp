// The address box, the address list of completed navigations, the caption and the busy timer.

#include "browserfixture.h"
#include "components/mousepointer.h"
#include "store/recenturls.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

namespace {

QStringList addressList(const BrowserFixture &f)
{
    return itemsOf(f.controls().cboAddress);
}

void typeAndEnter(const BrowserFixture &f, const QString &text)
{
    f.controls().cboAddress->setEditText(text);
    // Keys reach the box itself, which hands them to its edit field.
    QTest::keyClick(f.controls().cboAddress, Qt::Key_Return);
}

QString recorded(BrowserFixture &f, int position)
{
    return f.components.store.value(
        RecentUrls::application(), RecentUrls::section(), RecentUrls::key(position));
}

// Starts the window and completes the home page, so the next entry finds the flag as the home page left it.
void startAtHome(BrowserFixture &f)
{
    f.start();
    f.engine()->complete("qrc:/home/index.html", "Home");
    f.engine()->calls.clear();
}

} // namespace

class TestAddressBar : public QObject
{
    Q_OBJECT

private slots:
    void enterNavigatesToTheTypedTextUnchanged()
    {
        BrowserFixture f;
        startAtHome(f);
        f.controls().cboLinksList->addItem("http://link.test/");
        f.controls().timer1->stop();
        typeAndEnter(f, "  example.test/a b ");
        QCOMPARE(f.engine()->calls.first(), QStringLiteral("Navigate   example.test/a b "));
        QCOMPARE(f.controls().cboLinksList->count(), 0);
        QVERIFY(f.controls().timer1->isActive());
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        // Enter never adds the typed text to the list; only completions do.
        QCOMPARE(addressList(f), QStringList({"qrc:/home/index.html"}));
    }

    void completionsKeepTheListUniqueAndMostRecentFirst()
    {
        BrowserFixture f;
        f.start();
        FakeWebEngine *engine = f.engine();
        engine->complete("http://a.test/", "A");
        QVERIFY(f.browser()->state().mbLastURLWasNew);
        engine->complete("http://b.test/", "B");
        engine->complete("http://A.test/", "A upper");
        QCOMPARE(addressList(f), QStringList({"http://A.test/", "http://b.test/", "http://a.test/"}));
        engine->complete("http://a.test/", "A again");
        QVERIFY(!f.browser()->state().mbLastURLWasNew);
        QCOMPARE(addressList(f), QStringList({"http://a.test/", "http://A.test/", "http://b.test/"}));
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://a.test/"));
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("A again"));
        QVERIFY(!f.browser()->state().mbSuppressAddressClick);
    }

    void aPageWithFramesIsListedOnceAndItsNestedClicksDoNotNavigate()
    {
        BrowserFixture f;
        f.start();
        f.engine()->calls.clear();
        f.engine()->complete("http://frames.test/", "Frames", 2);
        QCOMPARE(addressList(f), QStringList({"http://frames.test/"}));
        QVERIFY(!f.browser()->state().mbLastURLWasNew);
        QVERIFY(!f.browser()->state().mbSuppressAddressClick);
        QCOMPARE(f.engine()->calls, QStringList());
    }

    void pickingAnEntryFromTheListNavigatesToIt()
    {
        BrowserFixture f;
        f.start();
        f.engine()->complete("http://a.test/", "A");
        f.engine()->complete("http://b.test/", "B");
        f.engine()->calls.clear();
        QComboBox *box = f.controls().cboAddress;
        box->setCurrentIndex(1);
        emit box->activated(1);
        QCOMPARE(f.engine()->calls.first(), QStringLiteral("Navigate http://a.test/"));
    }

    void anEntryIsRecordedOnlyWhenThePreviousAddressWasAlreadyListed()
    {
        BrowserFixture f;
        startAtHome(f);
        // The home page was new to the empty list: the first entry is not recorded and the focus stays.
        typeAndEnter(f, "http://first.test/");
        QCOMPARE(recorded(f, 1), QString());
        QVERIFY(!f.engine()->calls.contains("SetFocus"));

        f.engine()->complete("http://first.test/", "First");
        f.engine()->complete("http://first.test/", "First");
        typeAndEnter(f, "http://second.test/");
        QCOMPARE(recorded(f, 1), QStringLiteral("http://second.test/"));
        QVERIFY(f.controls().mnuURLHistory[0]->isVisible());
        QCOMPARE(f.controls().mnuURLHistory[0]->text(), QStringLiteral("http://second.test/"));
        QCOMPARE(f.engine()->calls.last(), QStringLiteral("SetFocus"));
    }

    void enterOnAnEmptyBoxDoesNotCallTheEngine()
    {
        BrowserFixture f;
        f.start();
        f.engine()->complete("http://a.test/", "A");
        f.engine()->complete("http://a.test/", "A");
        f.engine()->calls.clear();
        f.controls().cboLinksList->addItem("x");
        typeAndEnter(f, "");
        QCOMPARE(f.controls().cboLinksList->count(), 0);
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        // The flag was false: the empty text goes to the history, which ignores it, and the focus moves.
        QCOMPARE(f.engine()->calls, QStringList({"SetFocus"}));
        QCOMPARE(recorded(f, 1), QString());
    }

    void aRefusedAddressIsReportedAndThePointerReturns()
    {
        BrowserFixture f;
        startAtHome(f);
        f.engine()->failingCall = "Navigate";
        typeAndEnter(f, "::::");
        QCOMPARE(f.components.messageLog.untrapped.size(), 1);
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("Home"));
    }

    void theBusyTimerFollowsTheEngine()
    {
        BrowserFixture f;
        f.start();
        const WindowControls c = f.controls();
        f.engine()->name = "Loaded";
        f.engine()->isBusy = true;
        QTRY_COMPARE(f.browser()->windowTitle(), QStringLiteral("Processing..."));
        QCOMPARE(c.tbrProgress->value(), 90);
        f.engine()->isBusy = false;
        QTRY_COMPARE(f.browser()->windowTitle(), QStringLiteral("Loaded"));
        QCOMPARE(c.tbrProgress->value(), 0);
        QVERIFY(c.timer1->isActive());
    }

    void downloadCompleteSetsTheCaption()
    {
        BrowserFixture f;
        f.start();
        f.controls().timer1->stop();
        f.engine()->name = "Done";
        emit f.engine()->downloadComplete();
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("Done"));
    }

    void navigatingFromTextViewReturnsToBrowserView()
    {
        BrowserFixture f;
        startAtHome(f);
        const WindowControls c = f.controls();
        f.showTextView(QStringLiteral("source"));
        typeAndEnter(f, "http://a.test/");
        QVERIFY(!c.ctlWebBrowser->widget()->isHidden());
        QVERIFY(c.Text1->widget()->isHidden());
        QCOMPARE(c.Text1->text(), QString());
        QVERIFY(c.mnuGo->menuAction()->isEnabled());
    }
};

QTEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
