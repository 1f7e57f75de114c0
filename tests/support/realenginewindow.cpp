#include "realenginewindow.h"

#include "components/engine/qtwebengine.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

bool RealEngineWindow::start()
{
    if (!server.start())
        return false;
    components = std::make_unique<RealEngineFactory>(EngineSettings {
        server.url("/page/Home").toString(), server.url("/page/Search").toString(), downloadDirectory});
    frame = std::make_unique<FrameWindow>(*components, [] {});
    frame->load();
    frame->show();
    // Qt 6.8's engine names the page before its load has ended: a test that went on at the title alone would
    // take the end of the home page's load for the end of its own.
    return QTest::qWaitForWindowExposed(frame.get()) && waitForCaption(QStringLiteral("Home"))
        && QTest::qWaitFor([this] { return !components->engine->busy(); }, LoadTimeoutMs);
}

bool RealEngineWindow::waitForCaption(const QString &title, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return caption() == title; }, timeoutMs);
}

BrowserWindow *RealEngineWindow::browser() const
{
    return frame->browserWindow();
}

QString RealEngineWindow::caption() const
{
    return browser()->windowTitle();
}

void RealEngineWindow::open(const QString &path, const QString &title)
{
    c().cboAddress->setEditText(server.url(path).toString());
    QTest::keyClick(c().cboAddress, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), title, LoadTimeoutMs);
}

void RealEngineWindow::trigger(const char *menuItem) const
{
    browser()->findChild<QAction *>(QLatin1String(menuItem))->trigger();
}
