// A person using the built program at random for a while: keys, typing, menus and clicks go to whatever is in
// front of them (the page, the address box, the link and favourites row, the find row, the text view, a
// dialog or a window a page opened), a few events a second, on pages with forms, links, page dialogs, pop-ups
// and a question before leaving. Its choices follow from its seed (MONKEY_SEED, printed at the start; random
// when unset), so a run can be repeated as far as the program's own timing allows; it lasts MONKEY_SECONDS
// (50 by default). It fails when the program ends, when a sanitizer reports, or when the window does not
// answer a ping within a second (MONKEY_STALL_MS); the failure names the seed and the last events.
// MONKEY_VERBOSE=1 prints every event as it happens. Commands that end the program on purpose, print or start
// a mail client are never chosen. It runs through scripts/with-loopback-only, so whatever is typed as an
// address stays on this machine.

#include "browserprocess.h"
#include "testserver.h"
#include "toolrun.h"
#include "windowkinds.h"
#include "windowpings.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>

namespace {

constexpr int DefaultSeconds = 50;
constexpr int DefaultStallMs = 1000;
constexpr int EventsShown = 30;
constexpr std::chrono::milliseconds PingInterval {100};
// A person's pause between two events.
constexpr int ShortestPauseMs = 100;
constexpr int LongestPauseMs = 450;
constexpr int MenuShowsMs = 1500;
constexpr int ClosingMs = 30000;

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// QtTest ends a test function after five minutes: a run is given its own length and five minutes more for the
// program's start and end. Set before QtTest reads it, at its first test function.
const bool TestTimeRaised = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        const qint64 seconds = environmentNumber("MONKEY_SECONDS", DefaultSeconds);
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 300) * 1000));
    }
    return true;
}();

// The tiles every page ends with, each one a link or a button, so that a click anywhere near the top of a
// page does something.
QString tiles()
{
    const QList<std::pair<const char *, const char *>> links = {{"/m/links", "links"}, {"/m/form", "form"},
        {"/m/dialogs", "dialogs"}, {"/m/alertonload", "alert on load"}, {"/m/popup", "pop-ups"},
        {"/m/leave", "leave question"}, {"/m/spin", "busy page"}, {"/page/a", "page a"},
        {"/text/note", "text"}, {"/slow", "slow"}, {"/status/404", "missing"}, {"/frames", "frames"},
        {"/links/120", "many links"}, {"/m/form#end", "form end"}};
    QString html = QStringLiteral("<div class=\"tiles\">");
    for (const auto &[path, caption] : links)
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(path), QLatin1String(caption));
    // The page's own dialogs and a window of its own, on every page.
    return html
        + QStringLiteral(
            "<a onclick=\"alert('hello')\">alert</a>"
            "<a onclick=\"document.title = confirm('sure?') ? 'yes' : 'no'\">confirm</a>"
            "<a onclick=\"document.title = prompt('name?', 'ann')\">prompt</a>"
            "<a onclick=\"window.open('/m/popped', 'small', 'width=400,height=300')\">small window</a>"
            "</div>");
}

QByteArray page(const QString &title, const QString &body, const QString &head = {})
{
    return QStringLiteral("<!DOCTYPE html><html><head><title>%1</title><style>"
                          "body { font: 18px sans-serif; margin: 8px; }"
                          ".tiles { display: grid; grid-template-columns: repeat(7, 150px); gap: 6px; }"
                          ".tiles > a { height: 60px; display: flex; align-items: center;"
                          "  justify-content: center; background: #dde; border: 1px solid #99a; }"
                          "input, textarea, select, button { font-size: 18px; height: 44px; width: 200px;"
                          "  margin: 3px; }"
                          "</style>%2</head><body>%3%4"
                          "<p>apple banana cherry apple banana cherry tile</p><p id=\"end\">the end</p>"
                          "</body></html>")
        .arg(title, head, body, tiles())
        .toUtf8();
}

