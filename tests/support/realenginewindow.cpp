#include "realenginewindow.h"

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
    return QTest::qWaitForWindowExposed(frame.get()) && waitForCaption(QStringLiteral("Home"));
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
