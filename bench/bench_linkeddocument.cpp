// Peak memory while Links > Display link HTML doc shows a document without end, served by the local server as
// fast as the program reads it. The figure is the program's peak resident memory over the run, beside the
// floor measured in the same run (the resident memory just before the command, with the window on its home
// page): the target is a growth over the floor no higher than the limit for a linked document plus 200 MB.
// Prints figures; never fails on them.
//
//   bench_linkeddocument [ignored: the path of the built program] [seconds, default 15]

#include "browser/browserwindow.h"
#include "components/text/literaltextview.h"
#include "components/text/textpane.h"
#include "realenginewindow.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int DefaultSeconds = 15;
constexpr double MiB = 1024.0 * 1024.0;
constexpr double TargetAllowanceMB = 200.0;

// A "Vm…" line of /proc/self/status, in bytes.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Starts the peak resident memory again from the present one.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

struct Bench : RealEngineWindow
{
    LiteralTextView *pane() const
    {
        return qobject_cast<LiteralTextView *>(WindowControls(browser()).Text1->widget());
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : DefaultSeconds;

    Bench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "bench_linkeddocument: the window did not start\n");
        return 1;
    }
    const qint64 limit = EngineSettings {}.linkedDocumentLimit; // what the window was given
    QCoreApplication::processEvents();
    const qint64 floor = statusBytes("VmRSS");
    resetPeak();

    QElapsedTimer clock;
    clock.start();
    WindowControls(bench.browser()).cboLinksList->setEditText(bench.server.url("/endless").toString());
    bench.trigger("mnuLinksDisplayLinkHTMLDoc");
    const double commandMs = double(clock.nsecsElapsed()) / 1e6;
    (void)QTest::qWaitFor([&] { return clock.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);

    const qint64 peak = std::max(statusBytes("VmHWM"), statusBytes("VmRSS"));
    const qint64 shown = WindowControls(bench.browser()).Text1->text().size();
    const double target = double(limit) / MiB + TargetAllowanceMB;
    std::printf("Display link HTML doc on a document without end, %d s, limit %.0f MiB:\n", seconds,
        double(limit) / MiB);
    std::printf("  peak resident memory  %8.1f MB   floor (resident before the command) %8.1f MB   "
                "growth %8.1f MB\n",
        double(peak) / MiB, double(floor) / MiB, double(peak - floor) / MiB);
    std::printf("  growth against the target (limit + %.0f MB = %.0f MB)  ratio %.2f\n", TargetAllowanceMB,
        target, double(peak - floor) / MiB / target);
    std::printf("  growth against the limit  ratio %.2f\n", double(peak - floor) / double(limit));
    std::printf("  command returned after %.0f ms; %lld characters in the pane; transfers still open: %d; "
                "still laying out: %s\n",
        commandMs, static_cast<long long>(shown), bench.server.endlessStreams(),
        bench.pane()->isLoading() ? "yes" : "no");
    return 0;
}
