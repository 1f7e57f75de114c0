// The built-in start page on the real engine: it states the engine's versions, and warns when the engine's
// security fixes are more than a year older than the program.

#include "components/engine/browserprofile.h"
#include "components/engine/qtwebengine.h"
#include "realenginefactory.h"

#include <QTest>
#include <QWidget>
#include <memory>

class TestStartPage : public QObject
{
    Q_OBJECT

private slots:
    void statesTheEnginesAge()
    {
        auto profile = std::make_unique<BrowserProfile>();
        auto window = std::make_unique<QWidget>();
        auto *engine = new QtWebEngine(profile.get(),
            EngineSettings {EngineSettings::builtInHomePage(), EngineSettings::defaultSearchPage(), {}},
            window.get());
        window->show();
        engine->goHome();
        QTRY_VERIFY_WITH_TIMEOUT(
            !engine->busy() && engine->locationName() == QStringLiteral("Tarnwick — Start"), 30000);

        const EngineAge age = QtWebEngine::engineAge();
        QCOMPARE(age.chromiumVersion, QString::fromLatin1(qWebEngineChromiumVersion()));
        QTRY_VERIFY(engine->pageText().contains(age.versionText()));
        const QString text = engine->pageText();
        QVERIFY(text.contains(QStringLiteral("Chromium ") + age.securityPatchVersion));
        QCOMPARE(text.contains(QStringLiteral("is outdated")), age.outdated);
        if (age.outdated)
            QVERIFY(text.contains(age.warning()));

        // The page goes before its profile.
        window.reset();
        QVERIFY(waitForEndedPages(*profile));
    }
};

TARNWICK_ENGINE_TEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
