// The window's handlers on their real files, the window built around fake components as in the unit tests,
// the settings store on disk:
//   (a) adding a favourite to a 32,767-line file: from the click on the add button to the list showing the
//       new entry, against the file work alone (FavoritesFile::add on the same file) as the floor;
//   (b) Enter in the address box, to the history recorded and the File menu refreshed (the fake engine's
//       navigation request costs nothing, so this is what comes on top of it), against one atomic write of
//       the settings file as the floor.
// Medians of several runs; prints figures and never fails on them.

#include "browser/browserwindow.h"
#include "core/memorytuning.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"
#include "store/atomicfile.h"
#include "store/favoritesfile.h"
#include "store/inisettingsstore.h"
#include "store/recenturls.h"
#include "testfiles.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int LineCount = 32767;
constexpr int Runs = 9;

// The window's components, but the settings store is the real one in the program's temporary directory.
class DiskStoreComponents : public FakeComponentFactory
{
public:
    SettingsStore &settingsStore() override { return diskStore; }
    IniSettingsStore diskStore {directory.filePath(QStringLiteral("settings.ini"))};
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString randomAddress(QRandomGenerator &random)
{
    static const char *const hosts[] = {"www", "Docs", "mail", "NEWS", "shop", "wiki"};
    QString word;
    for (int k = random.bounded(3, 12); k > 0; --k) {
        const char letter = char('a' + random.bounded(26));
        word.append(QChar(random.bounded(4) == 0 ? letter - 'a' + 'A' : letter));
    }
    return QStringLiteral("http://%1.%2.example/%3")
        .arg(QLatin1String(hosts[random.bounded(6)]), word, QString::number(random.bounded(1000)));
}

void benchFavoriteAddition(DiskStoreComponents &components, BrowserWindow &browser)
{
    QRandomGenerator random(1);
    QStringList lines;
    for (int k = 0; k < LineCount - 1; ++k)
        lines.append(randomAddress(random));
    // The file as adding its last line leaves it: sorted, every line ended by CR LF.
    const QByteArray start
        = favoritesAfterAdding(lines.mid(0, lines.size() - 1).join(QStringLiteral("\r\n")), lines.last())
              .value();
    const QString path = components.favoritesPath();
    const WindowControls c(&browser);

    std::vector<double> handler, fileWork;
    for (int run = 0; run < Runs; ++run) {
        const QString address = randomAddress(random);
        writeFileAtomically(path, start);
        QElapsedTimer timer;
        timer.start();
        FavoritesFile(path).add(address);
        fileWork.push_back(msSince(timer));

        writeFileAtomically(path, start);
        c.cboAddress->setEditText(address);
        timer.start();
        c.cmdAddFavorite->click();
        handler.push_back(msSince(timer));
        if (c.cboFavoritesList->findText(address) < 0 || c.cboFavoritesList->count() != LineCount)
            std::printf("bench_handlers: the list does not show the new entry\n");
    }
    const double whole = median(handler);
    const double floor = median(fileWork);
    std::printf(
        "add a favourite to a %d-line file (%lld KiB): click to list shown %.1f ms; the file work alone "
        "%.1f ms (floor); ratio %.2f; target 50 ms\n",
        LineCount, static_cast<long long>(start.size() / 1024), whole, floor, whole / floor);
}

void benchAddressEnter(DiskStoreComponents &components, BrowserWindow &browser)
{
    const WindowControls c(&browser);
    const QString settings = components.diskStore.filePath();
    std::vector<double> handler, oneWrite;
    for (int run = 0; run < Runs; ++run) {
        c.cboAddress->setEditText(QStringLiteral("http://site%1.example/page").arg(run));
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(c.cboAddress, Qt::Key_Return);
        handler.push_back(msSince(timer));

        const QByteArray bytes = fileBytes(settings);
        timer.start();
        writeFileAtomically(settings, bytes);
        oneWrite.push_back(msSince(timer));
    }
    const std::optional<SettingsStore::Entries> recorded
        = components.diskStore.allValues(RecentUrls::application(), RecentUrls::section());
    if (!recorded || recorded->value(0).second != QStringLiteral("http://site%1.example/page").arg(Runs - 1)
        || !c.mnuURLHistory[0]->isVisible())
        std::printf("bench_handlers: Enter did not record the address\n");
    const double whole = median(handler);
    const double floor = median(oneWrite);
    std::printf(
        "Enter in the address box to the history recorded and the menu refreshed: %.2f ms on top of the "
        "navigation request; one atomic write of the settings file %.2f ms (floor); ratio %.2f; target "
        "5 ms\n",
        whole, floor, whole / floor);
}

} // namespace

int main(int argc, char *argv[])
{
    tuneMemoryAllocator(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DiskStoreComponents components;
    FrameWindow frame(components, [] {});
    frame.load();
    frame.show();
    benchFavoriteAddition(components, *frame.browserWindow());
    benchAddressEnter(components, *frame.browserWindow());
    return 0;
}
