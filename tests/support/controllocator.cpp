#include "controllocator.h"

#include "browser/browserwindow.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

ControlLocator::ControlLocator()
    : m_components(std::make_unique<FakeComponentFactory>())
    , m_frame(std::make_unique<FrameWindow>(*m_components, [] { }))
{
    m_frame->setAttribute(Qt::WA_DontShowOnScreen);
    m_frame->load();
    m_frame->show();
}

ControlLocator::~ControlLocator() = default;

QRect ControlLocator::widgetRect(const QString &objectName, const QSize &frameSize)
{
    layOut(frameSize);
    const QWidget *widget = m_frame->findChild<QWidget *>(objectName);
    if (!widget || !widget->isVisibleTo(m_frame.get()))
        return {};
    return QRect(widget->mapTo(m_frame.get(), QPoint(0, 0)), widget->size());
}

QRect ControlLocator::toolbarButtonRect(const QString &toolTip, const QSize &frameSize)
{
    layOut(frameSize);
    const BrowserWindow *browser = m_frame->browserWindow();
    if (!browser)
        return {};
    QToolBar *toolbar = browser->controls().WebToolbar;
    const QList<QAction *> buttons = toolbar->actions();
    for (QAction *button : buttons) {
        if (button->toolTip() != toolTip)
            continue;
        const QWidget *widget = toolbar->widgetForAction(button);
        if (!widget || !widget->isVisibleTo(m_frame.get()))
            return {};
        return QRect(widget->mapTo(m_frame.get(), QPoint(0, 0)), widget->size());
    }
    return {};
}

void ControlLocator::layOut(const QSize &frameSize)
{
    if (m_frame->size() != frameSize) {
        m_frame->setWindowState(Qt::WindowNoState);
        m_frame->resize(frameSize);
    }
    // The main window, the document area and the browser window each lay out on a posted request.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}
