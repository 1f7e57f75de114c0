// The engine's home and search pages from engine.ini.

#include "core/enginesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEngineSettings : public QObject
{
    Q_OBJECT

private slots:
    void pagesComeFromTheEngineSection_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("search");
        QTest::newRow("no file") << QByteArray("<none>") << EngineSettings::builtInHomePage()
                                 << EngineSettings::defaultSearchPage();
        QTest::newRow("both set") << QByteArray(
            "[Engine]\nHomePage=http://h.test/\nSearchPage=http://s.test/?q=\n")
                                  << "http://h.test/"
                                  << "http://s.test/?q=";
        QTest::newRow("blank home") << QByteArray("[Engine]\nHomePage=  \n")
                                    << EngineSettings::builtInHomePage()
                                    << EngineSettings::defaultSearchPage();
        QTest::newRow("other section")
            << QByteArray("[Other]\nHomePage=http://h.test/\n") << EngineSettings::builtInHomePage()
            << EngineSettings::defaultSearchPage();
        QTest::newRow("garbage") << QByteArray("\x01\xff[[[\n=\n") << EngineSettings::builtInHomePage()
                                 << EngineSettings::defaultSearchPage();
    }

    void pagesComeFromTheEngineSection()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, home);
        QFETCH(QString, search);
        QTemporaryDir directory;
        const QString path = directory.filePath("engine.ini");
        if (ini != "<none>") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        const EngineSettings settings = EngineSettings::load(path);
        QCOMPARE(settings.homePage, home);
        QCOMPARE(settings.searchPage, search);
    }
};

QTEST_GUILESS_MAIN(TestEngineSettings)
#include "tst_core_enginesettings.moc"
