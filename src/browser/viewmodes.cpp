#include "browser/viewmodes.h"

#include "browser/browsercontrols.h"
#include "components/screenpointer.h"
#include "components/textpane.h"
#include "components/webengine.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

void ViewModes::setBrowserMode(bool browserView)
{
    ScreenPointer::set(ScreenPointer::Hourglass);
    for (QMenu *menu : {c.mnuGo, c.mnuFile, c.mnuCopy})
        menu->menuAction()->setEnabled(browserView);
    for (const char *key : {"tbrBack", "tbrForward", "tbrStop", "tbrHome", "tbrRefresh", "tbrSearch",
             "tbrFavoritesList", "tbrPrintDesktop", "tbrCapDesktop"})
        c.Buttons.item(QLatin1String(key))->setEnabled(browserView);
    c.mnuLinksPrintHTMLdoc->setEnabled(!browserView);
    c.mnuLinksSaveHTMLdoc->setEnabled(!browserView);
    c.Buttons.item(QStringLiteral("tbrPrintHTMLDoc"))->setEnabled(!browserView);
    c.Buttons.item(QStringLiteral("tbrSaveHTMLDoc"))->setEnabled(!browserView);
    ScreenPointer::set(ScreenPointer::Default);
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
