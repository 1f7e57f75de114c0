/*
 * Puts the engine's view over the whole window when the page asks for full screen and undoes it
 * when the page leaves. The engine's fullScreenChanged signal drives enter and restore: enter
 * saves the view's geometry and hidden state and has the layout hide the other controls, and
 * restore puts the view and those controls back. The notice label lives inside the view, sits
 * centred on its top edge, and a single-shot timer hides it after NoticeShownMs.
 */
#include "browser/pagefullscreen.h"

#include "browser/windowlayout.h"
#include "components/engine/viewoverlay.h"
#include "components/engine/webengine.h"

#include <QLabel>
#include <QWidget>

PageFullScreen::PageFullScreen(QWidget *window, WebEngine &engine, WindowLayout &layout)
    : QObject(window), m_window(window), m_engine(engine), m_layout(layout),
      m_notice(new QLabel(engine.widget()))
{
    m_notice->setObjectName(QStringLiteral("lblFullScreen"));
    m_notice->setText(QStringLiteral("Press Esc to leave full screen"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setMargin(12);
    m_notice->setAutoFillBackground(true);
    QPalette colours = m_notice->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    m_notice->setPalette(colours);
    m_notice->hide();
    new ViewOverlay(m_notice, [this] { placeNotice(); });
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(NoticeShownMs);
    connect(&m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
    connect(&engine, &WebEngine::fullScreenChanged, this, [this](bool on) {
        // A repeated signal with the same state is ignored, so the saved geometry is never
        // overwritten by the full-screen one and changed fires once per switch.
        if (on == m_on)
            return;
        on ? enter() : restore();
        emit changed(on);
    });
}

void PageFullScreen::enter()
{
    m_on = true;
    QWidget *view = m_engine.widget();
    m_layout.hideControls();
    m_viewGeometry = view->geometry();
    m_viewWasHidden = view->isHidden();
    view->show();
    fill();
    m_notice->adjustSize();
    placeNotice();
    m_notice->show();
    m_notice->raise();
    m_noticeTimer.start();
    view->setFocus();
}

void PageFullScreen::restore()
{
    m_on = false;
    m_noticeTimer.stop();
    m_notice->hide();
    m_engine.widget()->setGeometry(m_viewGeometry);
    m_engine.widget()->setHidden(m_viewWasHidden);
    m_layout.showHiddenControls();
}

void PageFullScreen::fill()
{
    if (!m_on)
        return;
    QWidget *view = m_engine.widget();
    view->setGeometry(m_window->rect());
    placeNotice();
}

void PageFullScreen::placeNotice()
{
    // Centred horizontally: a 1000-pixel view and a 300-pixel notice put the notice at x 350.
    m_notice->move((m_engine.widget()->width() - m_notice->width()) / 2, 0);
}

bool PageFullScreen::leave()
{
    if (!m_on)
        return false;
    m_engine.exitFullScreen();
    return true;
}
