#include "browser/viewmodes.h"

#include "browser/browsermenus.h"
#include "browser/linkpanel.h"
#include "browser/webtoolbar.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/webengine.h"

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
        return;
    }
    m.links.setVisible(true);
    m.textPane.setText(QString());
    m.textPane.widget()->setVisible(false);
    m.engine.widget()->setVisible(true);
    setBrowserMode(true);
}