void addPages(TestServer &server)
{
    server.setPage(QStringLiteral("/m/links"), page(QStringLiteral("links"), {}));
    server.setPage(QStringLiteral("/m/form"),
        page(QStringLiteral("form"),
            QStringLiteral("<form action=\"/m/sent\" method=\"get\"><input name=\"q\" autofocus>"
                           "<input name=\"secret\" type=\"password\"><select name=\"s\"><option>one"
                           "<option>two</select><input type=\"checkbox\" name=\"c\">"
                           "<textarea name=\"t\"></textarea><button>Send</button></form>")));
    server.setPage(QStringLiteral("/m/sent"), page(QStringLiteral("sent"), QStringLiteral("<p>Sent.</p>")));
    server.setPage(QStringLiteral("/m/dialogs"),
        page(QStringLiteral("dialogs"),
            QStringLiteral(
                "<button onclick=\"alert('hello')\">alert</button>"
                "<button onclick=\"document.title = confirm('sure?') ? 'yes' : 'no'\">confirm"
                "</button><button onclick=\"document.title = prompt('name?', 'ann')\">prompt</button>"
                "<button onclick=\"alert('one'); alert('two')\">two alerts</button>")));
    server.setPage(QStringLiteral("/m/alertonload"),
        page(QStringLiteral("alert on load"), {},
            QStringLiteral("<script>setTimeout(function () { alert('loaded'); }, 200);</script>")));
    server.setPage(QStringLiteral("/m/popup"),
        page(QStringLiteral("pop-ups"),
            QStringLiteral("<button onclick=\"window.open('/m/popped', 'small', 'width=400,height=300')\">"
                           "small window</button>"
                           "<button onclick=\"window.open('/m/popped')\">new window</button>"
                           "<a href=\"/m/popped\" target=\"_blank\">new tab</a>"),
            QStringLiteral("<script>window.open('/m/popped', 'unasked', 'width=300,height=200');</script>")));
    server.setPage(QStringLiteral("/m/popped"),
        page(QStringLiteral("popped"),
            QStringLiteral("<button onclick=\"window.close()\">close me</button>")));
    server.setPage(QStringLiteral("/m/leave"),
        page(QStringLiteral("leave question"), QStringLiteral("<input name=\"draft\" value=\"draft\">"),
            QStringLiteral("<script>window.addEventListener('beforeunload', function (e) {"
                           "  e.preventDefault(); e.returnValue = ''; });</script>")));
    // The page's renderer is busy most of the time, so every question to the page waits.
    server.setPage(QStringLiteral("/m/spin"),
        page(QStringLiteral("busy page"), {},
            QStringLiteral("<script>function spin() { var end = Date.now() + 700; while (Date.now() < end) {}"
                           "  setTimeout(spin, 50); } setTimeout(spin, 300);</script>")));
}

// The first sanitizer report in the program's errors, from its first line on; empty when there is none.
QString sanitizerReport(const QString &errors)
{
    constexpr int ReportLinesShown = 40;
    const QStringList lines = errors.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(QLatin1String("ERROR: AddressSanitizer"))
            || line.contains(QLatin1String("ERROR: LeakSanitizer"))
            || line.contains(QLatin1String("runtime error:"))
            || line.contains(QLatin1String("SUMMARY: UndefinedBehaviorSanitizer")))
            return lines.mid(i, ReportLinesShown).join(QLatin1Char('\n'));
    }
    return {};
}

// The process that owns a window, whose main thread runs it; 0 when it cannot be told.
qint64 windowProcessId(const QString &window)
{
    constexpr int ToolMs = 10000;
    const std::optional<QByteArray> pid
        = runToolOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window}, ToolMs);
    return pid ? pid->trimmed().toLongLong() : 0;
}

} // namespace

class TestE2eMonkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomEverydayUseKeepsTheProgramAnswering();

