// How long the window stops painting while its file work runs, the window built around fake components as
// in the unit tests with the settings store and the favourites file on disk:
//   (a) Enter in the address box records the address in a large settings file (58 MB), until the file holds
//       it;
//   (b) the add button adds a favourite to a large favourites file in random order (3.5 M lines), until the
//       list shows it;
// each against the same with a 1 KB file as the floor. The figure is the longest gap between two paints of
// the window while it runs (the window asks for a paint every 10 ms, offscreen). On a machine shared with
// other work the window's thread also waits for the processor now and then, and the longer the run, the
// longer its worst wait: so the idle window is measured for as long as the large file's work took, as a
// second floor. Prints figures and the time the work took; never fails on them. Target: no gap over 100 ms.
//
//   bench_stall [favourite lines, default 3500000] [settings MB, default 58]

#include "browser/browserwindow.h"
#include "core/memorytuning.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"
#include "store/filestamp.h"
#include "store/inisettingsstore.h"
#include "store/queuedsettingsstore.h"
#include "store/recenturls.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Records the time of each paint of a widget, which is asked for a paint every 10 ms.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget *widget) : m_widget(widget)
    {
        m_widget->installEventFilter(this);
        m_ticker.setInterval(10);
        connect(&m_ticker, &QTimer::timeout, m_widget, [this] { m_widget->update(); });
        m_clock.start();
        m_ticker.start();
    }

    // The longest gap between two paints while `work` runs, started from the event loop and ended when
    // `done` holds (at most `limitMs`).
    double longestGapMs(const std::function<void()> &work, const std::function<bool()> &done, int limitMs)
    {
        QTest::qWait(100); // the paints settle into their pace
        m_longest = 0;
        m_last = m_clock.nsecsElapsed();
        bool started = false;
        QTimer::singleShot(0, m_widget, [&] {
            work();
            started = true;
        });
        if (!QTest::qWaitFor([&] { return started && done(); }, limitMs))
            std::printf("bench_stall: the work did not end within %d ms\n", limitMs);
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        }
        return false;
    }

private:
    QWidget *m_widget;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

QByteArray randomAddress(QRandomGenerator &random)
{
    static const char *const hosts[] = {"www", "Docs", "mail", "NEWS", "shop", "wiki"};
    QByteArray word;
    for (int k = random.bounded(3, 12); k > 0; --k) {
        const char letter = char('a' + random.bounded(26));
        word.append(random.bounded(4) == 0 ? char(letter - 'a' + 'A') : letter);
    }
    return "http://" + QByteArray(hosts[random.bounded(6)]) + '.' + word + ".example/"
        + QByteArray::number(random.bounded(1000));
}

QByteArray randomFavorites(qint64 lines)
{
    QRandomGenerator random(1);
    QByteArray bytes;
    bytes.reserve(lines * 40);
    for (qint64 k = 0; k < lines; ++k)
        bytes += randomAddress(random) + "\r\n";
    return bytes;
}

// Sections of ten entries each, as other programs leave in a shared settings file, up to `bytes`, with the
// history at the end.
QByteArray largeSettings(qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes + 4096);
    for (int section = 0; text.size() < bytes; ++section) {
        text += "[Other program/Section " + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 10; ++key)
            text += "Key" + QByteArray::number(key) + "=some value of a setting, " + QByteArray::number(key)
                + "\n";
    }
    text += "[Morvalen/URL History]\nURLHistory1=http://old.example/\n";
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::printf("bench_stall: cannot write %s\n", qPrintable(path));
}

// The window over the settings file `settings` (written first) and the favourites file `favorites`, both in
// the program's temporary directory.
struct Window
{
    Window(const QByteArray &settings, const QByteArray &favorites)
    {
        settingsPath = components.directory.filePath(QStringLiteral("settings.ini"));
        writeFile(settingsPath, settings);
        writeFile(components.favoritesPath(), favorites);
        store = std::make_unique<QueuedSettingsStore>(std::make_unique<IniSettingsStore>(settingsPath));
        components.storeInUse = store.get();
        frame = std::make_unique<FrameWindow>(components, [] {});
        frame->load();
        frame->show();
        controls = std::make_unique<WindowControls>(frame->browserWindow());
        clock = std::make_unique<PaintClock>(frame.get());
    }

