#pragma once

#include "browser/browserwindow.h"
#include "realenginefactory.h"
#include "shell/framewindow.h"
#include "testserver.h"
#include "windowcontrols.h"

#include <QDir>
#include <QString>
#include <memory>

// The program's frame and browser window on the real engine, against a local server that serves the home and
// search pages.
struct RealEngineWindow
{
    static constexpr int LoadTimeoutMs = 30000;

    TestServer server;
    std::unique_ptr<RealEngineFactory> components;
    std::unique_ptr<FrameWindow> frame;
    QString downloadDirectory = QDir::tempPath();

    // Starts the server, then the program, and waits until the home page's title is the caption and its load
    // has ended. False when any of it fails.
    bool start();
    bool waitForCaption(const QString &caption, int timeoutMs = LoadTimeoutMs) const;

    // Types the server's address of `path` into the address box, presses Enter and waits for `title`.
    void open(const QString &path, const QString &title);
    // Chooses the menu item with this object name.
    void trigger(const char *menuItem) const;

    BrowserWindow *browser() const;
    WindowControls c() const { return WindowControls(browser()); }
    QString caption() const;
};