private:
    struct Event
    {
        qint64 atMs;
        QString what;
    };

    template<typename T> const T &pick(const QList<T> &choices)
    {
        return choices.at(m_random.bounded(int(choices.size())));
    }
    // Picks one of `weights` by its weight; answers its index.
    int pickWeighted(const QList<int> &weights);

    // One event, chosen for what is in front of the person now.
    void step();
    void actInFrame();
    void actInDialog(const QString &dialog);
    void actInPopup(const QString &popup);
    void chooseMenuItem();
    void clickInside(const QRect &place, const QString &what);
    void note(const QString &what);
    // Why the run fails now, if it does.
    std::optional<QString> problem() const;
    QString report(const QString &why) const;
    // Closes the program as a person at the end of the day: dialogs answered, the frame closed, a leave
    // question answered with Leave.
    bool closeProgram();
    QString address(const QString &path) const { return m_server->url(path).toString(); }
    // The seconds into the run of a time the pings give (they started a moment before the run).
    double runSecondsAt(qint64 pingMs) const
    {
        return double(pingMs - (m_pings->msecsSinceStart() - m_run.elapsed())) / 1000.0;
    }

    quint32 m_seed = 0;
    QRandomGenerator m_random;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    std::unique_ptr<WindowPings> m_pings;
    QElapsedTimer m_run;
    std::deque<Event> m_events;
    QString m_frame;
    QString m_caption;
    bool m_verbose = qEnvironmentVariableIntValue("MONKEY_VERBOSE") > 0;
};

void TestE2eMonkey::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsUp)
            && !interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            QSKIP("types random words as addresses: run it through scripts/with-loopback-only");
    }
    bool seeded = false;
    m_seed = qEnvironmentVariable("MONKEY_SEED").toUInt(&seeded);
    if (!seeded)
        m_seed = QRandomGenerator::system()->generate();
    m_random.seed(m_seed);
    qInfo("monkey seed %u (MONKEY_SEED=%u repeats this run)", m_seed, m_seed);
}

void TestE2eMonkey::randomEverydayUseKeepsTheProgramAnswering()
{
    const int seconds = environmentNumber("MONKEY_SECONDS", DefaultSeconds);
    const int stallMs = environmentNumber("MONKEY_STALL_MS", DefaultStallMs);
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    addPages(*m_server);
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->start(
                 m_server->url(QStringLiteral("/m/links")), m_server->url(QStringLiteral("/page/search")))
            && m_browser->waitForWindowTitle(
                BrowserProcess::frameTitleWith(QStringLiteral("links")), BrowserProcess::EngineStartMs),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    m_frame = m_browser->windowId();
    m_pings = std::make_unique<WindowPings>(
        m_frame.toUInt(), windowProcessId(m_frame), PingInterval, std::chrono::milliseconds(stallMs));
    QVERIFY2(m_pings->start(), qPrintable(m_pings->errorString()));

    m_run.start();
    int events = 0;
    while (m_run.elapsed() < qint64(seconds) * 1000) {
        step();
        ++events;
        // The next event once the program has handled this one (its window answered a ping sent after it)
        // and the person has paused.
        const qint64 stepEnded = m_pings->msecsSinceStart();
        const int pauseMs = ShortestPauseMs + m_random.bounded(LongestPauseMs - ShortestPauseMs);
        QElapsedTimer pause;
        pause.start();
        (void)QTest::qWaitFor(
            [&] {
                return (pause.elapsed() >= pauseMs && m_pings->lastAnswerMs() > stepEnded)
                    || m_pings->firstStall() || !m_browser->isRunning();
            },
            pauseMs + stallMs * 2);
        if (const std::optional<QString> why = problem()) {
            m_browser->screenshot(QStringLiteral("e2e_monkey_failed"));
            QFAIL(qPrintable(report(*why)));
        }
    }
    qInfo("monkey: %d events in %d s; the window's slowest answer took %lld ms (less its waits for a "
          "processor), "
          "%.1f s into the run",
        events, seconds, m_pings->longestAnswerMs(), runSecondsAt(m_pings->longestAnswerAtMs()));
    m_pings.reset();
    QVERIFY2(closeProgram(), qPrintable(report(QStringLiteral("the program did not close"))));
    QVERIFY2(!m_browser->crashed() && m_browser->exitCode() == 0,
        qPrintable(report(QStringLiteral("the program did not end cleanly when closed"))));
    const QString lastReport = sanitizerReport(m_browser->standardError());
    QVERIFY2(lastReport.isEmpty(),
        qPrintable(report(QStringLiteral("a sanitizer reported at the end:\n") + lastReport)));
}

