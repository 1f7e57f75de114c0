/*
 * Looks up the browser window's controls by object name once, at construction, and keeps null for
 * any that is missing. Menus and menu items are looked up again on each call instead, and a
 * missing one stops the test program.
 */
#include "windowcontrols.h"

#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"

namespace {

// Gives null when the window has no child of this type and name; the constructor keeps such nulls
// as they are.
template<typename Control> Control *find(QWidget *window, const char *name)
{
    return window->findChild<Control *>(QLatin1String(name));
}

// Unlike find, a missing control is fatal: qFatal ends the whole test program, naming the
// control's class and object name in the message.
template<typename Control> Control *required(QWidget *window, const QString &name)
{
    auto *control = window->findChild<Control *>(name);
    if (!control)
        qFatal(
            "The browser window has no %s named %s", Control::staticMetaObject.className(), qPrintable(name));
    return control;
}
} // namespace

// Buttons is built from WebToolbar, so WebToolbar must stay declared before Buttons in the struct:
// members are set in declaration order, not in the order of this list.
WindowControls::WindowControls(QWidget *window)
    : ctlInet(find<InetTransfer>(window, "ctlInet")), Text1(find<TextPane>(window, "Text1")),
      ctlWebBrowser(find<WebEngine>(window, "ctlWebBrowser")), timer1(find<QTimer>(window, "timer1")),
      WebToolbar(find<QToolBar>(window, "WebToolbar")), Buttons {WebToolbar},
      tbrProgress(find<QProgressBar>(window, "tbrProgress")),
      picAnimation(find<QToolButton>(window, "picAnimation")),
      picAddressContainer(find<QWidget>(window, "picAddressContainer")),
      lblAddress(find<QLabel>(window, "lblAddress")), cboAddress(find<QComboBox>(window, "cboAddress")),
      picFavouritesListContainer(find<QWidget>(window, "picFavouritesListContainer")),
      picLinksListContainer(find<QWidget>(window, "picLinksListContainer")),
      lblLinks(find<QLabel>(window, "lblLinks")), cboLinksList(find<QComboBox>(window, "cboLinksList")),
      lblFavorites(find<QLabel>(window, "lblFavorites")),
      cmdSelectFavorite(find<QToolButton>(window, "cmdSelectFavorite")),
      cmdAddFavorite(find<QToolButton>(window, "cmdAddFavorite")),
      cmdDeleteFavorite(find<QToolButton>(window, "cmdDeleteFavorite")),
      cmdExitFavoritesList(find<QToolButton>(window, "cmdExitFavoritesList")),
      cboFavoritesList(find<QComboBox>(window, "cboFavoritesList")), mnuURLHistory {}, m_window(window)
{
    // Fills the ten history slots from the actions named mnuURLHistory(0) to mnuURLHistory(9); a
    // slot whose action does not exist stays null, as the {} above left it.
    for (int i = 0; i < static_cast<int>(mnuURLHistory.size()); ++i)
        mnuURLHistory[i] = window->findChild<QAction *>(QStringLiteral("mnuURLHistory(%1)").arg(i));
}

QMenu *WindowControls::menu(const QString &name) const
{
    return required<QMenu>(m_window, name);
}

QAction *WindowControls::item(const QString &name) const
{
    return required<QAction>(m_window, name);
}
