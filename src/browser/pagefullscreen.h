#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class QLabel;
class QWidget;
class WebEngine;
class WindowLayout;

// The page in full screen, inside the browser window: the engine's view alone over the whole window, with a
// short notice on how to leave. The layout takes the other controls away and, on leaving, shows again exactly
// those that were shown; the view goes back where it was.
class PageFullScreen : public QObject
{
    Q_OBJECT
public:
    // How long the notice stays over the page.
    static constexpr int NoticeShownMs = 4000;

    PageFullScreen(QWidget *window, WebEngine &engine, WindowLayout &layout);

    bool isOn() const { return m_on; }
    // Keeps the view over the whole window while the window changes size.
    void fill();
    // Asks the page to leave full screen; false when it is not in it.
    bool leave();

signals:
    // After the window has entered full screen or left it.
    void changed(bool on);

private:
    void enter();
    void restore();
    // At the middle of the top edge, above the engine's own widgets in the view.
    void placeNotice();

    QWidget *m_window;
    WebEngine &m_engine;
    WindowLayout &m_layout;
    QLabel *m_notice;
    QTimer m_noticeTimer;
    QRect m_viewGeometry;
    bool m_viewWasHidden = false; // the text view was shown
    bool m_on = false;
};