int TestE2eMonkey::pickWeighted(const QList<int> &weights)
{
    int total = 0;
    for (const int weight : weights)
        total += weight;
    int left = m_random.bounded(total);
    for (int i = 0; i < weights.size(); ++i) {
        if (left < weights.at(i))
            return i;
        left -= weights.at(i);
    }
    return int(weights.size()) - 1;
}

void TestE2eMonkey::step()
{
    // What the frame's caption says, for the report.
    m_caption = m_browser->windowTitle().remove(QStringLiteral("Tarnwick Web Browser 1.00"));
    const QStringList others = m_browser->otherWindows();
    for (const QString &window : others) {
        const WindowKinds::Kind kind = WindowKinds::kindOf(window);
        if (kind == WindowKinds::Kind::Menu) {
            // Only the monkey's own menu picks open menus, and each closes what it opened; one left open
            // would take the next keys as menu picks.
            note(QStringLiteral("a menu is open: Escape"));
            m_browser->keyWhereTheFocusIs(QStringLiteral("Escape"));
            return;
        }
        if (kind == WindowKinds::Kind::List) {
            const QString key = pick(QStringList {QStringLiteral("Up"), QStringLiteral("Down"),
                QStringLiteral("Return"), QStringLiteral("Escape")});
            note(QStringLiteral("in an open list: key %1").arg(key));
            m_browser->keyWhereTheFocusIs(key);
            return;
        }
    }
    const QString focus = WindowKinds::focusedWindow();
    if (focus == m_frame) {
        actInFrame();
        return;
    }
    if (others.contains(focus)) {
        if (WindowKinds::kindOf(focus) == WindowKinds::Kind::Dialog)
            actInDialog(focus);
        else
            actInPopup(focus);
        return;
    }
    // No window of the program has the keyboard: a dialog waiting is clicked, else the frame.
    for (const QString &window : others) {
        if (WindowKinds::kindOf(window) == WindowKinds::Kind::Dialog) {
            clickInside(BrowserProcess::screenGeometryOf(window).adjusted(20, 20, -20, -20),
                QStringLiteral("into the dialog \"%1\", which had no keyboard")
                    .arg(BrowserProcess::windowTitleOf(window)));
            return;
        }
    }
    const QRect frame = m_browser->windowGeometry();
    clickInside(
        frame.adjusted(frame.width() / 4, frame.height() / 3, -frame.width() / 4, -frame.height() / 3),
        QStringLiteral("into the frame, as the keyboard was with window %1").arg(focus));
}

