// Start-up of the browser against a bare QtWebEngine view (bench/bare_view), both started the same way on the
// same page, in alternating runs, on a first start (a new home, so the engine makes its profile) and on later
// starts (the home kept):
//   - time from launch until the page's onload has sent a request to the local server (the page itself says
//     it has loaded);
//   - the proportional memory (PSS) of the whole process tree 2 s after that.
// On a small page and on a 2 MB page with 20,000 links. Prints medians, the bare view's as the floor, and the
// ratios; never fails on them.
//
//   bench_startup [browser, default build/tarnwick] [bare view, default build/bench/bare_view] [runs, 7]

#include "benchprograms.h"
#include "browserprocess.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRuns = 7;
constexpr int MemorySettleMs = 2000;

struct Sample
{
    double startupMs = -1;
    double pssMiB = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray pageWithLinks(int links)
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head>"
                      "<body onload=\"fetch('/loaded')\"><h1>Start-up benchmark</h1>\n";
    for (int i = 0; i < links; ++i)
        page += "<a href=\"/page/link" + QByteArray::number(i) + "\">link number " + QByteArray::number(i)
            + " with some text to make the page large</a><br>\n";
    return page + "</body></html>\n";
}

// The PSS of a process tree in KiB, from /proc/<pid>/smaps_rollup.
qint64 pssKiB(const QList<qint64> &tree)
{
    qint64 total = 0;
    for (const qint64 pid : tree) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// `home` empty: a new home, so the engine makes its profile on this start; otherwise one kept between starts.
Sample measure(const QString &binary, const QString &page, const QString &home)
{
    TestServer server;
    if (!server.start())
        return {};
    server.setPage(
        QStringLiteral("/start"), page == QLatin1String("large") ? pageWithLinks(20000) : pageWithLinks(3));
    // Each a copy in a directory of its own, so the browser starts with no favourites, as the bare view does.
    BrowserProcess program(binary);
    if (!home.isEmpty())
        program.useHome(home);
    Sample sample;
    QObject::connect(&server, &TestServer::requestArrived, [&](const QString &path) {
        if (path == QLatin1String("/loaded") && sample.startupMs < 0)
            sample.startupMs = double(program.msecsSinceStart());
    });
    if (!program.start(server.url(QStringLiteral("/start")), server.url(QStringLiteral("/page/search")))) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(program.errorString()));
        return {};
    }
    if (!server.waitForRequest(QStringLiteral("/loaded"), BrowserProcess::EngineStartMs)) {
        std::fprintf(stderr, "bench_startup: %s never loaded the page: %s\n", qPrintable(binary),
            qPrintable(program.describe()));
        return {};
    }
    (void)QTest::qWaitFor([] { return false; }, MemorySettleMs); // memory is measured 2 s later
    sample.pssMiB = double(pssKiB(program.processTree())) / 1024.0;
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString browser = arguments.value(1, QStringLiteral("build/tarnwick"));
    const QString bare
        = arguments.value(2, QFileInfo(browser).absolutePath() + QStringLiteral("/bench/bare_view"));
    const int runs = std::max(3, arguments.value(3, QString::number(DefaultRuns)).toInt());

    if (!builtProgramsCanRun("bench_startup", {browser, bare}))
        return 0;

    // A first start, whose engine makes its profile, and the starts after it, which find the profile made
    // (one start of each program, not counted, makes it).
    for (const bool firstStart : {true, false}) {
        QTemporaryDir browserHome;
        QTemporaryDir bareHome;
        const QString kind = firstStart ? QStringLiteral("first start") : QStringLiteral("later start");
        for (const QString &page : {QStringLiteral("small"), QStringLiteral("large")}) {
            const auto homeOf = [&](bool isBrowser) {
                return firstStart ? QString() : (isBrowser ? browserHome : bareHome).path();
            };
            if (!firstStart) {
                measure(browser, page, homeOf(true));
                measure(bare, page, homeOf(false));
            }
            std::vector<double> programMs, bareMs, programPss, barePss;
            for (int run = 0; run < runs; ++run) {
                // Alternating, and each starting first every other run, so that neither gains from the
                // other's cache.
                const bool browserFirst = run % 2 == 0;
                for (int turn = 0; turn < 2; ++turn) {
                    const bool isBrowser = (turn == 0) == browserFirst;
                    const Sample sample = measure(isBrowser ? browser : bare, page, homeOf(isBrowser));
                    if (sample.startupMs < 0)
                        continue;
                    (isBrowser ? programMs : bareMs).push_back(sample.startupMs);
                    (isBrowser ? programPss : barePss).push_back(sample.pssMiB);
                    std::printf("  %s, %s page, run %d, %-7s: loaded after %6.0f ms, PSS %6.1f MiB\n",
                        qPrintable(kind), qPrintable(page), run + 1, isBrowser ? "browser" : "bare",
                        sample.startupMs, sample.pssMiB);
                    std::fflush(stdout);
                }
            }
            std::printf(
                "%s, %s page: start-up %.0f ms against the bare view's %.0f ms (ratio %.3f); PSS %.1f MiB "
                "against %.1f MiB (ratio %.3f); medians of %zu and %zu runs\n",
                qPrintable(kind), qPrintable(page), median(programMs), median(bareMs),
                median(programMs) / median(bareMs), median(programPss), median(barePss),
                median(programPss) / median(barePss), programMs.size(), bareMs.size());
            std::fflush(stdout);
        }
    }
    return 0;
}
