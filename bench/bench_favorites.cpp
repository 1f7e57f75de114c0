// Figures for the favourites file at its classic size limit of 32,767 lines:
//   (a) adding one favourite (FavoritesFile::add): read the whole file, sort it with the address, write it;
//   (b) sortStrings against the plain selection sort it reproduces.
#include "referenceselectionsort.h"
#include "store/atomicfile.h"
#include "store/favoritesfile.h"
#include "store/sortstrings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The favourites file at its classic limit of 32,767 lines.
constexpr int LineCount = 32767;
constexpr int Runs = 7;

QString randomAddress(QRandomGenerator &random)
{
    static const char *const hosts[] = {"www", "Docs", "mail", "NEWS", "shop", "wiki"};
    QString word;
    // Each word has 3 to 11 letters, and each letter is upper case with a chance of 1 in 4.
    // Together with the mixed-case host names, the addresses differ in case as well as in letters.
    const int length = random.bounded(3, 12);
    for (int k = 0; k < length; ++k) {
        const char letter = char('a' + random.bounded(26));
        word.append(QChar(random.bounded(4) == 0 ? letter - 'a' + 'A' : letter));
    }
    return QStringLiteral("http://%1.%2.example/%3")
        .arg(QLatin1String(hosts[random.bounded(6)]), word, QString::number(random.bounded(1000)));
}

QStringList randomAddresses(int count, quint32 seed)
{
    // A fixed seed gives the same list on every run of the program. Seeds 1, 2 and 3 keep the file
    // lines, the additions and the sort input apart.
    QRandomGenerator random(seed);
    QStringList addresses;
    for (int k = 0; k < count; ++k)
        addresses.append(randomAddress(random));
    return addresses;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void benchAddition()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Favorites.txt"));
    // The file as adding its last line leaves it: sorted, every line ended by CR LF.
    const QStringList lines = randomAddresses(LineCount - 1, 1);
    const QByteArray start
        = favoritesAfterAdding(lines.mid(0, lines.size() - 1).join(QStringLiteral("\r\n")), lines.last())
              .value();
    const QStringList additions = randomAddresses(Runs, 2);
    const FavoritesFile file(path);

    std::vector<double> times;
    for (const QString &address : additions) {
        // The file is rewritten before each timed add, so every run starts from the same sorted
        // 32,766 lines.
        writeFileAtomically(path, start);
        QElapsedTimer timer;
        timer.start();
        file.add(address);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("add one favourite to a %d-line file: median %.1f ms over %d runs (file %lld KiB)\n",
        LineCount, median(times), Runs, static_cast<long long>(start.size() / 1024));
}

void benchSort()
{
    const QCollator collator = favoritesCollator();
    const QStringList lines = randomAddresses(LineCount, 3);

    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        // The views are rebuilt from the unsorted list each run, so every run starts from the same
        // order.
        std::vector<QStringView> items(lines.cbegin(), lines.cend());
        QElapsedTimer timer;
        timer.start();
        sortStrings(items, collator);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double fast = median(times);

    std::printf("plain selection sort of %d lines: running, this takes a while...\n", LineCount);
    std::fflush(stdout);
    QStringList items = lines;
    QElapsedTimer timer;
    timer.start();
    // Sorts a copy over indices 0 to size − 1 in a single run, since selection sort's quadratic
    // cost makes repeats take too long.
    referenceSelectionSort(items, 0, int(items.size()) - 1, collator);
    const double plain = timer.nsecsElapsed() / 1e6;

    std::printf("sort %d random lines: sortStrings median %.1f ms over %d runs; plain selection sort %.0f ms "
                "(one run); ratio %.0fx\n",
        LineCount, fast, Runs, plain, plain / fast);
}

} // namespace

int main()
{
    benchAddition();
    benchSort();
    return 0;
}
