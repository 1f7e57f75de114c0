// The engine's load bookkeeping against the load events Qt 6.4 and Qt 6.8 give, as recorded on each from the
// real engine against the local test server (addresses shortened to their paths).

#include "components/engine/pageloadstate.h"

#include <QTest>

namespace {

using Report = PageLoadState::Report;
using Status = PageLoadState::Status;

QUrl address(const QString &path)
{
    return QUrl(QStringLiteral("http://127.0.0.1") + path);
}

Status statusNamed(const QString &name)
{
    if (name == QStringLiteral("Started"))
        return Status::Started;
    if (name == QStringLiteral("Stopped"))
        return Status::Stopped;
    if (name == QStringLiteral("Succeeded"))
        return Status::Succeeded;
    if (name != QStringLiteral("Failed"))
        qFatal("unknown load status %s", qPrintable(name));
    return Status::Failed;
}

QString describe(Report report)
{
    switch (report) {
    case Report::NavigationStarted:
        return QStringLiteral("navigationStarted");
    case Report::NavigateCompleteLater:
        return QStringLiteral("navigateComplete2 later");
    case Report::NavigateComplete:
        return QStringLiteral("navigateComplete2");
    case Report::DownloadComplete:
        return QStringLiteral("downloadComplete");
    case Report::DialogsLoadEnded:
        return QStringLiteral("dialogs: load ended");
    case Report::DialogsLoadStopped:
        return QStringLiteral("dialogs: load stopped");
    }
    return {};
}

// Plays one recorded event: "navigate /path" (an address typed), "back /path" or "refresh /path" (the
// window's calls, with the address they go to), "loadStarted", "urlChanged /path", "loadingChanged <status>
// /path at /page's path", "loadFinished ok|failed" (at the address of the last urlChanged). Stop needs no
// line: the window's call goes to the engine alone. Returns what the state answered.
QStringList play(PageLoadState &state, QUrl &page, const QString &event)
{
    const QStringList words = event.split(QLatin1Char(' '));
    const QString &name = words.first();
    PageLoadState::Reports reports;
    if (name == QStringLiteral("navigate"))
        state.navigating(address(words.at(1)));
    else if (name == QStringLiteral("back") || name == QStringLiteral("refresh"))
        state.navigating(address(words.at(1)), PageLoadState::Asked::HistoryOrReload);
    else if (name == QStringLiteral("loadStarted"))
        reports = state.loadStarted();
    else if (name == QStringLiteral("urlChanged")) {
        page = address(words.at(1));
        reports = state.urlChanged();
    } else if (name == QStringLiteral("loadingChanged") && words.size() == 5
        && words.at(3) == QStringLiteral("at"))
        reports = state.loadingChanged(statusNamed(words.at(1)), address(words.at(2)), address(words.at(4)));
    else if (name == QStringLiteral("loadFinished"))
        reports = state.loadFinished(words.at(1) == QStringLiteral("ok"), page);
    else
        qFatal("unknown event %s", qPrintable(event));
    QStringList described;
    for (const Report report : reports)
        described.append(describe(report));
    return described;
}

} // namespace

class TestPageLoadState : public QObject
{
    Q_OBJECT

private slots:
    void theWindowHearsOfEachLoadOnceAndInOrder_data();
    void theWindowHearsOfEachLoadOnceAndInOrder();
};

