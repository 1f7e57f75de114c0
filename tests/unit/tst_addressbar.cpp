// The address box, the address list of completed navigations, the caption and the busy timer.

#include "browser/icons.h"
#include "browserfixture.h"
#include "components/app/mousepointer.h"
#include "store/recenturls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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

// Drags `data` over the address box and drops it there, as the mouse does; answers whether the box took it.
bool dropOnTheBox(const BrowserFixture &f, const QMimeData &data)
{
    QLineEdit *field = f.controls().cboAddress->lineEdit();
    const QPoint at = field->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &drop);
    return drop.isAccepted();
}

} // namespace

class TestAddressBar : public QObject
{
    Q_OBJECT

private slots:
    void aDroppedLinkReplacesTheTextAndIsVisited_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("navigated");
        QTest::addColumn<QString>("shown");

        const QString page = QStringLiteral("http://dropped.test/a%20b?q=1");
        // A page's link comes as an address list with its address as text too; a file manager gives the list.
        QTest::newRow("link") << QList<QUrl>({QUrl(page)}) << page << page << page;
        QTest::newRow("file") << QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/page.html"))})
                              << QString() << QStringLiteral("file:///tmp/page.html")
                              << QStringLiteral("file:///tmp/page.html");
        QTest::newRow("text that is an address")
            << QList<QUrl>() << QStringLiteral("  https://dropped.test/x\n")
            << QStringLiteral("https://dropped.test/x") << QStringLiteral("https://dropped.test/x");
        QTest::newRow("link with a password")
            << QList<QUrl>({QUrl(QStringLiteral("http://joe:secret@dropped.test/"))}) << QString()
            << QStringLiteral("http://joe:secret@dropped.test/")
            << QStringLiteral("http://joe@dropped.test/");
    }

    void aDroppedLinkReplacesTheTextAndIsVisited()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(QString, navigated);
        QFETCH(QString, shown);
        BrowserFixture f;
        startAtHome(f);
        f.controls().cboAddress->setEditText(QStringLiteral("half typed"));
        QMimeData data;
        data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);

        QVERIFY(dropOnTheBox(f, data));

        QCOMPARE(f.controls().cboAddress->currentText(), shown);
        QCOMPARE(f.engine()->calls.value(0), QStringLiteral("Navigate ") + navigated);
        QCOMPARE(f.components.messageLog.untrapped, QStringList());
    }

    void droppedWordsAndScriptsGoIntoTheText_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inserted");

        QTest::newRow("words") << QList<QUrl>() << QStringLiteral(" and dogs") << QStringLiteral(" and dogs");
        QTest::newRow("an address among words")
            << QList<QUrl>() << QStringLiteral("see http://a.test/") << QStringLiteral("see http://a.test/");
        const QString script = QStringLiteral("javascript:alert(1)");
        QTest::newRow("script link") << QList<QUrl>({QUrl(script)}) << script << script;
    }

    void droppedWordsAndScriptsGoIntoTheText()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(QString, inserted);
        BrowserFixture f;
        startAtHome(f);
        f.controls().cboAddress->setEditText(QStringLiteral("cats"));
        QMimeData data;
        data.setUrls(urls);
        data.setText(text);

        QVERIFY(dropOnTheBox(f, data));

        QVERIFY2(f.controls().cboAddress->currentText().contains(inserted),
            qPrintable(f.controls().cboAddress->currentText()));
        QVERIFY(f.controls().cboAddress->currentText().contains(QStringLiteral("cats")));
        QCOMPARE(f.engine()->calls, QStringList());
    }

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
        QVERIFY(c.menu("mnuGo")->menuAction()->isEnabled());
    }

    // The engine is given what was typed; the box, its list, the caption and the stored history never show
    // the password.
    void aPasswordInTheAddressIsNeverShownNorRecorded()
    {
        BrowserFixture f;
        startAtHome(f);
        f.engine()->complete("http://first.test/", "First");
        f.engine()->complete("http://first.test/", "First");
        f.engine()->calls.clear();

        typeAndEnter(f, "http://joe:secret@site.test/");
        QCOMPARE(f.engine()->calls.first(), QStringLiteral("Navigate http://joe:secret@site.test/"));
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://joe@site.test/"));
        QCOMPARE(recorded(f, 1), QStringLiteral("http://joe@site.test/"));

        // A page without a title is named by its address, as the engine reports it.
        f.engine()->complete("http://joe:secret@site.test/", "http://joe:secret@site.test/");
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://joe@site.test/"));
        QCOMPARE(addressList(f).first(), QStringLiteral("http://joe@site.test/"));
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("http://joe@site.test/"));
        f.browser()->WriteRecentURLs(QStringLiteral("https://ann:hidden@other.test/x"));
        QCOMPARE(recorded(f, 1), QStringLiteral("https://ann@other.test/x"));
        QVERIFY(!itemsOf(f.controls().cboAddress).join(' ').contains("secret"));
    }

    void theIconBesideTheBoxSaysHowThePageCame_data()
    {
        QTest::addColumn<WebEngine::ConnectionSecurity>("security");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("name");
        using Security = WebEngine::ConnectionSecurity;
        QTest::newRow("verified") << Security::Verified << "connVerified"
                                  << "Verified connection";
        QTest::newRow("let past") << Security::UserAccepted << "connLetPast"
                                  << "Unverified certificate, let past by you";
        QTest::newRow("plain HTTP") << Security::Plain << "connPlain"
                                    << "Not encrypted: plain HTTP";
        QTest::newRow("other") << Security::None << ""
                               << "";
    }

    void theIconBesideTheBoxSaysHowThePageCame()
    {
        QFETCH(WebEngine::ConnectionSecurity, security);
        QFETCH(QString, picture);
        QFETCH(QString, name);
        BrowserFixture f;
        f.start();
        auto *icon = f.browser()->findChild<QLabel *>(QStringLiteral("imgConnectionSecurity"));
        QVERIFY(icon);
        // Another state first, so that each row shows a change.
        f.engine()->security = security == WebEngine::ConnectionSecurity::Plain
            ? WebEngine::ConnectionSecurity::Verified
            : WebEngine::ConnectionSecurity::Plain;
        f.engine()->complete("http://before.test/", "Before");
        QVERIFY(!icon->pixmap().isNull());

        f.engine()->security = security;
        // The load's end alone (a download, a stopped load) updates it too.
        emit f.engine()->downloadComplete();
        QCOMPARE(icon->accessibleName(), name);
        QVERIFY(icon->isVisibleTo(f.browser()));
        if (picture.isEmpty()) {
            QVERIFY(icon->pixmap().isNull());
            QVERIFY(icon->toolTip().isEmpty());
        } else {
            QCOMPARE(icon->pixmap().toImage(), Icons::forKey(picture).pixmap(icon->size()).toImage());
            QVERIFY(!icon->toolTip().isEmpty());
        }
    }
};

QTEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