void TestE2eMonkey::actInFrame()
{
    static const QStringList keys = {QStringLiteral("Escape"), QStringLiteral("Escape"),
        QStringLiteral("Tab"), QStringLiteral("shift+Tab"), QStringLiteral("F3"), QStringLiteral("shift+F3"),
        QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("ctrl+l"), QStringLiteral("alt+d"),
        QStringLiteral("alt+Left"), QStringLiteral("alt+Right"), QStringLiteral("alt+Home"),
        QStringLiteral("ctrl+f"), QStringLiteral("Return"), QStringLiteral("BackSpace"),
        QStringLiteral("Next"), QStringLiteral("Prior"), QStringLiteral("Home"), QStringLiteral("End"),
        QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"), QStringLiteral("Right"),
        QStringLiteral("space"), QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+minus"),
        QStringLiteral("ctrl+0")};
    static const QStringList words
        = {QStringLiteral("hello"), QStringLiteral("apple"), QStringLiteral("banana cherry"),
            QStringLiteral("two words"), QStringLiteral("a"), QStringLiteral("tile"), QStringLiteral("xyz")};
    static const QStringList paths = {QStringLiteral("/m/links"), QStringLiteral("/m/form"),
        QStringLiteral("/m/dialogs"), QStringLiteral("/m/alertonload"), QStringLiteral("/m/popup"),
        QStringLiteral("/m/leave"), QStringLiteral("/m/spin"), QStringLiteral("/page/b"),
        QStringLiteral("/text/note"), QStringLiteral("/slow")};
    // Buttons that print or start a mail client are left out.
    static const QStringList buttons = {QStringLiteral("Back"), QStringLiteral("Forward"),
        QStringLiteral("Stop"), QStringLiteral("Refresh"), QStringLiteral("Home"), QStringLiteral("Search"),
        QStringLiteral("Display Favorites List"), QStringLiteral("Capture desktop to file directly"),
        QStringLiteral("Display current HTML document"), QStringLiteral("List links"),
        QStringLiteral("Display link HTML document"), QStringLiteral("Save displayed HTML document"),
        QStringLiteral("Restore web browser")};

    const QString typedAddress = m_random.bounded(2) ? address(pick(paths)) : address(pick(paths)).mid(7);
    // Escape, a person's way out of anything, comes often.
    switch (pickWeighted({34, 7, 6, 5, 4, 12, 14, 8, 4, 5, 1, 7})) {
    case 0: {
        const QString key = pick(keys);
        note(QStringLiteral("key %1").arg(key));
        m_browser->keyWhereTheFocusIs(key);
        break;
    }
    case 1: {
        const QString word = pick(words);
        note(QStringLiteral("types \"%1\"").arg(word));
        m_browser->typeWhereTheFocusIs(word);
        break;
    }
    case 2:
        note(QStringLiteral("types \"%1\"").arg(typedAddress));
        m_browser->typeWhereTheFocusIs(typedAddress);
        break;
    case 3:
        note(QStringLiteral("types \"%1\" and Return").arg(typedAddress));
        m_browser->typeWhereTheFocusIs(typedAddress)
            && m_browser->keyWhereTheFocusIs(QStringLiteral("Return"));
        break;
    case 4:
        note(QStringLiteral("ctrl+l, types \"%1\" and Return").arg(typedAddress));
        m_browser->keyWhereTheFocusIs(QStringLiteral("ctrl+l"))
            && m_browser->typeWhereTheFocusIs(typedAddress)
            && m_browser->keyWhereTheFocusIs(QStringLiteral("Return"));
        break;
    case 5:
        chooseMenuItem();
        break;
    case 6: {
        // The page below the link row, mostly near its top where the controls and tiles are.
        const QRect links = m_browser->widgetRect(QStringLiteral("picLinksListContainer"));
        const QRect frame = m_browser->windowGeometry();
        const int top = links.isEmpty() ? frame.height() / 4 : links.bottom() + 4;
        const int height = m_random.bounded(4) ? 360 : frame.height() - top - 40;
        clickInside(
            QRect(frame.x() + 4, frame.y() + top, std::min(1100, frame.width() - 8), std::max(10, height)),
            QStringLiteral("into the page"));
        break;
    }
    case 7: {
        const QString button = pick(buttons);
        const QRect place = m_browser->toolbarButtonRect(button);
        clickInside(place.translated(m_browser->windowGeometry().topLeft()).adjusted(3, 3, -3, -3),
            QStringLiteral("the toolbar button %1").arg(button));
        break;
    }
    case 8:
        clickInside(m_browser->widgetRect(QStringLiteral("cboAddress"))
                        .translated(m_browser->windowGeometry().topLeft())
                        .adjusted(2, 2, -2, -2),
            QStringLiteral("the address box"));
        break;
    case 9:
        // The link row, or the favourites row where it shows instead.
        clickInside(m_browser->widgetRect(QStringLiteral("picLinksListContainer"))
                        .translated(m_browser->windowGeometry().topLeft())
                        .adjusted(2, 2, -2, -2),
            QStringLiteral("the link or favourites row"));
        break;
    case 10:
        clickInside(m_browser->widgetRect(QStringLiteral("picAnimation"))
                        .translated(m_browser->windowGeometry().topLeft())
                        .adjusted(2, 2, -2, -2),
            QStringLiteral("the picture of the toolbar"));
        break;
    default:
        note(QStringLiteral("key Escape"));
        m_browser->keyWhereTheFocusIs(QStringLiteral("Escape"));
        break;
    }
}

