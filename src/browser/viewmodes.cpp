#include "browser/viewmodes.h"

#include "browser/browsermenus.h"
#include "browser/linkpanel.h"
#include "browser/webtoolbar.h"
#include "components/app/mousepointer.h"
#include "components/engine/webengine.h"
#include "components/text/textpane.h"
#include "core/apperror.h"

#include <QWidget>

void ViewModes::setBrowserMode(bool browserView)
{
    m.pointer.set(MousePointer::Hourglass);
    m.menus.setView(browserView);
    m.toolbar.setView(browserView);
    m.pointer.set(MousePointer::Default);
}

void ViewModes::restoreWebBrowser()
{
    if (m.engine.widget()->isVisibleTo(m.window)) {
        m.textPane.widget()->setVisible(false);
        // List links from text view shows the engine with the text view's states; without this the menus
        // and buttons that lead back would stay off for good.
        setBrowserMode(true);
        return;
    }
    m.links.setVisible(true);
    m.textPane.setText(QString());
    m.textPane.widget()->setVisible(false);
    m.engine.widget()->setVisible(true);
    setBrowserMode(true);
}

void ViewModes::showTextView()
{
    resumeNext([this] { m.engine.widget()->hide(); });
    resumeNext([this] { m.textPane.widget()->show(); });
    resumeNext([this] { setBrowserMode(false); });
}

void ViewModes::showBrowserView()
{
    m.engine.widget()->show();
    m.textPane.widget()->hide();
}
