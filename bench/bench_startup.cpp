// Start-up of the built program: the time from launch until its home page has been fetched from a local
// server and its title shows in the window, and the peak resident memory of the program with its engine
// processes. Prints figures; never fails on them.
//
//   bench_startup [path of the built program, default build/tarnwick] [runs, default 7]

#include "browserprocess.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kMinimumRuns = 5;
// Memory keeps being sampled a little after the page shows, while the engine finishes its start.
constexpr int kSettleMs = 1500;

struct Run
{
    qint64 startupMs = -1;
    qint64 peakKiB = 0;
};

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Run measureOnce(const QString &binary)
{
    TestServer server;
    if (!server.start())
        return {};
    BrowserProcess browser(binary);
    if (!browser.start(
            server.url(QStringLiteral("/page/home")), server.url(QStringLiteral("/page/search")))) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(browser.errorString()));
        return {};
    }

    Run run;
    const QString shownTitle = QStringLiteral("Tarnwick Web Browser 1.00 - [home]");
    const auto sampleMemory = [&] { run.peakKiB = std::max(run.peakKiB, browser.residentMemoryKiB()); };
    const bool shown = QTest::qWaitFor(
        [&] {
            sampleMemory();
            if (!browser.isRunning())
                return true;
            if (server.requestedPaths().contains(QStringLiteral("/page/home")) && browser.waitForWindow(0)
                && browser.windowTitle() == shownTitle)
                run.startupMs = browser.msecsSinceStart();
            return run.startupMs >= 0;
        },
        BrowserProcess::kEngineStartMs);
    if (!shown || !browser.isRunning()) {
        std::fprintf(
            stderr, "bench_startup: the home page did not show: %s\n", qPrintable(browser.describe()));
        return {};
    }
    (void)QTest::qWaitFor(
        [&] {
            sampleMemory();
            return false;
        },
        kSettleMs);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString binary = arguments.value(1, QStringLiteral("build/tarnwick"));
    const int runs = std::max(kMinimumRuns, arguments.value(2, QString::number(kDefaultRuns)).toInt());

    if (!BrowserProcess::hasDisplay()) {
        std::printf("bench_startup: skipped, no X display (scripts/run-benchmarks provides one)\n");
        return 0;
    }
    if (!QFileInfo(binary).isExecutable()) {
        std::printf("bench_startup: skipped, %s is not a built program\n", qPrintable(binary));
        return 0;
    }

    QList<qint64> startupMs;
    QList<qint64> peakKiB;
    for (int i = 0; i < runs; ++i) {
        const Run run = measureOnce(binary);
        std::printf("  run %d: home page shown after %lld ms, peak resident memory %.1f MiB\n", i + 1,
            static_cast<long long>(run.startupMs), double(run.peakKiB) / 1024.0);
        std::fflush(stdout);
        if (run.startupMs >= 0) {
            startupMs.append(run.startupMs);
            peakKiB.append(run.peakKiB);
        }
    }
    if (startupMs.isEmpty()) {
        std::printf("bench_startup: no run showed the home page\n");
        return 0;
    }
    std::printf("startup to home page shown: median %lld ms (min %lld, max %lld) over %lld runs\n",
        static_cast<long long>(median(startupMs)),
        static_cast<long long>(*std::min_element(startupMs.cbegin(), startupMs.cend())),
        static_cast<long long>(*std::max_element(startupMs.cbegin(), startupMs.cend())),
        static_cast<long long>(startupMs.size()));
    std::printf("peak resident memory of the process tree: median %.1f MiB, max %.1f MiB\n",
        double(median(peakKiB)) / 1024.0,
        double(*std::max_element(peakKiB.cbegin(), peakKiB.cend())) / 1024.0);
    return 0;
}
