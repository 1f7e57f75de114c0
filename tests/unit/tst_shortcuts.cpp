// The keys of every desktop browser, the find row and the names assistive technology reads, in the real
// window around fake components.

#include "browserfixture.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Waits until the frame is active so key clicks reach the focused widget, then clears the calls
// startup made and gives the page the focus, the state every key test below starts from.
void startActive(BrowserFixture &f)
{
    f.start();
    f.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
    // Without this the GoHome from startup would sit in front of each expected call.
    f.engine()->calls.clear();
    f.engine()->widget()->setFocus();
}

// Moves the focus to the text pane so the keys sent next reach it and not the page.
void showTextView(BrowserFixture &f, const QString &text)
{
    f.showTextView(text);
    f.textPane()->widget()->setFocus();
}

// These lookups go by object name and return null when the name is missing; the tests dereference
// the result directly.
QLabel *findCount(const BrowserFixture &f)
{
    return f.browser()->findChild<QLabel *>(QStringLiteral("lblFindCount"));
}

QLineEdit *findField(const BrowserFixture &f)
{
    return f.browser()->findChild<QLineEdit *>(QStringLiteral("txtFind"));
}

QWidget *findRow(const BrowserFixture &f)
{
    return f.browser()->findChild<QWidget *>(QStringLiteral("findRow"));
}