void TestE2eMonkey::chooseMenuItem()
{
    // Every item of these menus but those that end the window (Go > Exit), print (Copy > Print desktop,
    // Links > Print HTML doc) or start a mail client (the Mail menu); an Escape now and then instead.
    static const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("alt+g"), QStringLiteral("bfsrh")}, {QStringLiteral("alt+f"), QStringLiteral("sf")},
        {QStringLiteral("alt+o"), QStringLiteral("ts")}, {QStringLiteral("alt+c"), QStringLiteral("cdt")},
        {QStringLiteral("alt+l"), QStringLiteral("clds")}, {QStringLiteral("alt+l"), QStringLiteral("rrr")}};
    const auto &[menuKey, letters] = pick(items);
    const QString item = m_random.bounded(8) == 0
        ? QStringLiteral("Escape")
        : QString(letters.at(m_random.bounded(int(letters.size()))));
    note(QStringLiteral("menu %1, then %2").arg(menuKey, item));
    const auto menuOpen = [this] {
        const QStringList others = m_browser->otherWindows();
        return std::any_of(others.cbegin(), others.cend(),
            [](const QString &window) { return WindowKinds::kindOf(window) == WindowKinds::Kind::Menu; });
    };
    m_browser->keyWhereTheFocusIs(menuKey);
    // A menu of commands the view has disabled does not open.
    if (!QTest::qWaitFor(menuOpen, MenuShowsMs)) {
        note(QStringLiteral("no menu showed"));
        return;
    }
    m_browser->keyWhereTheFocusIs(item);
    // An item that is disabled leaves its menu open: the person closes it.
    if (!QTest::qWaitFor([&] { return !menuOpen(); }, MenuShowsMs)) {
        note(QStringLiteral("the menu stayed open: Escape"));
        m_browser->keyWhereTheFocusIs(QStringLiteral("Escape"));
    }
}

void TestE2eMonkey::actInDialog(const QString &dialog)
{
    const QString title = BrowserProcess::windowTitleOf(dialog);
    // Escape and Return both stay on a page that asks before it is left: the person leaves now and then.
    const bool leaveQuestion = title.startsWith(QLatin1String("Leave the page"));
    static const QStringList answers = {QStringLiteral("Escape"), QStringLiteral("Return"),
        QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("alt+l")};
    if (m_random.bounded(16) == 0) {
        note(QStringLiteral("in the dialog \"%1\": types \"notes\"").arg(title));
        m_browser->typeWhereTheFocusIs(QStringLiteral("notes"));
        return;
    }
    const QString key = answers.at(pickWeighted({40, 40, 8, 6, leaveQuestion ? 40 : 0}));
    note(QStringLiteral("in the dialog \"%1\": key %2").arg(title, key));
    m_browser->keyWhereTheFocusIs(key);
}

void TestE2eMonkey::actInPopup(const QString &popup)
{
    const QString title = BrowserProcess::windowTitleOf(popup);
    switch (pickWeighted({30, 25, 25, 20})) {
    case 0:
        note(QStringLiteral("closes the window \"%1\"").arg(title));
        BrowserProcess::closeWindowWithId(popup);
        break;
    case 1:
        clickInside(BrowserProcess::screenGeometryOf(popup).adjusted(4, 4, -4, -4),
            QStringLiteral("into the window \"%1\"").arg(title));
        break;
    case 2: {
        const QString key
            = pick(QStringList {QStringLiteral("Escape"), QStringLiteral("Tab"), QStringLiteral("Return"),
                QStringLiteral("F5"), QStringLiteral("ctrl+l"), QStringLiteral("space")});
        note(QStringLiteral("in the window \"%1\": key %2").arg(title, key));
        m_browser->keyWhereTheFocusIs(key);
        break;
    }
    default: {
        const QRect frame = m_browser->windowGeometry();
        clickInside(QRect(frame.x() + 10, frame.y() + frame.height() / 2, frame.width() / 2, 100),
            QStringLiteral("back into the frame's page"));
        break;
    }
    }
}

