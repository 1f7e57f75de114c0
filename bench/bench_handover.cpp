// A link handed to the running browser by a second start, against the browser's own start on the same link:
//   - first start: from launching `tarnwick URL` until the page's onload has sent a request to the local
//   server;
//   - hand-over: from launching a second `tarnwick URL2` (which ends once the running program has the
//   address)
//     until the running program's page URL2 has sent its request.
// Each run starts a new program on a home kept between runs (one start, not counted, makes the engine's
// profile). Prints medians and the ratio; never fails on them.
//
//   bench_handover [browser, default build/tarnwick] [runs, 7]

#include "benchprograms.h"
#include "browserprocess.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRuns = 7;

QByteArray pageSaying(const QByteArray &loadedPath)
{
    return "<!DOCTYPE html><html><head><title>bench</title></head><body onload=\"fetch('" + loadedPath
        + "')\"><p>Hand-over benchmark</p></body></html>";
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Sample
{
    double firstStartMs = -1;
    double handOverMs = -1;
    double secondStartEndsMs = -1; // when the second start has handed its address over and ended
};

Sample measure(const QString &binary, const QString &home, int run)
{
    TestServer server;
    if (!server.start())
        return {};
    const QString first = QStringLiteral("/first%1").arg(run);
    const QString second = QStringLiteral("/second%1").arg(run);
    server.setPage(QStringLiteral("/page/start"), pageSaying(first.toLatin1()));
    server.setPage(QStringLiteral("/page/handed"), pageSaying(second.toLatin1()));

    BrowserProcess program(binary);
    program.useHome(home);
    program.setArguments({server.url(QStringLiteral("/page/start")).toString()});
    Sample sample;
    if (!program.start(server.url(QStringLiteral("/page/home")), server.url(QStringLiteral("/page/search")))
        || !server.waitForRequest(first, BrowserProcess::EngineStartMs)) {
        std::fprintf(stderr, "bench_handover: the first start failed: %s\n", qPrintable(program.describe()));
        return sample;
    }
    sample.firstStartMs = double(program.msecsSinceStart());

    QProcess secondStart;
    QProcessEnvironment environment = BrowserProcess::privateHomeEnvironment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    secondStart.setProcessEnvironment(environment);
    QElapsedTimer handOver;
    handOver.start();
    QObject::connect(&secondStart, &QProcess::finished, &secondStart,
        [&] { sample.secondStartEndsMs = double(handOver.elapsed()); });
    secondStart.start(QFileInfo(program.programDirectory() + QStringLiteral("/tarnwick")).absoluteFilePath(),
        {server.url(QStringLiteral("/page/handed")).toString()});
    if (server.waitForRequest(second, BrowserProcess::PageMs))
        sample.handOverMs = double(handOver.elapsed());
    else
        std::fprintf(
            stderr, "bench_handover: the handed address never loaded: %s\n", qPrintable(program.describe()));
    secondStart.waitForFinished(BrowserProcess::PageMs);
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString browser = arguments.value(1, QStringLiteral("build/tarnwick"));
    const int runs = std::max(3, arguments.value(2, QString::number(DefaultRuns)).toInt());
    if (!builtProgramsCanRun("bench_handover", {browser}))
        return 0;

    QTemporaryDir home;
    measure(browser, home.path(), 0);
    std::vector<double> firstStarts, handOvers, secondStartEnds;
    for (int run = 1; run <= runs; ++run) {
        const Sample sample = measure(browser, home.path(), run);
        if (sample.firstStartMs < 0 || sample.handOverMs < 0)
            continue;
        firstStarts.push_back(sample.firstStartMs);
        handOvers.push_back(sample.handOverMs);
        secondStartEnds.push_back(sample.secondStartEndsMs);
        std::printf("  run %d: start %6.0f ms, hand-over %6.0f ms (the second start ended after %4.0f ms)\n",
            run, sample.firstStartMs, sample.handOverMs, sample.secondStartEndsMs);
        std::fflush(stdout);
    }
    std::printf(
        "hand-over: %.0f ms from the second start's launch to the page loaded, against the first start's "
        "%.0f ms (ratio %.3f; target 0.2); the second start itself ended after %.0f ms; medians of %zu "
        "runs\n",
        median(handOvers), median(firstStarts), median(handOvers) / median(firstStarts),
        median(secondStartEnds), handOvers.size());
    return 0;
}
