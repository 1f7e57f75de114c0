#include "windowcontrols.h"

#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"

namespace {

template<typename Control> Control *find(QWidget *window, const char *name)
{
    return window->findChild<Control *>(QLatin1String(name));
}

} // namespace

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
      cboFavoritesList(find<QComboBox>(window, "cboFavoritesList")), mnuGo(find<QMenu>(window, "mnuGo")),
      mnuGoBack(find<QAction>(window, "mnuGoBack")), mnuGoForward(find<QAction>(window, "mnuGoForward")),
      mnuGoStop(find<QAction>(window, "mnuGoStop")), mnuGoRefresh(find<QAction>(window, "mnuGoRefresh")),
      mnuGoHome(find<QAction>(window, "mnuGoHome")), mnuGoExit(find<QAction>(window, "mnuGoExit")),
      mnuFile(find<QMenu>(window, "mnuFile")), mnuFileSearch(find<QAction>(window, "mnuFileSearch")),
      mnuFileFavoritesList(find<QAction>(window, "mnuFileFavoritesList")), mnuURLHistory {},
      mnuOptions(find<QMenu>(window, "mnuOptions")),
      mnuOptionsToolbar(find<QAction>(window, "mnuOptionsToolbar")),
      mnuOptionsStatusbar(find<QAction>(window, "mnuOptionsStatusbar")),
      mnuCopy(find<QMenu>(window, "mnuCopy")),
      mnuCopyPrintDesktop(find<QAction>(window, "mnuCopyPrintDesktop")),
      mnuCopyCapDeskTop(find<QAction>(window, "mnuCopyCapDeskTop")),
      mnuCopySaveDesktopFromClip(find<QAction>(window, "mnuCopySaveDesktopFromClip")),
      mnuCopySaveTextFromClip(find<QAction>(window, "mnuCopySaveTextFromClip")),
      mnuMail(find<QMenu>(window, "mnuMail")), mnuMailInbox(find<QAction>(window, "mnuMailInbox")),
      mnuMailOutbox(find<QAction>(window, "mnuMailOutbox")),
      mnuMailContacts(find<QAction>(window, "mnuMailContacts")), mnuLinks(find<QMenu>(window, "mnuLinks")),
      mnuLinksDisplayCurrHTMLDoc(find<QAction>(window, "mnuLinksDisplayCurrHTMLDoc")),
      mnuLinksListLinks(find<QAction>(window, "mnuLinksListLinks")),
      mnuLinksDisplayLinkHTMLDoc(find<QAction>(window, "mnuLinksDisplayLinkHTMLDoc")),
      mnuLinksPrintHTMLdoc(find<QAction>(window, "mnuLinksPrintHTMLdoc")),
      mnuLinksSaveHTMLdoc(find<QAction>(window, "mnuLinksSaveHTMLdoc")),
      mnuLinksRestoreWebBrowser(find<QAction>(window, "mnuLinksRestoreWebBrowser"))
{
    for (int i = 0; i < static_cast<int>(mnuURLHistory.size()); ++i)
        mnuURLHistory[i] = window->findChild<QAction *>(QStringLiteral("mnuURLHistory(%1)").arg(i));
}
