#include "browser/viewmodes.h"

#include "browser/browsercontrols.h"
#include "browser/commands.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/webengine.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QWidget>

void ViewModes::setBrowserMode(bool browserView)
{
    m_pointer.set(MousePointer::Hourglass);
    const auto enabledIn = [browserView](Views views) {
        return views == Views::Both || (views == Views::BrowserOnly) == browserView;
    };
    QHash<QString, bool> followsView;
    for (const MenuSpec &menu : menuTable()) {
        const bool enabled = enabledIn(menu.enabledIn);
        followsView.insert(QLatin1String(menu.name), menu.enabledIn != Views::Both);
        c.window->findChild<QMenu *>(QLatin1String(menu.name))->menuAction()->setEnabled(enabled);
    }
    for (const Command &command : commandTable()) {
        if (command.enabledIn == Views::Both)
            continue;
        if (*command.key)
            c.Buttons.item(QLatin1String(command.key))->setEnabled(enabledIn(command.enabledIn));
        // Items of a menu that follows the view keep their own state.
        if (!followsView.value(QLatin1String(command.menu)))
            c.menuItems.value(QLatin1String(command.menuItem))->setEnabled(enabledIn(command.enabledIn));
    }
    m_pointer.set(MousePointer::Default);
}

void ViewModes::restoreWebBrowser()
{
    if (c.ctlWebBrowser->widget()->isVisibleTo(c.window)) {
        c.Text1->widget()->setVisible(false);
        return;
    }
    c.picLinksListContainer->setVisible(true);
    c.Text1->setText(QString());
    c.Text1->widget()->setVisible(false);
    c.ctlWebBrowser->widget()->setVisible(true);
    setBrowserMode(true);
}
