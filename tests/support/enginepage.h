#pragma once

#include "components/engine/browserprofile.h"
#include "components/engine/qtwebengine.h"
#include "realenginefactory.h"
#include "testserver.h"

#include <QTest>
#include <QWidget>
#include <memory>

// The real engine's view alone in a shown window of its own, its home and search pages on a local test
// server.
struct EnginePage
{
    bool start()
    {
        server = std::make_unique<TestServer>();
        if (!server->start())
            return false;
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        profile = std::make_unique<BrowserProfile>();
        engine = new QtWebEngine(profile.get(),
            EngineSettings {server->url("/page/Home").toString(), server->url("/page/Search").toString(), {}},
            window.get());
        engine->widget()->resize(800, 600);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    ~EnginePage()
    {
        // The page, and the windows it opened, before their profile.
        window.reset();
        waitForEndedPages(*profile);
        profile.reset();
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<BrowserProfile> profile;
    QtWebEngine *engine = nullptr;
};
