/*
 * Builds a hidden copy of the program's frame around fake components and reads control rectangles
 * from it. Each query first resizes the copy to the real frame's size in logical pixels and
 * flushes posted events so every layout has run. It then maps the widget into frame coordinates
 * and scales them back to display pixels.
 */
#include "controllocator.h"

#include "browser/browserwindow.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"
#include "windowcontrols.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>

#include <algorithm>

ControlLocator::ControlLocator()
    : m_components(std::make_unique<FakeComponentFactory>()),
      m_frame(std::make_unique<FrameWindow>(*m_components, [] {}))
{
    // With this attribute show() still polishes and lays out the frame, but no window appears on
    // the display.
    m_frame->setAttribute(Qt::WA_DontShowOnScreen);
    m_frame->load();
    m_frame->show();
}

ControlLocator::~ControlLocator() = default;

QRect ControlLocator::widgetRect(const QString &objectName, const QSize &frameSize)
{
    layOut(frameSize);
    return onScreen(m_frame->findChild<QWidget *>(objectName));
}

QRect ControlLocator::toolbarButtonRect(const QString &toolTip, const QSize &frameSize)
{
    layOut(frameSize);
    const BrowserWindow *browser = m_frame->browserWindow();
    if (!browser)
        return {};
    // The first action whose tool tip matches exactly gives the button. No match gives an empty
    // rectangle.
    QToolBar *toolbar = WindowControls(const_cast<BrowserWindow *>(browser)).WebToolbar;
    const QList<QAction *> buttons = toolbar->actions();
    const auto button = std::find_if(buttons.cbegin(), buttons.cend(),
        [&](const QAction *action) { return action->toolTip() == toolTip; });
    return button == buttons.cend() ? QRect() : onScreen(toolbar->widgetForAction(*button));
}

void ControlLocator::layOut(const QSize &frameSize)
{
    // The screen's scale turns the program's own coordinates into the pixels of the display.
    const QSize size = (QSizeF(frameSize) / m_frame->devicePixelRatioF()).toSize();
    if (m_frame->size() != size) {
        // The window state is cleared before the resize, so the resize applies to a normal window.
        m_frame->setWindowState(Qt::WindowNoState);
        m_frame->resize(size);
    }
    // The main window, the document area and the browser window each lay out on a posted request.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

QRect ControlLocator::onScreen(const QWidget *widget) const
{
    // A missing widget, or one hidden inside the frame, gives an empty rectangle, which callers
    // treat as not found.
    if (!widget || !widget->isVisibleTo(m_frame.get()))
        return {};
    const qreal scale = m_frame->devicePixelRatioF();
    return QRectF(QPointF(widget->mapTo(m_frame.get(), QPoint(0, 0))) * scale, QSizeF(widget->size()) * scale)
        .toRect();
}
