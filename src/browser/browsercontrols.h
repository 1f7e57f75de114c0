#pragma once

#include "browser/toolbarbuttons.h"

#include <QHash>
#include <QString>
#include <array>

class InetTransfer;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TextPane;
class WebEngine;

// Every control and menu item of the browser window, by the names the rest of the window uses.
struct BrowserControls
{
    QWidget *window = nullptr;

    InetTransfer *ctlInet = nullptr;
    TextPane *Text1 = nullptr;
    WebEngine *ctlWebBrowser = nullptr;
    QTimer *timer1 = nullptr;

    QToolBar *WebToolbar = nullptr;
    ToolbarButtons Buttons;
    QProgressBar *tbrProgress = nullptr;
    QToolButton *picAnimation = nullptr;

    QWidget *picAddressContainer = nullptr;
    QLabel *lblAddress = nullptr;
    QComboBox *cboAddress = nullptr;

    QWidget *picFavouritesListContainer = nullptr;
    QWidget *picLinksListContainer = nullptr;
    QLabel *lblLinks = nullptr;
    QComboBox *cboLinksList = nullptr;
    QLabel *lblFavorites = nullptr;
    std::array<QWidget *, 4> pic1 {};
    QToolButton *cmdSelectFavorite = nullptr;
    QToolButton *cmdAddFavorite = nullptr;
    QToolButton *cmdDeleteFavorite = nullptr;
    QToolButton *cmdExitFavoritesList = nullptr;
    QComboBox *cboFavoritesList = nullptr;

    QHash<QString, QAction *> menuItems; // every command's menu item by its object name

    QMenu *mnuGo = nullptr;
    QAction *mnuGoBack = nullptr;
    QAction *mnuGoForward = nullptr;
    QAction *mnuGoStop = nullptr;
    QAction *mnuGoRefresh = nullptr;
    QAction *mnuGoHome = nullptr;
    QAction *mnuGoExit = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileSearch = nullptr;
    QAction *mnuFileFavoritesList = nullptr;
    std::array<QAction *, 10> mnuURLHistory {};

    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsToolbar = nullptr;
    QAction *mnuOptionsStatusbar = nullptr;

    QMenu *mnuCopy = nullptr;
    QAction *mnuCopyPrintDesktop = nullptr;
    QAction *mnuCopyCapDeskTop = nullptr;
    QAction *mnuCopySaveDesktopFromClip = nullptr;
    QAction *mnuCopySaveTextFromClip = nullptr;

    QMenu *mnuMail = nullptr;
    QAction *mnuMailInbox = nullptr;
    QAction *mnuMailOutbox = nullptr;
    QAction *mnuMailContacts = nullptr;

    QMenu *mnuLinks = nullptr;
    QAction *mnuLinksDisplayCurrHTMLDoc = nullptr;
    QAction *mnuLinksListLinks = nullptr;
    QAction *mnuLinksDisplayLinkHTMLDoc = nullptr;
    QAction *mnuLinksPrintHTMLdoc = nullptr;
    QAction *mnuLinksSaveHTMLdoc = nullptr;
    QAction *mnuLinksRestoreWebBrowser = nullptr;

    // The six menus in menu-bar order.
    std::array<QMenu *, 6> menus() const { return {mnuGo, mnuFile, mnuOptions, mnuCopy, mnuMail, mnuLinks}; }
};

// Creates the controls inside the window at their design places, around the given engine and text pane.
void buildControls(
    BrowserControls &controls, QWidget *window, WebEngine *engine, TextPane *textPane, InetTransfer *inet);
// Creates the six menus with their items (owned by the window).
void buildMenus(BrowserControls &controls, QWidget *window);