    FakeComponentFactory components;
    QString settingsPath;
    std::unique_ptr<QueuedSettingsStore> store;
    std::unique_ptr<FrameWindow> frame;
    std::unique_ptr<WindowControls> controls;
    std::unique_ptr<PaintClock> clock;
};

// The longest gap between paints of the idle window over `durationMs`.
double idleGap(double durationMs)
{
    Window window {QByteArray(), QByteArray()};
    QElapsedTimer timer;
    return window.clock->longestGapMs([&] { timer.start(); },
        [&] { return double(timer.elapsed()) >= durationMs; }, int(durationMs) + 60000);
}

double recordingStall(const QByteArray &settings, double *tookMs)
{
    Window window(settings, QByteArray());
    const FileStamp before = FileStamp::of(window.settingsPath);
    window.controls->cboAddress->setEditText(QStringLiteral("http://new.example/"));
    QElapsedTimer timer;
    timer.start();
    const double gap
        = window.clock->longestGapMs([&] { QTest::keyClick(window.controls->cboAddress, Qt::Key_Return); },
            [&] { return !(FileStamp::of(window.settingsPath) == before); }, 120000);
    *tookMs = double(timer.nsecsElapsed()) / 1e6;
    if (IniSettingsStore(window.settingsPath)
            .value(RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1))
        != QStringLiteral("http://new.example/"))
        std::printf("bench_stall: Enter did not record the address\n");
    return gap;
}

double additionStall(const QByteArray &favorites, double *tookMs)
{
    Window window(QByteArray(), favorites);
    window.controls->item("mnuFileFavoritesList")->trigger();
    window.controls->cboAddress->setEditText(QStringLiteral("http://added.example/"));
    bool added = false;
    QElapsedTimer timer;
    timer.start();
    const double gap = window.clock->longestGapMs(
        [&] {
            window.controls->cmdAddFavorite->click();
            added = true;
        },
        [&] { return added; }, 600000);
    *tookMs = double(timer.nsecsElapsed()) / 1e6;
    if (window.controls->cboFavoritesList->findText(QStringLiteral("http://added.example/")) < 0)
        std::printf("bench_stall: the list does not show the new favourite\n");
    return gap;
}

} // namespace

int main(int argc, char *argv[])
{
    tuneMemoryAllocator(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 3500000;
    const qint64 settingsMb = argc > 2 ? QByteArray(argv[2]).toLongLong() : 58;

    double took = 0, floorTook = 0;
    const double floorRecord = recordingStall(largeSettings(1024), &floorTook);
    const QByteArray settings = largeSettings(settingsMb * 1000 * 1000);
    const double record = recordingStall(settings, &took);
    double idle = idleGap(took);
    std::printf(
        "record an address into a %.1f MB settings file: longest gap between paints %.1f ms (the record "
        "took %.0f ms); with a 1 KB file %.1f ms (floor, %.0f ms); ratio %.2f; the idle window over "
        "%.0f ms %.1f ms (floor); ratio %.2f; target 100 ms\n",
        double(settings.size()) / 1e6, record, took, floorRecord, floorTook, record / floorRecord, took, idle,
        record / idle);

    const double floorAdd = additionStall(randomFavorites(24), &floorTook);
    const QByteArray favorites = randomFavorites(lines);
    const double add = additionStall(favorites, &took);
    idle = idleGap(took);
    std::printf(
        "add a favourite to a %lld-line file in random order (%.1f MB): longest gap between paints "
        "%.1f ms (the add took %.0f ms); with a 1 KB file %.1f ms (floor, %.0f ms); ratio %.2f; the idle "
        "window over %.0f ms %.1f ms (floor); ratio %.2f; target 100 ms\n",
        static_cast<long long>(lines), double(favorites.size()) / 1e6, add, took, floorAdd, floorTook,
        add / floorAdd, took, idle, add / idle);
    return 0;
}