void TestE2eMonkey::clickInside(const QRect &place, const QString &what)
{
    if (place.width() <= 0 || place.height() <= 0) {
        note(QStringLiteral("finds no place for a click on %1").arg(what));
        return;
    }
    const QPoint point(
        place.x() + m_random.bounded(place.width()), place.y() + m_random.bounded(place.height()));
    note(QStringLiteral("clicks %1 at %2,%3").arg(what).arg(point.x()).arg(point.y()));
    const QRect frame = m_browser->windowGeometry();
    BrowserProcess::clickOnScreen(point, frame.bottomRight() - QPoint(2, 2));
}

void TestE2eMonkey::note(const QString &what)
{
    m_events.push_back({m_run.elapsed(), QStringLiteral("%1 (at \"%2\")").arg(what, m_caption)});
    if (m_verbose)
        qInfo("%7.1f %s", double(m_run.elapsed()) / 1000.0, qPrintable(m_events.back().what));
    if (m_events.size() > EventsShown)
        m_events.pop_front();
}

std::optional<QString> TestE2eMonkey::problem() const
{
    // A sanitizer ends the program after its report: the report tells more than the end.
    if (const QString report = sanitizerReport(m_browser->standardError()); !report.isEmpty())
        return QStringLiteral("a sanitizer reported:\n") + report + QLatin1Char('\n');
    if (!m_browser->isRunning()) {
        return m_browser->crashed()
            ? QStringLiteral("the program crashed (signal %1)").arg(m_browser->exitCode())
            : QStringLiteral("the program ended with exit code %1").arg(m_browser->exitCode());
    }
    if (const std::optional<WindowPings::Stall> stall = m_pings->firstStall()) {
        return QStringLiteral(
            "the window answered no ping for %1 ms%2 (its thread ran %3 ms of it and waited "
            "%4 ms for a processor), from %5 s into the run")
            .arg(stall->waitedMs)
            .arg(stall->answered ? QString() : QStringLiteral(" and counting"))
            .arg(stall->ranMs)
            .arg(stall->queuedMs)
            .arg(runSecondsAt(stall->sinceStartMs), 0, 'f', 1);
    }
    return std::nullopt;
}

QString TestE2eMonkey::report(const QString &why) const
{
    QString text = QStringLiteral("monkey seed %1: %2; the last events (seconds into the run):\n")
                       .arg(m_seed)
                       .arg(why);
    for (const Event &event : m_events)
        text += QStringLiteral("  %1 %2\n").arg(double(event.atMs) / 1000.0, 6, 'f', 1).arg(event.what);
    return text + QStringLiteral("repeat with MONKEY_SEED=%1; ").arg(m_seed) + m_browser->describe();
}

bool TestE2eMonkey::closeProgram()
{
    bool closeAsked = false;
    return QTest::qWaitFor(
        [&] {
            if (!m_browser->isRunning())
                return true;
            bool answered = false;
            const QStringList others = m_browser->otherWindows();
            for (const QString &window : others) {
                const WindowKinds::Kind kind = WindowKinds::kindOf(window);
                if (kind != WindowKinds::Kind::Dialog && kind != WindowKinds::Kind::Menu)
                    continue;
                // A menu holds the keyboard without having the focus.
                const bool leave
                    = BrowserProcess::windowTitleOf(window).startsWith(QLatin1String("Leave the page"));
                if (kind == WindowKinds::Kind::Menu)
                    m_browser->keyWhereTheFocusIs(QStringLiteral("Escape"));
                else
                    m_browser->keyInto(window, leave ? QStringLiteral("alt+l") : QStringLiteral("Escape"));
                answered = true;
            }
            // A close asked while a dialog was up is refused: asked again once it has gone.
            if (answered)
                closeAsked = false;
            else if (!closeAsked)
                closeAsked = m_browser->closeWindow();
            return false;
        },
        ClosingMs);
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eMonkey)
#include "tst_e2e_monkey.moc"
