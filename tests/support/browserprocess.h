#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ControlLocator;
class TestServer;

// The built program as a person meets it, for the end-to-end tests and the benchmarks. The binary is copied
// into a temporary directory, so its favourites file lands there; it runs with a temporary home holding its
// own XDG directories and engine settings, on the current X display, and is driven with xdotool. Destroying
// this object kills the program together with all its engine processes.
class BrowserProcess
{
public:
    static constexpr int EngineStartMs = 30000;
    static constexpr int PageMs = 20000;

    // Where the program runs: a copy in a temporary directory, or the binary where it stands (an installed
    // program).
    enum class Placement { Copy, InPlace };

    explicit BrowserProcess(
        QString binary = QStringLiteral(TARNWICK_BINARY), Placement placement = Placement::Copy);
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess &) = delete;
    BrowserProcess &operator=(const BrowserProcess &) = delete;

    // Whether there is an X display to run on.
    static bool hasDisplay();

    // The frame's title while the browser window shows a page with this caption.
    static QString frameTitleWith(const QString &caption);
    // Starts the program on the server's /page/home (search: /page/search) and waits for that page's title;
    // false, with errorString() or describe() telling why, when it does not come.
    bool startAtHome(const TestServer &server);

    // Command-line arguments for the next start().
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    // What another start of the same program, with the same home and display (less `unset` variables), did:
    // its exit code (-1 when it did not end in time), its output and its time from exec to exit.
    struct OtherStart
    {
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
        qint64 elapsedMs = 0;
    };
    OtherStart runAnotherStart(
        const QStringList &arguments, const QStringList &unset = {}, int timeoutMs = PageMs) const;
    // Lays out the program directory and the home, writes the engine settings and starts the program; false,
    // with errorString(), when any of that fails.
    bool start(const QUrl &homePage, const QUrl &searchPage);
    // What went wrong last: in start(), or the step of a wait or an action below that failed.
    QString errorString() const { return m_error; }
    QString programDirectory() const;
    QString homeDirectory() const { return m_home.isEmpty() ? m_homeDir.path() : m_home; }
    // Runs the program with this home, which outlives the object, instead of a new temporary one: a later
    // start then finds the engine's profile as the earlier one left it. Call before start().
    void useHome(const QString &directory) { m_home = directory; }
    qint64 msecsSinceStart() const { return m_startedAt.elapsed(); }

    // The frame window, once it shows. Every wait below ends early when the program has ended.
    bool waitForWindow(int timeoutMs = EngineStartMs);
    QString windowId() const { return m_windowId; }
    QString windowTitle() const;
    bool waitForWindowTitle(const QString &title, int timeoutMs = PageMs);
    bool waitForWindowTitleContaining(const QString &text, int timeoutMs = PageMs);
    QRect windowGeometry() const;
    // The window manager's frame around the window (title bar and borders) on the screen; the window's own
    // geometry when no window manager frames it.
    QRect frameGeometry() const;
    // Whether the window manager shows the window maximised (_NET_WM_STATE).
    bool isMaximized() const;
    // Double-clicks the middle of the frame's title bar, which maximises or restores the window under the
    // window manager, and waits until the window is in the other state.
    bool toggleMaximizedByTitleBar();

    // xdotool key names, several separated by blanks ("alt+g", "ctrl+a BackSpace"), typed into the frame
    // window.
    bool key(const QString &keys);
    bool type(const QString &text);
    // As key() and type(), to whatever window has the keyboard now, as a person's keyboard does: nothing
    // gives the frame the keyboard first, so a program that did not take it gets nothing.
    bool keyWhereTheFocusIs(const QString &keys);
    bool typeWhereTheFocusIs(const QString &text);
    // Opens a menu by its mnemonic key ("alt+g"), waits for it to show and picks an item by its mnemonic
    // ("s").
    bool chooseMenuItem(const QString &menuKey, const QString &itemKey);
    // Asks the frame window to close, as its title bar's close button does (WM_DELETE_WINDOW).
    bool closeWindow();
    // The same for another window of the program (a window a page opened).
    static bool closeWindowWithId(const QString &windowId);
    bool clickAt(const QPoint &pointInWindow);
    // Clicks a point of the screen, and parks the pointer at `parkedAt`.
    static bool clickOnScreen(const QPoint &point, const QPoint &parkedAt);
    // Clicks the middle of the widget with this object name, or of the browser toolbar's button with this
    // tool tip.
    bool clickWidget(const QString &objectName);
    bool clickToolbarButton(const QString &toolTip);
    // Clicks into the address box, replaces its text with `address` and presses Enter.
    bool enterAddress(const QString &address);
    // Window-relative places of the same widgets; empty when hidden or unknown.
    QRect widgetRect(const QString &objectName);
    QRect toolbarButtonRect(const QString &toolTip);
    // The system's environment with HOME and the XDG directories inside `home`, so a program started with it
    // finds no file of the user's.
    static QProcessEnvironment privateHomeEnvironment(const QString &home);
    // The program's visible windows other than the frame (dialogs, message boxes, open menus).
    QStringList otherWindows() const;
    // The title of any window.
    static QString windowTitleOf(const QString &windowId);
    // Where any window lies on the screen, without the window manager's frame.
    static QRect screenGeometryOf(const QString &windowId);

    // Saves the whole screen as <artifacts>/<name>.png and answers its path, or an empty text on failure.
    QString screenshot(const QString &name);

    bool isRunning() const;
    bool waitForExit(int timeoutMs = PageMs);
    // Ended by a signal that this object did not send.
    bool crashed() const;
    int exitCode() const { return m_exitCode; }
    QString standardError() const;
    // One paragraph for a failure message: the window's title, how the program ended, the tail of its errors.
    QString describe() const;

    // The program and every process it started, found through /proc.
    QList<qint64> processTree() const;

    // As chooseMenuItem, for an item that opens a window of its own (a dialog): does not wait for the menu to
    // close, so that the test can turn to the new window at once.
    bool chooseMenuItemOpeningAWindow(const QString &menuKey, const QString &itemKey);
    // Another window of the program (a dialog, a message box) whose title matches the regular expression
    // `title` and whose id is not in `known`; its id, or an empty text when none shows in time.
    QString waitForOtherWindow(const QString &title, const QStringList &known = {}, int timeoutMs = PageMs);
    // Gives that window the keyboard, then presses keys ("alt+f ctrl+a") or types text into it.
    bool keyInto(const QString &windowId, const QString &keys);
    bool typeInto(const QString &windowId, const QString &text);
    // As typeInto, for a dialog whose focused field takes the whole text (a file dialog's name): a dialog can
    // show before it takes typing, and what is typed meanwhile is lost. A probe is typed until the dialog's
    // picture shows it, then the field's text is replaced.
    bool typeIntoOnceItTakesTyping(const QString &windowId, const QString &text);
    // Answers a question box with `keys` (a button's key or mnemonic): a box can show before it takes keys,
    // so they are pressed again until the box has gone.
    bool answerQuestion(const QString &windowId, const QString &keys);

    // How many pixels of `area` differ between two pictures.
    static qint64 differingPixels(const QImage &a, const QImage &b, const QRect &area);

