// The engine settings from engine.ini: home and search pages, the linked-document limit.

#include "core/enginesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The settings read from an engine.ini holding `ini`; "<none>": from a file that does not exist.
EngineSettings settingsFrom(const QByteArray &ini)
{
    // The temporary folder and its file are removed when this function returns, after load() has
    // read them, so each row starts from nothing.
    QTemporaryDir directory;
    const QString path = directory.filePath("engine.ini");
    if (ini != "<none>") {
        QFile file(path);
        // A failed or short write stops the whole run, since a row tested against a partial file
        // would not test what it names.
        if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    return EngineSettings::load(path);
}

} // namespace

class TestEngineSettings : public QObject
{
    Q_OBJECT

private slots:
    void pagesComeFromTheEngineSection_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("search");
        // With no file, the home page is the built-in one and the search page is the default.
        QTest::newRow("no file") << QByteArray("<none>") << EngineSettings::builtInHomePage()
                                 << EngineSettings::defaultSearchPage();
        QTest::newRow("both set") << QByteArray(
            "[Engine]\nHomePage=http://h.test/\nSearchPage=http://s.test/?q=\n")
                                  << "http://h.test/"
                                  << "http://s.test/?q=";
        // A value of only spaces counts as unset, so the built-in home page stands.
        QTest::newRow("blank home") << QByteArray("[Engine]\nHomePage=  \n")
                                    << EngineSettings::builtInHomePage()
                                    << EngineSettings::defaultSearchPage();
        // Keys are read only from the [Engine] section; the same key in another section is
        // ignored.
        QTest::newRow("other section")
            << QByteArray("[Other]\nHomePage=http://h.test/\n") << EngineSettings::builtInHomePage()
            << EngineSettings::defaultSearchPage();
        // Unparsable bytes must not throw or stop loading; they give the defaults.
        QTest::newRow("garbage") << QByteArray("\x01\xff[[[\n=\n") << EngineSettings::builtInHomePage()
                                 << EngineSettings::defaultSearchPage();
    }

    void pagesComeFromTheEngineSection()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, home);
        QFETCH(QString, search);
        const EngineSettings settings = settingsFrom(ini);
        QCOMPARE(settings.homePage, home);
        QCOMPARE(settings.searchPage, search);
    }

    void wordsGoToTheSearchQuery_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("query");
        // Without a SearchQuery, the query is the search page with q=%s appended: after ? when the
        // page has no query part, after & when it has one.
        QTest::newRow("unset") << QByteArray("[Engine]\nSearchPage=http://s.test/find\n")
                               << "http://s.test/find?q=%s";
        QTest::newRow("search page with a query")
            << QByteArray("[Engine]\nSearchPage=http://s.test/?lang=en\n") << "http://s.test/?lang=en&q=%s";
        // A SearchQuery holding %s is used exactly as written.
        QTest::newRow("set") << QByteArray("[Engine]\nSearchQuery=http://s.test/?terms=%s&safe=1\n")
                             << "http://s.test/?terms=%s&safe=1";
        // A SearchQuery with no %s still yields a query that ends in q=%s, so the words always
        // have a place.
        QTest::newRow("no place for the words")
            << QByteArray("[Engine]\nSearchPage=http://s.test/\nSearchQuery=http://s.test/?q=\n")
            << "http://s.test/?q=%s";
        QTest::newRow("no file") << QByteArray("<none>") << EngineSettings::defaultSearchPage() + "?q=%s";
    }

    void wordsGoToTheSearchQuery()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, query);
        QCOMPARE(settingsFrom(ini).searchQueryOrDefault(), query);
    }

    void linkedDocumentLimitIsWholeMebibytesWithinBounds_data()
    {
        // The limit is stored in bytes, as the whole number of mebibytes from the file times MiB.
        // Any value outside 1 to 1024, or anything that is not a plain integer, gives the default.
        constexpr qint64 MiB = EngineSettings::MiB;
        const qint64 byDefault = EngineSettings::DefaultLinkedDocumentLimitMiB * MiB;
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("unset") << QByteArray("[Engine]\nHomePage=http://h.test/\n") << byDefault;
        QTest::newRow("set") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=8\n") << 8 * MiB;
        // Surrounding spaces are trimmed before the number is read.
        QTest::newRow("spaces") << QByteArray("[Engine]\nLinkedDocumentLimitMiB= 2 \n") << 2 * MiB;
        QTest::newRow("largest") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=1024\n") << 1024 * MiB;
        QTest::newRow("too large") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=1025\n") << byDefault;
        // A number too large for the integer type falls back to the default instead of wrapping.
        QTest::newRow("overflowing") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=99999999999999999999\n")
                                     << byDefault;
        QTest::newRow("zero") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=0\n") << byDefault;
        QTest::newRow("negative") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=-5\n") << byDefault;
        QTest::newRow("not a number") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=lots\n") << byDefault;
        // A unit suffix makes the value not a number, so it is not read as 8.
        QTest::newRow("with a unit") << QByteArray("[Engine]\nLinkedDocumentLimitMiB=8M\n") << byDefault;
    }

    void linkedDocumentLimitIsWholeMebibytesWithinBounds()
    {
        QFETCH(QByteArray, ini);
        QFETCH(qint64, limit);
        QCOMPARE(settingsFrom(ini).linkedDocumentLimit, limit);
    }
};

QTEST_GUILESS_MAIN(TestEngineSettings)
#include "tst_core_enginesettings.moc"
