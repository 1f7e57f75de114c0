#pragma once

#include "browser/browserwindow.h"
#include "fakecomponents.h"
#include "shell/framewindow.h"
#include "windowcontrols.h"

#include <memory>

// The real frame and browser window around fake components, as the program starts them.
struct BrowserFixture
{
    FakeComponentFactory components;
    std::unique_ptr<FrameWindow> frame;
    bool programEnded = false;

    // Starts the program: the frame's Load, then the frame is shown.
    void start();

    BrowserWindow *browser() const { return frame->browserWindow(); }
    WindowControls controls() const { return WindowControls(browser()); }
    FakeWebEngine *engine() const { return components.engine; }
    FakeTextPane *textPane() const { return components.text; }

    // Text view as Links > Display current HTML doc leaves it, with `source` as the page's body markup.
    void showTextView(const QString &source = QStringLiteral("<p>source</p>"));
    // Browser view again, as Links > Restore web browser leaves it.
    void showBrowserView();
};