// Counts the presses of one key that reach the object it filters.
class KeyPressCounter : public QObject
{
public:
    // The count is held by reference, so the int it refers to must outlive the filter; the tests
    // keep both on the stack in the same scope.
    KeyPressCounter(int key, int &count) : m_key(key), m_count(count) { }

protected:
    // Only observes: it counts presses of its one key and returns what the base filter returns, so
    // the event still goes on to the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_key;
    int &m_count;
};

} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the key, whether the engine reports itself busy, the one engine call expected, and
    // whether timer1 runs afterwards.
    void navigationKeysPressTheToolbarButtons_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("timerOn");
        QTest::newRow("Alt+Left: Back")
            << QKeyCombination(Qt::ALT, Qt::Key_Left) << false << "GoBack" << true;
        QTest::newRow("Alt+Right: Forward")
            << QKeyCombination(Qt::ALT, Qt::Key_Right) << false << "GoForward" << true;
        QTest::newRow("F5: Refresh") << QKeyCombination(Qt::Key_F5) << false << "Refresh" << true;
        QTest::newRow("Ctrl+R: Refresh")
            << QKeyCombination(Qt::CTRL, Qt::Key_R) << false << "Refresh" << true;
        QTest::newRow("Alt+Home: Home")
            << QKeyCombination(Qt::ALT, Qt::Key_Home) << false << "GoHome" << true;
        // Stop is the one command that stops the busy timer.
        QTest::newRow("Esc while loading: Stop")
            << QKeyCombination(Qt::Key_Escape) << true << "Stop" << false;
    }

    void navigationKeysPressTheToolbarButtons()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(bool, busy);
        QFETCH(QString, call);
        QFETCH(bool, timerOn);
        BrowserFixture f;
        startActive(f);
        // Set after startActive, so startup runs with an idle engine and only the key sees the
        // busy state.
        f.engine()->isBusy = busy;
        // Sent to the page widget, so each shortcut must work while the page has the focus.
        QTest::keyClick(f.engine()->widget(), key.key(), key.keyboardModifiers());
        QCOMPARE(f.engine()->calls, QStringList {call});
        // Through the dispatcher, as a click on the button.
        QCOMPARE(f.controls().timer1->isActive(), timerOn);
    }

    // With the text view shown the navigation keys go nowhere: neither Alt+Left nor F5 reaches the
    // engine.
    void navigationKeysDoNothingInTextView()
    {
        BrowserFixture f;
        startActive(f);
        showTextView(f, QStringLiteral("source"));
        QTest::keyClick(f.textPane()->widget(), Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(f.textPane()->widget(), Qt::Key_F5);
        QCOMPARE(f.engine()->calls, QStringList());
    }

    void addressKeysSelectTheAddressForTyping_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Ctrl+L") << QKeyCombination(Qt::CTRL, Qt::Key_L);
        QTest::newRow("Alt+D") << QKeyCombination(Qt::ALT, Qt::Key_D);
        QTest::newRow("F6") << QKeyCombination(Qt::Key_F6);
    }

    void addressKeysSelectTheAddressForTyping()
    {
        QFETCH(QKeyCombination, key);
        BrowserFixture f;
        startActive(f);
        // Text is put in first so the selection compared afterwards has something in it.
        f.controls().cboAddress->setEditText(QStringLiteral("http://example.org/"));
        QTest::keyClick(f.engine()->widget(), key.key(), key.keyboardModifiers());
        // The focus moves after the key is handled, so QTRY polls for it; the whole address is
        // then selected, so typing replaces it.
        QTRY_VERIFY(f.controls().cboAddress->lineEdit()->hasFocus());
        QCOMPARE(f.controls().cboAddress->lineEdit()->selectedText(), QStringLiteral("http://example.org/"));
    }

    // Doesn't use startActive, which would move the focus to the page; the address box must have
    // it on its own once the window is active.
    void theAddressBoxHasTheFocusWhenTheWindowAppears()
    {
        BrowserFixture f;
        f.start();
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        QTRY_VERIFY(f.controls().cboAddress->hasFocus());
    }

    void escWithNothingToStopStaysWithTheFocusedControl_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << "page";
        QTest::newRow("address box") << "address box";
    }

    // With no load busy, Escape must reach the focused control exactly once and no Stop may go to
    // the engine.
    void escWithNothingToStopStaysWithTheFocusedControl()
    {
        QFETCH(QString, focus);
        BrowserFixture f;
        startActive(f);
        QWidget *control = focus == "page" ? f.engine()->widget() : f.controls().cboAddress->lineEdit();
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        int escapes = 0;
        // Installed only once the focus is confirmed, so the single press counted is the one sent
        // below.
        KeyPressCounter counter(Qt::Key_Escape, escapes);
        control->installEventFilter(&counter);

        QTest::keyClick(control, Qt::Key_Escape);

        QCOMPARE(escapes, 1);
        QCOMPARE(f.engine()->calls, QStringList());
    }

    // From the starting zoom, two steps up by Ctrl+Plus and Ctrl+Equal reach 1.25 and one step
    // down gives 1.1; Ctrl+0 resets to 1.0.
    void zoomKeysStepThroughTheZoomLevels()
    {
        BrowserFixture f;
        startActive(f);
        QWidget *page = f.engine()->widget();
        QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(page, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(f.engine()->zoom, 1.25);
        QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.engine()->zoom, 1.1);
        QTest::keyClick(page, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(f.engine()->zoom, 1.0);
        // Twenty steps down is more than the levels below 1.0, so the zoom stops at its lowest
        // level, 0.25.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.engine()->zoom, 0.25);
    }

    // The page text holds "cat" three times in different case, so the count is "1 of 3" after
    // typing; F3 and Return go forward, Shift+F3 goes back.
    void findRowSearchesThePage()
    {
        BrowserFixture f;
        startActive(f);
        f.engine()->text = QStringLiteral("One cat, two cats, three CATS.");
        QTest::keyClick(f.engine()->widget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findRow(f)->isVisible());
        QTRY_VERIFY(findField(f)->hasFocus());
        QCOMPARE(findField(f)->accessibleName(), QStringLiteral("Find"));

        QTest::keyClicks(findField(f), QStringLiteral("cat"));
        // QTRY is used because the count for the page can change after the key is handled.
        QTRY_COMPARE(findCount(f)->text(), QStringLiteral("1 of 3"));
        QTest::keyClick(findField(f), Qt::Key_F3);
        QTRY_COMPARE(findCount(f)->text(), QStringLiteral("2 of 3"));
        QTest::keyClick(findField(f), Qt::Key_Return);
        QTRY_COMPARE(findCount(f)->text(), QStringLiteral("3 of 3"));
        QTest::keyClick(findField(f), Qt::Key_F3, Qt::ShiftModifier);
        QTRY_COMPARE(findCount(f)->text(), QStringLiteral("2 of 3"));

        // Cleared so the compare after Escape sees only the calls closing the row makes: a Find
        // with nothing after it, then SetFocus.
        f.engine()->calls.clear();
        QTest::keyClick(findField(f), Qt::Key_Escape);
        QVERIFY(!findRow(f)->isVisible());
        // The highlight goes with the row.
        QCOMPARE(f.engine()->calls, (QStringList {QStringLiteral("Find "), QStringLiteral("SetFocus")}));
    }

    // Text view: "href" occurs twice ignoring case, Return wraps from "2 of 2" back to "1 of 2",
    // and "hrefz" matches nothing; the view is searched without any Find call to the engine.
    void findRowSearchesTheTextView()
    {
        BrowserFixture f;
        startActive(f);
        showTextView(f, QStringLiteral("<a href=x>\r\n<A HREF=y>\r\n<b>"));
        QTest::keyClick(f.textPane()->widget(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(findField(f)->hasFocus());
        QTest::keyClicks(findField(f), QStringLiteral("href"));
        // Compared at once, without QTRY, since the text view updates its count as the search
        // runs.
        QCOMPARE(findCount(f)->text(), QStringLiteral("1 of 2"));
        QTest::keyClick(findField(f), Qt::Key_Return);
        QCOMPARE(findCount(f)->text(), QStringLiteral("2 of 2"));
        QTest::keyClick(findField(f), Qt::Key_Return);
        QCOMPARE(findCount(f)->text(), QStringLiteral("1 of 2"));
        QTest::keyClicks(findField(f), QStringLiteral("z"));
        QCOMPARE(findCount(f)->text(), QStringLiteral("No matches"));
        QVERIFY(!f.engine()->calls.join(QLatin1Char(',')).contains(QLatin1String("Find")));
    }

    void listBoxesKeepTheirNamesWhenTheyFill()
    {
        BrowserFixture f;
        startActive(f);
        // Filling both boxes must not change their accessible names; the address box's value reads
        // the address completed in it.
        f.engine()->complete(QStringLiteral("http://example.org/"), QStringLiteral("Example"));
        f.controls().cboLinksList->addItem(QStringLiteral("http://example.org/a"));
        QCOMPARE(f.controls().cboAddress->currentText(), QStringLiteral("http://example.org/"));
        const auto name = [](QWidget *box) {
            return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        };
        QCOMPARE(name(f.controls().cboAddress), QStringLiteral("Address"));
        QCOMPARE(name(f.controls().cboLinksList), QStringLiteral("Links"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f.controls().cboAddress)->text(QAccessible::Value),
            QStringLiteral("http://example.org/"));
    }

    void ctrlQClosesTheProgramWithTheWindowsCloseSteps()
    {
        BrowserFixture f;
        startActive(f);
        // A QPointer, so the test can see the window object deleted without holding a dangling
        // pointer.
        QPointer<BrowserWindow> browser = f.browser();
        // Ctrl+Q must hide the frame and delete the window as a close would.
        QTest::keyClick(f.engine()->widget(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!f.frame->isVisible());
        QTRY_VERIFY(!browser);
        // Closing, not File > Exit: the program ends through the last window closing.
        QVERIFY(!f.programEnded);
    }
};

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
