/*
 * Builds the real frame around fake components for widget tests; start() must run first, since
 * every other member reaches the browser through `frame`.
 */
#include "browserfixture.h"

#include <QTest>

void BrowserFixture::start()
{
    // The callback only sets programEnded, so a test can check whether the frame asked the program
    // to end.
    frame = std::make_unique<FrameWindow>(components, [this] { programEnded = true; });
    frame->load();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
}

void BrowserFixture::showTextView(const QString &source)
{
    // The body is set before the menu item fires, so the text view shows this markup.
    engine()->body = source;
    controls().item("mnuLinksDisplayCurrHTMLDoc")->trigger();
}

void BrowserFixture::showBrowserView()
{
    controls().item("mnuLinksRestoreWebBrowser")->trigger();
}