void TestPageLoadState::theWindowHearsOfEachLoadOnceAndInOrder_data()
{
    // Each row starts on /one, loaded and idle.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("busy"); // at the end
    QTest::addColumn<QString>("failedAddress"); // the path the window is told instead of the page's
    QTest::addColumn<bool>("errorPage"); // no connection to speak for

    const QString started = QStringLiteral("navigationStarted");
    const QString addressLater = QStringLiteral("navigateComplete2 later");
    const QString address = QStringLiteral("navigateComplete2");
    const QString ended = QStringLiteral("downloadComplete");
    const QString dialogsEnded = QStringLiteral("dialogs: load ended");
    const QString dialogsStopped = QStringLiteral("dialogs: load stopped");
    // The sequences both versions gave alike.
    const auto both = [](const char *name, const QStringList &events, const QStringList &reports, bool busy,
                          const QString &failedAddress, bool errorPage) {
        for (const char *version : {"Qt 6.4", "Qt 6.8"})
            QTest::addRow("%s: %s", version, name) << events << reports << busy << failedAddress << errorPage;
    };

    both("a load",
        QStringList {"navigate /two", "loadStarted", "loadingChanged Started /two at /one", "urlChanged /two",
            "loadFinished ok", "loadingChanged Succeeded /two at /two"},
        QStringList {started, addressLater, ended, dialogsEnded}, false, "", false);
    both("a navigation while the page still loads",
        QStringList {"navigate /stalled", "loadStarted", "loadingChanged Started /stalled at /one",
            "urlChanged /stalled", "navigate /two", "urlChanged /two", "loadFinished ok",
            "loadingChanged Succeeded /two at /two"},
        QStringList {started, addressLater, addressLater, ended, dialogsEnded}, false, "", false);
    both("a navigation before the first one has an address",
        QStringList {"navigate /silent", "loadStarted", "loadingChanged Started /silent at /one",
            "navigate /two", "urlChanged /two", "loadFinished ok", "loadingChanged Succeeded /two at /two"},
        QStringList {started, addressLater, ended, dialogsEnded}, false, "", false);
    both("a failed load",
        QStringList {"navigate /gone", "loadStarted", "loadingChanged Started /gone at /one",
            "urlChanged /gone", "loadFinished failed", "loadingChanged Failed /gone at /gone"},
        QStringList {started, addressLater, ended, dialogsEnded}, false, "", true);
    both("Stop",
        QStringList {"navigate /stalled", "loadStarted", "loadingChanged Started /stalled at /one",
            "urlChanged /stalled", "loadFinished failed", "loadingChanged Stopped /stalled at /stalled"},
        QStringList {started, addressLater, ended, dialogsStopped}, false, "", true);
    both("a fragment", QStringList {"navigate /one#part", "urlChanged /one#part"}, QStringList {addressLater},
        false, "", false);
    both("back to the page before a fragment", QStringList {"back /one", "urlChanged /one"},
        QStringList {addressLater}, false, "", false);
    both("back",
        QStringList {"back /zero", "loadStarted", "loadingChanged Started /zero at /one", "urlChanged /zero",
            "loadFinished ok", "loadingChanged Succeeded /zero at /zero"},
        QStringList {started, addressLater, ended, dialogsEnded}, false, "", false);
    both("refresh",
        QStringList {"refresh /one", "loadStarted", "loadingChanged Started /one at /one", "loadFinished ok",
            "loadingChanged Succeeded /one at /one"},
        QStringList {started, address, ended, dialogsEnded}, false, "", false);
    // The page being left may still end its own load after the window asked for the next one, before that one
    // starts (recorded on Qt 6.8, /before still loading as /form was asked for). Its end is neither the new
    // page's address nor a reason for the page's dialogs to show again: the left page runs until the next one
    // replaces it.
    QTest::newRow("Qt 6.8: the page being left ends its load before the next load starts")
        << QStringList {"navigate /before", "loadStarted", "loadingChanged Started /before at /one",
               "urlChanged /before", "navigate /form", "loadFinished ok",
               "loadingChanged Succeeded /before at /before", "loadStarted",
               "loadingChanged Started /form at /before", "urlChanged /form", "loadFinished ok",
               "loadingChanged Succeeded /form at /form"}
        << QStringList {started, addressLater, ended, started, addressLater, ended, dialogsEnded} << false
        << "" << false;
    // Or it ends it after the next load started, before that one takes its address: that load still runs.
    QTest::newRow("Qt 6.8: the page being left ends its load after the next load starts")
        << QStringList {"navigate /stalled", "loadStarted", "loadingChanged Started /stalled at /one",
               "urlChanged /stalled", "navigate /two", "loadStarted",
               "loadingChanged Started /two at /stalled", "loadFinished ok", "urlChanged /two",
               "loadFinished ok", "loadingChanged Succeeded /two at /two"}
        << QStringList {started, addressLater, started, addressLater, ended, dialogsEnded} << false << ""
        << false;
    QTest::newRow("Qt 6.8: Stop before the page has an address")
        << QStringList {"navigate /stalled", "loadStarted", "loadingChanged Started /stalled at /one",
               "loadFinished failed", "loadingChanged Stopped /stalled at /one"}
        << QStringList {started, ended, dialogsStopped} << false << "" << true;
    QTest::newRow("Qt 6.8: a refresh while the page still loads")
        << QStringList {"navigate /stalled", "loadStarted", "loadingChanged Started /stalled at /one",
               "urlChanged /stalled", "refresh /stalled", "loadFinished ok",
               "loadingChanged Succeeded /stalled at /stalled"}
        << QStringList {started, addressLater, address, ended, dialogsEnded} << false << "" << false;
}

void TestPageLoadState::theWindowHearsOfEachLoadOnceAndInOrder()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, reports);
    QFETCH(bool, busy);
    QFETCH(QString, failedAddress);
    QFETCH(bool, errorPage);
    PageLoadState state;
    QUrl page;
    for (const QString &event :
        QStringList {"navigate /one", "loadStarted", "loadingChanged Started /one at /", "urlChanged /one",
            "loadFinished ok", "loadingChanged Succeeded /one at /one"})
        play(state, page, event);

    QStringList answered;
    for (const QString &event : events) {
        const QStringList answer = play(state, page, event);
        for (const QString &report : answer)
            answered.append(report);
    }
    QCOMPARE(answered, reports);
    QCOMPARE(state.busy(), busy);
    QCOMPARE(state.failedAddress(), failedAddress.isEmpty() ? QUrl() : address(failedAddress));
    QCOMPARE(state.showsErrorPage(), errorPage);
}

QTEST_GUILESS_MAIN(TestPageLoadState)
#include "tst_pageloadstate.moc"
