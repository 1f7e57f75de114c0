// The Links commands on the real engine against a local server, each beside its floor measured in the same
// run: Display current HTML doc on a page whose body is 2 MB (against the same engine question plus a bare
// QPlainTextEdit::setPlainText of the same text, painted), and List links on a page with 20,000 links
// (against the bare engine question). Prints medians; never fails on them.
//
//   bench_documenttools [ignored: the path of the built program] [runs, default 7]

#include "browser/browserwindow.h"
#include "components/engine/qtwebengine.h"
#include "components/text/literaltextview.h"
#include "components/text/textpane.h"
#include "realenginewindow.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int DefaultRuns = 7;
constexpr int LoadMs = 60000;
// The body grows in whole rows until it reaches at least this many bytes, so the page ends
// slightly above 2 MiB.
constexpr qsizetype BodyBytes = 2 * 1024 * 1024;
constexpr int ManyLinks = 20000;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorts the copy and takes the element at size / 2: with 7 runs that is index 3, the middle
    // one; with an even count it is the upper of the two middle values. An empty list gives 0.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A body of markup rows; `oneLine` leaves out the line breaks, as minified pages do.
QByteArray bigPage(bool oneLine)
{
    QByteArray body;
    // The loop checks the size only before each row, so the row that crosses BodyBytes is still
    // added whole.
    for (int row = 0; body.size() < BodyBytes; ++row) {
        body += "<div class=\"row\"><a href=\"/page/r" + QByteArray::number(row) + "\">row "
            + QByteArray::number(row) + "</a> some text of the row &amp; more</div>";
        if (!oneLine)
            body += '\n';
    }
    return "<html><head><title>Big</title></head><body>" + body + "</body></html>";
}

// The /many page has exactly ManyLinks anchors, one per line; listLinks checks that count against
// what the engine returns.
QByteArray manyLinksPage()
{
    QByteArray body;
    for (int i = 0; i < ManyLinks; ++i)
        body
            += "<a href=\"/page/link" + QByteArray::number(i) + "\">link " + QByteArray::number(i) + "</a>\n";
    return "<html><head><title>Many</title></head><body>" + body + "</body></html>";
}

struct Bench : RealEngineWindow
{
    bool start()
    {
        // All three documents are registered on the server before the window starts, so open() can
        // fetch any of them through server.url.
        server.addDocument(QStringLiteral("/big"), "text/html; charset=utf-8", bigPage(false));
        server.addDocument(QStringLiteral("/big-one-line"), "text/html; charset=utf-8", bigPage(true));
        server.addDocument(QStringLiteral("/many"), "text/html; charset=utf-8", manyLinksPage());
        return RealEngineWindow::start();
    }

    QtWebEngine &engine() const { return *components->engine; }
    LiteralTextView *pane() const
    {
        return qobject_cast<LiteralTextView *>(WindowControls(browser()).Text1->widget());
    }

    // Returns true once the window caption shows the page title. "Big" and "Many" are the <title>
    // texts written by bigPage and manyLinksPage.
    bool open(const QString &path, const QString &title)
    {
        engine().navigate(server.url(path).toString());
        return waitForCaption(title, LoadMs);
    }

    // Browser view, with nothing left to do from the run before.
    void settle()
    {
        // Goes back to the browser view and waits up to LoadMs for the pane to stop loading. The
        // result of the wait is ignored, so a timeout still continues. The final processEvents
        // runs pending events before the next timer starts.
        trigger("mnuLinksRestoreWebBrowser");
        (void)QTest::qWaitFor([this] { return !pane()->isLoading(); }, LoadMs);
        QCoreApplication::processEvents();
    }
};

