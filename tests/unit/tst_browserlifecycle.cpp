// The frame and browser window's life: load, activation, close, reopening and the two ways the program ends.

#include "browserfixture.h"
#include "components/app/mousepointer.h"
#include "testfiles.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QStringList menuBarTitles(const FrameWindow &frame)
{
    QStringList titles;
    for (QAction *action : frame.menuBar()->actions())
        titles.append(action->text());
    return titles;
}

QStringList listEntries(const QComboBox *list)
{
    return itemsOf(list);
}

} // namespace

class TestBrowserLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void loadCreatesAnEmptyFavoritesFile()
    {
        BrowserFixture f;
        f.start();
        QVERIFY(QFile::exists(f.components.favoritesPath()));
        QCOMPARE(QFileInfo(f.components.favoritesPath()).size(), 0);
        QCOMPARE(f.controls().cboFavoritesList->count(), 0);
    }

    void loadLeavesAnExistingFavoritesFileUntouched()
    {
        BrowserFixture f;
        const QByteArray bytes("b \r\na\rc\n\r\n");
        putFile(f.components.favoritesPath(), bytes);
        f.start();
        QCOMPARE(fileBytes(f.components.favoritesPath()), bytes);
        QCOMPARE(listEntries(f.controls().cboFavoritesList), QStringList({"b ", "a", "c\n"}));
        QCOMPARE(f.controls().cboFavoritesList->currentIndex(), 0);
    }

    void stateAfterLoad()
    {
        BrowserFixture f;
        f.start();
        const WindowControls c = f.controls();
        QVERIFY(f.frame->frameToolBar()->isHidden());
        QVERIFY(c.Text1->widget()->isHidden());
        QVERIFY(!c.ctlWebBrowser->widget()->isHidden());
        QVERIFY(!c.picLinksListContainer->isHidden());
        QVERIFY(c.item("mnuOptionsToolbar")->isChecked());
        QVERIFY(c.timer1->isActive());
        QCOMPARE(c.timer1->interval(), 500);
        QCOMPARE(c.tbrProgress->value(), 90);
        QCOMPARE(f.engine()->calls, QStringList({"GoHome"}));
        QCOMPARE(f.browser()->windowTitle(), QStringLiteral("Tarnwick Web Browser 1.00"));
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        QVERIFY(f.frame->mdiArea()->activeSubWindow()->isMaximized());
        QCOMPARE(
            menuBarTitles(*f.frame), QStringList({"&Go", "&File", "&Options", "&Copy", "&Mail", "&Links"}));
        for (QAction *item : c.mnuURLHistory)
            QVERIFY(!item->isVisible());
    }

    void everyControlHasAnAccessibleName()
    {
        BrowserFixture f;
        f.start();
        const WindowControls c = f.controls();
        QCOMPARE(c.cboAddress->accessibleName(), QStringLiteral("Address"));
        QCOMPARE(c.cboLinksList->accessibleName(), QStringLiteral("Links"));
        QCOMPARE(c.cboFavoritesList->accessibleName(), QStringLiteral("Favourites"));
        int keyed = 0;
        for (QAction *action : c.WebToolbar->actions()) {
            if (action->isSeparator())
                continue;
            if (action->property("Key").isNull())
                continue;
            ++keyed;
            auto *button = qobject_cast<QToolButton *>(c.WebToolbar->widgetForAction(action));
            QVERIFY(button);
            QVERIFY(!button->icon().isNull());
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(accessible->text(QAccessible::Name), action->toolTip());
        }
        QCOMPARE(keyed, 18);
        QCOMPARE(c.WebToolbar->actions().size(), 23);
        for (QToolButton *button : {c.cmdSelectFavorite, c.cmdAddFavorite, c.cmdDeleteFavorite,
                 c.cmdExitFavoritesList, c.picAnimation})
            QCOMPARE(button->accessibleName(), button->toolTip());
    }

    void goExitRunsTheCloseSequenceAndKeepsTheFrame()
    {
        BrowserFixture f;
        f.start();
        QPointer<FakeInetTransfer> inet = f.components.inet;
        f.components.pointer.set(MousePointer::Hourglass);
        f.controls().item("mnuGoExit")->trigger();
        QCOMPARE(inet->cancelCount, 1);
        QCOMPARE(f.components.pointer.value(), MousePointer::Default);
        QVERIFY(!f.frame->frameToolBar()->isHidden());
        QTRY_VERIFY(!f.browser());
        QVERIFY(f.frame->isVisible());
        QVERIFY(!f.programEnded);
        QCOMPARE(menuBarTitles(*f.frame), QStringList({"&File"}));
    }

    void reopeningRunsTheLoadSequenceAgain()
    {
        BrowserFixture f;
        f.start();
        f.engine()->complete("http://a.test/", "A");
        QVERIFY(f.browser()->state().mbLastURLWasNew);
        f.controls().item("mnuGoExit")->trigger();
        QTRY_VERIFY(!f.browser());

        QAction *open = f.frame->frameToolBar()->actions().first();
        open->trigger();
        QVERIFY(f.browser());
        QCOMPARE(f.controls().cboAddress->count(), 0);
        QVERIFY(f.frame->frameToolBar()->isHidden());
        QCOMPARE(f.engine()->calls, QStringList({"GoHome"}));
        // Closing does not reset the window's variables.
        QVERIFY(f.browser()->state().mbLastURLWasNew);

        // Showing it again while it is open only activates it.
        BrowserWindow *open1 = f.browser();
        f.frame->findChild<QAction *>("mnuFileWebBrowser")->trigger();
        QCOMPARE(f.browser(), open1);
    }

    void closingTheFrameRunsTheCloseSequenceOnce()
    {
        BrowserFixture f;
        f.start();
        QPointer<FakeInetTransfer> inet = f.components.inet;
        int cancels = 0;
        f.frame->close();
        if (inet)
            cancels = inet->cancelCount;
        QCOMPARE(cancels, 1);
        QVERIFY(!f.frame->frameToolBar()->isHidden());
    }

    void closingAsksAboutDownloadsAndThenThePage_data()
    {
        QTest::addColumn<int>("downloads");
        QTest::addColumn<bool>("answer"); // Yes: cancel them and close
        QTest::addColumn<bool>("pageLetsClose"); // the user leaves a page that asks before it is left
        QTest::addColumn<bool>("throughGoExit"); // else the frame is closed (title bar, Ctrl+Q)
        QTest::addColumn<QString>("question"); // empty: none is asked
        const QString one = QStringLiteral("A download is in progress. Cancel it and close?");
        const QString two = QStringLiteral("2 downloads are in progress. Cancel them and close?");
        QTest::newRow("none running") << 0 << false << true << false << QString();
        QTest::newRow("one, kept open") << 1 << false << true << false << one;
        QTest::newRow("two, cancelled") << 2 << true << true << false << two;
        QTest::newRow("one, kept open, Go > Exit") << 1 << false << true << true << one;
        QTest::newRow("one, cancelled, Go > Exit") << 1 << true << true << true << one;
        QTest::newRow("the user stays on the page") << 0 << false << false << false << QString();
        QTest::newRow("the user stays on the page, Go > Exit") << 0 << false << false << true << QString();
        QTest::newRow("one, Yes, but the user stays on the page") << 1 << true << false << false << one;
    }

    void closingAsksAboutDownloadsAndThenThePage()
    {
        QFETCH(int, downloads);
        QFETCH(bool, answer);
        QFETCH(bool, pageLetsClose);
        QFETCH(bool, throughGoExit);
        QFETCH(QString, question);
        BrowserFixture f;
        f.start();
        f.engine()->downloads = downloads;
        f.engine()->pageLetsClose = pageLetsClose;
        f.components.messageLog.confirmAnswer = answer;
        QPointer<FakeInetTransfer> inet = f.components.inet;
        QPointer<FakeWebEngine> engine = f.engine();
        engine->calls.clear();
        if (throughGoExit)
            f.controls().item("mnuGoExit")->trigger();
        else
            f.frame->close();

        QCOMPARE(f.components.messageLog.asked, question.isEmpty() ? QStringList() : QStringList {question});
        // The page is asked once the downloads may go; they are cancelled once the page may go too.
        const bool pageAsked = question.isEmpty() || answer;
        QVERIFY(engine);
        QCOMPARE(engine->calls.contains(QStringLiteral("PageAgreesToClose")), pageAsked);
        const bool closes = pageAsked && pageLetsClose;
        QCOMPARE(engine->calls.contains(QStringLiteral("CancelDownloads")), closes && !question.isEmpty());
        if (closes) {
            QTRY_VERIFY(!f.browser());
            QCOMPARE(f.frame->isVisible(), throughGoExit);
        } else {
            QCOMPARE(inet->cancelCount, 0);
            QVERIFY(f.browser()->isVisible());
            QVERIFY(f.frame->isVisible());
            // The window still works: the next close asks again.
            engine->calls.clear();
            f.frame->close();
            QCOMPARE(f.components.messageLog.asked.size(), question.isEmpty() ? 0 : 2);
            QCOMPARE(engine->calls.contains(QStringLiteral("PageAgreesToClose")), pageAsked);
        }
    }

    void frameExitSkipsEveryCloseStep()
    {
        BrowserFixture f;
        f.start();
        f.components.pointer.set(MousePointer::Hourglass);
        f.frame->exitProgram();
        QVERIFY(f.programEnded);
        QCOMPARE(f.components.inet->cancelCount, 0);
        QVERIFY(f.frame->frameToolBar()->isHidden());
        QCOMPARE(f.components.pointer.value(), MousePointer::Hourglass);
        f.components.pointer.set(MousePointer::Default);
    }

    void activationReloadsTheFavorites()
    {
        BrowserFixture f;
        f.start();
        QCOMPARE(f.controls().cboFavoritesList->count(), 0);
        putFile(f.components.favoritesPath(), "x\r\ny\r\n");

        // Another document window takes the focus, then the browser window is active again.
        QMdiSubWindow *other = f.frame->mdiArea()->addSubWindow(new QWidget);
        other->show();
        f.frame->mdiArea()->setActiveSubWindow(other);
        f.frame->mdiArea()->setActiveSubWindow(f.frame->mdiArea()->subWindowList().first());
        QCOMPARE(listEntries(f.controls().cboFavoritesList), QStringList({"x", "y"}));
    }

    void missingFavoritesFileAtActivationIsReportedAndTheWindowKeepsWorking()
    {
        BrowserFixture f;
        f.start();
        putFile(f.components.favoritesPath(), "x\r\n");
        QMdiSubWindow *other = f.frame->mdiArea()->addSubWindow(new QWidget);
        other->show();
        f.frame->mdiArea()->setActiveSubWindow(other);
        QFile::remove(f.components.favoritesPath());
        f.frame->mdiArea()->setActiveSubWindow(f.frame->mdiArea()->subWindowList().first());
        QCOMPARE(f.controls().cboFavoritesList->count(), 0);
        QCOMPARE(f.components.messageLog.untrapped.size(), 1);
        QVERIFY(f.components.messageLog.untrapped.first().startsWith("53: "));
    }

    void switchingBackFromAnotherProgramReloadsTheFavorites()
    {
        BrowserFixture f;
        f.start();
        putFile(f.components.favoritesPath(), "x\r\n");
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        f.frame->activateWindow();
        QTRY_VERIFY(f.frame->isActiveWindow());
        QTRY_COMPARE(listEntries(f.controls().cboFavoritesList), QStringList({"x"}));

        f.controls().item("mnuGoBack")->trigger();
        QVERIFY(f.engine()->calls.contains("GoBack"));
    }
};

QTEST_MAIN(TestBrowserLifecycle)
#include "tst_browserlifecycle.moc"
