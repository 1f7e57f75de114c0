/*
 * Places the window's rows and views in twips: the toolbar, address row and favourites row stack
 * from the top, the engine and text pane are sized to the window, and full screen hides and later
 * reshows controls. resize runs each step through resumeNext so one failing step does not stop the
 * others; toggleToolbar moves the engine first and then calls stackTopRows and resize, in that
 * order.
 */
#include "browser/windowlayout.h"

#include "browser/addressbar.h"
#include "browser/browsermenus.h"
#include "browser/favoritesrow.h"
#include "browser/findbar.h"
#include "browser/linkpanel.h"
#include "browser/twips.h"
#include "browser/webtoolbar.h"
#include "components/engine/webengine.h"
#include "components/text/textpane.h"
#include "core/apperror.h"
#include "core/layoutrules.h"

#include <QComboBox>
#include <QToolBar>

void WindowLayout::stackTopRows()
{
    const float width = Twips::scaleWidth(m.window);
    float top = 0;
    for (QWidget *row : {static_cast<QWidget *>(m.toolbar.widget()), m.addressBar.row(), m.favorites.row()}) {
        const float height = Twips::height(row);
        Twips::place(row, 0, top, width, height);
        // Hidden rows are still placed at the current top but add no height, so a shown row below
        // moves up into their place; with the toolbar hidden the address row starts at 0.
        if (!row->isHidden())
            top += height;
    }
}

void WindowLayout::resize()
{
    const float scaleWidth = Twips::scaleWidth(m.window);
    const float scaleHeight = Twips::scaleHeight(m.window);
    QWidget *engine = m.engine.widget();
    QWidget *text = m.textPane.widget();

    resumeNext([&] { m.addressBar.stretchTo(scaleWidth); });
    resumeNext([&] { placeSecurityIcon(); });
    resumeNext([&] { m.links.stretchTo(scaleWidth); });
    resumeNext([&] { Twips::setWidth(engine, LayoutRules::engineWidth(scaleWidth)); });
    resumeNext([&] {
        // The height comes from the window's height and the link panel's top and height, then is
        // limited by the engine's own top so it stays within the window.
        const float height = LayoutRules::engineHeight(scaleHeight, m.links.top(), m.links.height());
        Twips::setHeight(engine, LayoutRules::heightWithinWindow(height, Twips::top(engine), scaleHeight));
    });
    // The text pane follows the engine, so the engine's width has to be set first.
    resumeNext([&] { Twips::setWidth(text, Twips::width(engine)); });
    // The text pane keeps its own Top when the engine moves with the toolbar.
    resumeNext([&] {
        Twips::setHeight(
            text, LayoutRules::heightWithinWindow(Twips::height(engine), Twips::top(text), scaleHeight));
    });
}

void WindowLayout::placeSecurityIcon()
{
    // After the box, wherever its width left it (a refused width keeps the box's last one).
    const QWidget *box = m.addressBar.box();
    Twips::place(m.addressBar.securityIcon(),
        LayoutRules::securityIconLeft(Twips::left(box), Twips::width(box)),
        LayoutRules::securityIconTop(Twips::top(box), Twips::height(box)), LayoutRules::SecurityIconSize,
        LayoutRules::SecurityIconSize);
}

void WindowLayout::hideControls()
{
    // Only controls visible now are recorded, so showHiddenControls brings back exactly those and
    // leaves rows that were already hidden hidden.
    m_hidden.clear();
    for (QWidget *control : {static_cast<QWidget *>(m.toolbar.widget()), m.addressBar.row(),
             m.favorites.row(), m.find.row(), m.textPane.widget()}) {
        if (!control->isHidden()) {
            m_hidden.append(control);
            control->hide();
        }
    }
}

void WindowLayout::showHiddenControls()
{
    for (QWidget *control : std::as_const(m_hidden))
        control->show();
    m_hidden.clear();
}

void WindowLayout::toggleToolbar()
{
    const QString item = QStringLiteral("mnuOptionsToolbar");
    // The check mark flips first and the toolbar follows it, so the menu item and the toolbar
    // always agree.
    m.menus.setChecked(item, !m.menus.isChecked(item));
    const bool shown = m.menus.isChecked(item);
    m.toolbar.setShown(shown);
    QWidget *engine = m.engine.widget();
    const float newTop = LayoutRules::engineTopAfterToolbarToggle(
        Twips::top(engine), Twips::height(m.toolbar.widget()), shown);
    Twips::setTop(engine, newTop);
    stackTopRows();
    // The engine's bottom moved with its top: its height is cut at the window's edge again.
    resize();
}

void WindowLayout::optionsMenuOpened()
{
    m.menus.setChecked(QStringLiteral("mnuOptionsToolbar"), m.toolbar.isShown());
    m.menus.setChecked(QStringLiteral("mnuOptionsStatusbar"), !m.frameStatusBar->isHidden());
}

void WindowLayout::optionsStatusbarProc(QObject *form)
{
    m.frameStatusBar->setVisible(
        BrowserMenus::toggleCheckedByName(form, QStringLiteral("mnuOptionsStatusbar")));
}