void displayCurrent(Bench &bench, const QString &path, int runs)
{
    if (!bench.open(path, QStringLiteral("Big"))) {
        std::fprintf(stderr, "bench_documenttools: %s did not load\n", qPrintable(path));
        return;
    }
    // The floor paints into its own plain text edit with the pane's size, shown and exposed so
    // that repaint() draws real pixels.
    QPlainTextEdit bare;
    bare.resize(bench.pane()->size());
    bare.show();
    (void)QTest::qWaitForWindowExposed(&bare);

    QList<double> question, floor, command, whole;
    qsizetype characters = 0;
    for (int run = 0; run < runs; ++run) {
        bench.settle();
        bare.clear();
        QElapsedTimer timer;
        timer.start();
        // One timer spans both figures: question stops after the engine call, while floor keeps
        // running through setPlainText and repaint. Floor therefore includes the question.
        const QString body = bench.engine().bodyInnerHtml();
        question.append(msSince(timer));
        bare.setPlainText(body);
        bare.repaint();
        floor.append(msSince(timer));
        // Overwritten each run; the page is the same every time, so the last value stands for all
        // runs.
        characters = body.size();

        bench.settle();
        timer.restart();
        // Command stops once the pane has been repainted. Whole keeps the same timer running until
        // the pane stops loading, so whole is never less than command.
        bench.trigger("mnuLinksDisplayCurrHTMLDoc");
        bench.pane()->repaint();
        command.append(msSince(timer));
        (void)QTest::qWaitFor([&] { return !bench.pane()->isLoading(); }, LoadMs);
        whole.append(msSince(timer));
    }
    const double floorMs = median(floor);
    const double commandMs = median(command);
    std::printf("Display current HTML doc, %s, body %lld characters:\n", qPrintable(path),
        static_cast<long long>(characters));
    std::printf("  to the pane showing the text  %8.1f ms   floor (question + setPlainText) %8.1f ms   "
                "ratio %.2f\n",
        commandMs, floorMs, commandMs / floorMs);
    std::printf("  of which the engine question alone  %8.1f ms\n", median(question));
    std::printf("  until the whole text is in the view, events running meanwhile  %8.1f ms\n", median(whole));
}

void listLinks(Bench &bench, int runs)
{
    if (!bench.open(QStringLiteral("/many"), QStringLiteral("Many"))) {
        std::fprintf(stderr, "bench_documenttools: /many did not load\n");
        return;
    }
    QList<double> everyLink, floor, repainted, command;
    for (int run = 0; run < runs; ++run) {
        bench.settle();
        QElapsedTimer timer;
        timer.start();
        (void)bench.engine().linkHrefs(DocumentTools::MaxListedLinks);
        floor.append(msSince(timer));

        // The same with the list emptied first, as the command does: the window repaints during the wait.
        bench.settle();
        timer.restart();
        // Emptying the list is inside the timed span, unlike the floor above.
        WindowControls(bench.browser()).cboLinksList->clear();
        (void)bench.engine().linkHrefs(DocumentTools::MaxListedLinks);
        repainted.append(msSince(timer));
        // Untimed, after the timer has been read.
        bench.trigger("mnuLinksListLinks");

        bench.settle();
        timer.restart();
        bench.trigger("mnuLinksListLinks");
        command.append(msSince(timer));

        bench.settle();
        timer.restart();
        // Asks for every link. A count other than ManyLinks is only reported on stderr and does
        // not stop the run.
        const QStringList all = bench.engine().linkHrefs(ManyLinks);
        everyLink.append(msSince(timer));
        if (all.size() != ManyLinks)
            std::fprintf(stderr, "bench_documenttools: %lld links\n", static_cast<long long>(all.size()));
    }
    const double floorMs = median(floor);
    const double commandMs = median(command);
    std::printf("List links, %d links:\n", ManyLinks);
    std::printf(
        "  to the list filled  %8.1f ms   floor (the same question, %d addresses) %8.1f ms   ratio %.2f\n",
        commandMs, DocumentTools::MaxListedLinks, floorMs, commandMs / floorMs);
    std::printf("  for comparison, the question with the list emptied first  %8.1f ms\n", median(repainted));
    std::printf(
        "  for comparison, the question for all %d addresses  %8.1f ms\n", ManyLinks, median(everyLink));
}

} // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The third argument sets the number of runs, at least 1. A non-numeric value gives 0 from
    // toInt and then 1.
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : DefaultRuns;

    Bench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "bench_documenttools: the browser window did not start\n");
        return 1;
    }
    std::printf("medians of %d runs\n", runs);
    displayCurrent(bench, QStringLiteral("/big"), runs);
    // The same page without line breaks, measured with the same number of runs.
    displayCurrent(bench, QStringLiteral("/big-one-line"), runs);
    listLinks(bench, runs);
    return 0;
}
