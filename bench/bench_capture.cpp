// Capture desktop to file direct on the maximised window of a 1920×1080 screen: the time from the command,
// once its save dialog has answered, to the picture file written (clipboard, synthesised keys, capture, PNG
// file), beside the floor of a bare grab of the same window from the screen saved as PNG, measured in the
// same run. Prints figures; never fails on them. It runs itself on a virtual 1920×1080 display.
//
//   bench_capture [path of the built program, unused] [runs, default 15]

#include "browser/browserwindow.h"
#include "components/engine/webengine.h"
#include "components/qtcomponentfactory.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DefaultRuns = 15;
constexpr int MinimumRuns = 5;
constexpr int WarmUpRuns = 2;
constexpr int PageMs = 30000;
const char *const ScreenVariable = "TARNWICK_BENCH_SCREEN";
const char *const Screen = "1920x1080x24";

// The real components, but a save dialog that answers at once and messages that are only recorded.
class BenchFactory : public QtComponentFactory
{
public:
    CommonDialog *createCommonDialog(QWidget *frame) override
    {
        dialog = new FakeCommonDialog(frame);
        return dialog;
    }
    UserMessages &messages() override { return messageLog; }

    QPointer<FakeCommonDialog> dialog;
    FakeMessages messageLog;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Runs this program again on its own virtual display of the measured size.
int rerunOnVirtualScreen(char *argv[])
{
    qputenv(ScreenVariable, Screen);
    std::vector<char *> arguments
        = {const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"), nullptr};
    static std::string server = std::string("-screen 0 ") + Screen;
    arguments[3] = server.data();
    for (char **argument = argv; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    execvp("xvfb-run", arguments.data());
    std::printf("bench_capture: skipped, xvfb-run cannot be started\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qgetenv(ScreenVariable) != Screen)
        return rerunOnVirtualScreen(argv);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int runs = std::max(MinimumRuns, app.arguments().value(2, QString::number(DefaultRuns)).toInt());

    BenchFactory components;
    FrameWindow frame(components);
    frame.load();
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        std::printf("bench_capture: the window did not show\n");
        return 0;
    }
    // The window the user works in is the active one.
    frame.activateWindow();
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == frame.windowHandle(); }, PageMs))
        std::printf("bench_capture: the window did not become active\n");
    BrowserWindow *browser = frame.browserWindow();
    WebEngine *engine = WindowControls(browser).ctlWebBrowser;
    // The built-in home page, loaded and painted.
    if (!QTest::qWaitFor([&] { return !engine->busy() && !engine->locationName().isEmpty(); }, PageMs)) {
        std::printf("bench_capture: the home page did not load\n");
        return 0;
    }
    QScreen *screen = frame.screen();
    std::printf("screen %dx%d, window %dx%d (maximised: %s), page \"%s\"\n", screen->size().width(),
        screen->size().height(), frame.width(), frame.height(), frame.isMaximized() ? "yes" : "no",
        qPrintable(engine->locationName()));

    QAction *command = WindowControls(browser).item("mnuCopyCapDeskTop");
    std::vector<double> commandMs;
    std::vector<double> floorMs;
    for (int i = 0; i < WarmUpRuns + runs; ++i) {
        const QString target = home.filePath(QStringLiteral("capture-%1.png").arg(i));
        components.dialog->saveAnswer = target;
        QElapsedTimer timer;
        timer.start();
        command->trigger();
        const double commandElapsed = double(timer.nsecsElapsed()) / 1e6;
        if (!components.messageLog.shown.isEmpty() || !QFileInfo::exists(target)) {
            std::printf("bench_capture: the capture failed: %s\n",
                qPrintable(components.messageLog.shown.join(QLatin1Char(' '))));
            return 0;
        }

        const QString bare = home.filePath(QStringLiteral("bare-%1.png").arg(i));
        timer.restart();
        const bool saved = screen->grabWindow(frame.winId()).toImage().save(bare, "PNG");
        const double floorElapsed = double(timer.nsecsElapsed()) / 1e6;
        if (!saved) {
            std::printf("bench_capture: the bare grab could not be saved\n");
            return 0;
        }
        if (i >= WarmUpRuns) {
            commandMs.push_back(commandElapsed);
            floorMs.push_back(floorElapsed);
            std::printf("  run %d: command %.1f ms, bare grab and save %.1f ms\n", i - WarmUpRuns + 1,
                commandElapsed, floorElapsed);
        }
        QFile::remove(target);
        QFile::remove(bare);
    }
    const double commandMedian = median(commandMs);
    const double floorMedian = median(floorMs);
    std::printf("capture to file: median %.1f ms; floor (bare grab and PNG save of the same window): median "
                "%.1f ms; ratio %.2f (target at most 1.30) over %d runs\n",
        commandMedian, floorMedian, floorMedian > 0 ? commandMedian / floorMedian : 0.0, runs);
    // The fastest runs are the least disturbed by other work on the machine.
    const double commandBest = *std::min_element(commandMs.cbegin(), commandMs.cend());
    const double floorBest = *std::min_element(floorMs.cbegin(), floorMs.cend());
    std::printf("fastest runs: capture %.1f ms, floor %.1f ms, ratio %.2f\n", commandBest, floorBest,
        floorBest > 0 ? commandBest / floorBest : 0.0);
    std::fflush(stdout);
    return 0;
}