private:
    // Waits for the window, then for a title that `wanted` accepts; otherwise fails with `failure`'s words.
    bool waitForTitleThat(const std::function<bool(const QString &)> &wanted, int timeoutMs,
        const std::function<QString()> &failure);
    static constexpr int ToolMs = 10000;
    static inline const QString Xdotool = QStringLiteral("xdotool");
    // Runs a helper tool to its end and answers what it printed, or nothing when it failed.
    static std::optional<QString> runTool(const QString &program, const QStringList &arguments);

    // Where the program started is: the built one, or its copy.
    QString programPath() const;
    bool prepareDirectories(const QUrl &homePage, const QUrl &searchPage);
    bool focusWindow();
    bool hasKeyboard() const;
    bool openMenu(const QString &menuKey);
    bool hasMenuOpen() const;
    // Keeps `what` as errorString() and answers false.
    bool failed(const QString &what);
    void killProcessTree();

    QString m_binary;
    Placement m_placement;
    QStringList m_arguments;
    QTemporaryDir m_programDir;
    QTemporaryDir m_homeDir;
    QString m_home;
    QProcess m_process;
    QElapsedTimer m_startedAt;
    QString m_error;
    QString m_windowId;
    qint64 m_pid = 0;
    QByteArray m_standardError;
    std::unique_ptr<ControlLocator> m_locator;
    bool m_killing = false;
    bool m_exited = false;
    bool m_exitedBySignal = false;
    int m_exitCode = -1;
};

// QTEST_MAIN for tests of the running program, with two differences: the test keeps the screen's own
// resolution, as the program does, so that the places ControlLocator computes match the program's; and with
// no display the test application runs offscreen, so that its tests can skip instead of the application
// failing to start.
#define TARNWICK_PROGRAM_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (!BrowserProcess::hasDisplay())                                                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
