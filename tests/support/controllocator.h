#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class FakeComponentFactory;
class FrameWindow;
class QWidget;

// Where the controls of the running program lie inside its frame window, for clicks and screenshot
// comparisons. The same frame and browser window are built here around fake components and laid out at the
// real window's size, never shown on screen. They share the program's style, fonts and screen, so the places
// match to the pixel without any constant taken from a screenshot. Sizes and places are in the display's
// pixels, as xdotool and screenshots have them.
class ControlLocator
{
public:
    ControlLocator();
    ~ControlLocator();

    // The frame-relative rectangle of the widget with this object name ("cboAddress", "WebToolbar",
    // "StatusBar1"); empty when there is none or it is hidden.
    QRect widgetRect(const QString &objectName, const QSize &frameSize);
    // The frame-relative rectangle of the browser toolbar's button with this tool tip ("Back", "Stop").
    QRect toolbarButtonRect(const QString &toolTip, const QSize &frameSize);

private:
    void layOut(const QSize &frameSize);
    QRect onScreen(const QWidget *widget) const;

    std::unique_ptr<FakeComponentFactory> m_components;
    std::unique_ptr<FrameWindow> m_frame;
};
