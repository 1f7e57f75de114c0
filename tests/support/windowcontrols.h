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

    std::array<QAction *, 10> mnuURLHistory;

    // A menu, or the menu item of a command, by its object name; ends the test run when the window has none.
    QMenu *menu(const QString &name) const;
    QAction *item(const QString &name) const;

private:
    QWidget *m_window;
};

// The texts of a combo box's items, in order.
inline QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}
