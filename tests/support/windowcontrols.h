#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <array>

class InetTransfer;
class TextPane;
class WebEngine;

// The browser window's controls as a test sees them: found by their object names, as assistive technology and
// the end-to-end tests find them.
struct WindowControls
{
    explicit WindowControls(QWidget *window);

    InetTransfer *ctlInet;
    TextPane *Text1;
    WebEngine *ctlWebBrowser;
    QTimer *timer1;

    QToolBar *WebToolbar;
    // The toolbar's buttons by key.
    struct
    {
        QToolBar *toolbar;
        QAction *item(const QString &key) const { return toolbar->findChild<QAction *>(key); }
    } Buttons;
    QProgressBar *tbrProgress;
    QToolButton *picAnimation;

    QWidget *picAddressContainer;
    QLabel *lblAddress;
    QComboBox *cboAddress;

    QWidget *picFavouritesListContainer;
    QWidget *picLinksListContainer;
    QLabel *lblLinks;
    QComboBox *cboLinksList;
    QLabel *lblFavorites;
    QToolButton *cmdSelectFavorite;
    QToolButton *cmdAddFavorite;
    QToolButton *cmdDeleteFavorite;
    QToolButton *cmdExitFavoritesList;
    QComboBox *cboFavoritesList;

    QMenu *mnuGo;
    QAction *mnuGoBack;
    QAction *mnuGoForward;
    QAction *mnuGoStop;
    QAction *mnuGoRefresh;
    QAction *mnuGoHome;
    QAction *mnuGoExit;

    QMenu *mnuFile;
    QAction *mnuFileSearch;
    QAction *mnuFileFavoritesList;
    std::array<QAction *, 10> mnuURLHistory;

    QMenu *mnuOptions;
    QAction *mnuOptionsToolbar;
    QAction *mnuOptionsStatusbar;

    QMenu *mnuCopy;
    QAction *mnuCopyPrintDesktop;
    QAction *mnuCopyCapDeskTop;
    QAction *mnuCopySaveDesktopFromClip;
    QAction *mnuCopySaveTextFromClip;

    QMenu *mnuMail;
    QAction *mnuMailInbox;
    QAction *mnuMailOutbox;
    QAction *mnuMailContacts;

    QMenu *mnuLinks;
    QAction *mnuLinksDisplayCurrHTMLDoc;
    QAction *mnuLinksListLinks;
    QAction *mnuLinksDisplayLinkHTMLDoc;
    QAction *mnuLinksPrintHTMLdoc;
    QAction *mnuLinksSaveHTMLdoc;
    QAction *mnuLinksRestoreWebBrowser;
};

// The texts of a combo box's items, in order.
inline QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}
