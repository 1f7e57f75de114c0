/*
 * Builds the real engine, transfer and text pane for tests from one EngineSettings, sharing one
 * BrowserProfile among every engine it creates. It also provides the start-up and wait helpers
 * that engine tests use.
 */
#include "realenginefactory.h"

#include "components/engine/browserprofile.h"
#include "components/engine/qtwebengine.h"
#include "components/network/qtinettransfer.h"
#include "components/text/qttextpane.h"

#include <unistd.h>

RealEngineFactory::RealEngineFactory(EngineSettings settings) : m_settings(std::move(settings)) { }

WebEngine *RealEngineFactory::createWebEngine(QWidget *window)
{
    // The profile is made on first use and parented to the application, so it outlives the windows
    // that use it.
    if (!m_profile)
        m_profile = new BrowserProfile(QCoreApplication::instance());
    // Only the most recent engine is kept, and the QPointer turns null once that engine is
    // deleted.
    engine = new QtWebEngine(m_profile, m_settings, window);
    return engine;
}

InetTransfer *RealEngineFactory::createInetTransfer(QWidget *window)
{
    return new QtInetTransfer(m_settings.linkedDocumentLimit, window);
}

TextPane *RealEngineFactory::createTextPane(QWidget *window)
{
    return new QtTextPane(window);
}

bool waitForEndedPages(const BrowserProfile &profile)
{
    constexpr int TimeLimitMs = 10000;
    return QTest::qWaitFor([&profile] { return profile.endingPages() == 0; }, TimeLimitMs);
}

int runEngineTest(int argc, char **argv, QObject *test)
{
    // The engine's sandbox cannot run as root, so it is turned off for a root user.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(test, argc, argv);
}
