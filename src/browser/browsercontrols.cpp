/*
 * Creates the browser window's controls and places them at design positions given in twips.
 * buildControls names and places the engine, text pane and transfer object it is handed, then
 * builds the toolbar, the address row and the favourites row in that order. The helpers in the
 * anonymous namespace give every control the same naming, palette and placement steps, so each has
 * an object name to be found by and most have an accessible name. All the pointers are stored in
 * the BrowserControls passed in, and the widgets are parented to the window or its panels.
 */
#include "browser/browsercontrols.h"

#include "browser/commands.h"
#include "browser/icons.h"
#include "browser/twips.h"
#include "components/inettransfer.h"
#include "components/textpane.h"
#include "components/webengine.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Sets one colour for the Window, Base and Button roles, so plain widgets, edit fields and buttons
// all show it. Auto-fill is needed because a plain QWidget otherwise draws no background of its
// own.
void paintBackground(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

// Only WindowText changes, the role a label draws its text in, so the background set by
// paintBackground is kept.
void paintText(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

// Returns its argument, so a control can be created, named and stored in one expression.
template<typename Control> Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QWidget *panel(QWidget *parent, const char *name)
{
    return named(new QWidget(parent), name);
}

// Labels get the height their font needs, centred on their design place, so the text is never clipped.
QLabel *label(QWidget *parent, const char *name, const QString &caption, float left, float top, float width,
    float height)
{
    auto *control = named(new QLabel(caption, parent), name);
    Twips::place(control, left, top, width, height);
    const int needed = control->sizeHint().height();
    // Example: if the label is placed 11 pixels high and its font needs 15, it grows by 4 and
    // moves up by 2, keeping its centre. It also widens if its text needs more width.
    if (control->height() < needed)
        control->setGeometry(control->x(), control->y() - (needed - control->height()) / 2,
            qMax(control->width(), control->sizeHint().width()), needed);
    return control;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QString &accessibleName, bool editable)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    // Only the engine's completions add to the lists.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setAccessibleName(accessibleName);
    if (editable) {
        // The line edit of an editable box gets the same name, because assistive technology can
        // reach it on its own. Removing the completer stops typed text from being filled in from
        // the list.
        combo->lineEdit()->setAccessibleName(accessibleName);
        combo->setCompleter(nullptr);
    }
    return combo;
}

QToolButton *pictureButton(QWidget *parent, const char *name, const char *iconKey, const QString &toolTip)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(Icons::forKey(QLatin1String(iconKey)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // Not auto-raised, so the button keeps its frame and its grey background shows.
    button->setAutoRaise(false);
    paintBackground(button, QColor(192, 192, 192));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Placed at the top left of its parent panel; the panel carries the button's position in the
    // row.
    Twips::place(button, 0, 0, 225, 285);
    return button;
}

void buildToolbar(BrowserControls &c, QWidget *window)
{
    c.WebToolbar = named(new QToolBar(window), "WebToolbar");
    c.WebToolbar->setMovable(false);
    c.WebToolbar->setFloatable(false);
    c.WebToolbar->setIconSize(QSize(16, 16));
    c.WebToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    c.WebToolbar->setAccessibleName(QStringLiteral("Toolbar"));
    c.WebToolbar->setContentsMargins(0, 0, 0, 0);
    // Holds the menu of the previous button. Starting empty means no separator goes before the
    // first button.
    const char *group = "";
    for (const Command &command : commandTable()) {
        const QString key = QLatin1String(command.key);
        // Commands without an icon key get no toolbar button.
        if (key.isEmpty())
            continue;
        // A separator goes wherever the menu changes from one command to the next. Buttons of one
        // menu therefore stand together only as far as the table lists them together.
        if (*group && qstrcmp(group, command.menu) != 0)
            c.WebToolbar->addSeparator();
        group = command.menu;
        // The text is never shown (icons only); it names the button for assistive technology.
        QAction *button = c.WebToolbar->addAction(Icons::forKey(key), QLatin1String(command.toolTip));
        button->setObjectName(key);
        button->setToolTip(QLatin1String(command.toolTip));
        // Stored under the icon key, which is also the action's object name.
        c.Buttons.add(key, button);
    }
    c.WebToolbar->addSeparator();
    Twips::place(c.WebToolbar, 0, 0, 11880, 360);

    // The progress bar and the animation button are children of the toolbar placed by twips, not
    // toolbar actions.
    c.tbrProgress = named(new QProgressBar(c.WebToolbar), "tbrProgress");
    // Runs from 0 to 100 and starts empty; it shows no text, only the bar.
    c.tbrProgress->setRange(0, 100);
    c.tbrProgress->setValue(0);
    c.tbrProgress->setTextVisible(false);
    c.tbrProgress->setAccessibleName(QStringLiteral("Progress"));
    Twips::place(c.tbrProgress, 9840, 60, 1470, 195);

    c.picAnimation = named(new QToolButton(c.WebToolbar), "picAnimation");
    c.picAnimation->setIcon(Icons::forKey(QStringLiteral("animation")));
    c.picAnimation->setIconSize(QSize(16, 16));
    c.picAnimation->setAutoRaise(true);
    c.picAnimation->setToolTip(QStringLiteral("Restore web browser"));
    c.picAnimation->setAccessibleName(QStringLiteral("Restore web browser"));
    // Painted in the window's own colour, so the button doesn't stand out from the toolbar.
    paintBackground(c.picAnimation, window->palette().color(QPalette::Window));
    Twips::place(c.picAnimation, 11550, 30, 285, 285);
}

void buildAddressRow(BrowserControls &c, QWidget *window)
{
    c.picAddressContainer = panel(window, "picAddressContainer");
    // Starts at 360 twips, right below the toolbar's 360-twip height.
    Twips::place(c.picAddressContainer, 0, 360, 11880, 435);
    c.lblAddress = label(c.picAddressContainer, "lblAddress", QStringLiteral("Address:"), 60, 90, 825, 165);
    c.cboAddress = comboBox(c.picAddressContainer, "cboAddress", QStringLiteral("Address"), true);
    paintBackground(c.cboAddress, Qt::white);
    Twips::place(c.cboAddress, 960, 30, 5145, 315);
    c.lblAddress->setBuddy(c.cboAddress);
}

void buildFavouritesRow(BrowserControls &c, QWidget *window)
{
    c.picFavouritesListContainer = panel(window, "picFavouritesListContainer");
    // At 795 = 360 + 435, right below the address row.
    Twips::place(c.picFavouritesListContainer, 0, 795, 11880, 525);

    c.lblFavorites = label(
        c.picFavouritesListContainer, "lblFavorites", QStringLiteral("Favourites:"), 600, 150, 825, 165);
    paintText(c.lblFavorites, QColor(255, 0, 0));

    // Four small panels, 330 twips apart, each holding one button. All are named pic1 and are told
    // apart by their Index property.
    const float panelLefts[] = {1650, 1980, 2310, 2640};
    for (int i = 0; i < 4; ++i) {
        c.pic1[i] = panel(c.picFavouritesListContainer, "pic1");
        c.pic1[i]->setProperty("Index", i);
        Twips::place(c.pic1[i], panelLefts[i], 60, 285, 345);
    }
    paintBackground(c.pic1[0], Qt::white);
    c.cmdSelectFavorite
        = pictureButton(c.pic1[0], "cmdSelectFavorite", "favSelect", QStringLiteral("Select favorite "));
    c.cmdAddFavorite
        = pictureButton(c.pic1[1], "cmdAddFavorite", "favAdd", QStringLiteral("Add to Favorites List"));
    c.cmdDeleteFavorite
        = pictureButton(c.pic1[2], "cmdDeleteFavorite", "favDelete", QStringLiteral("Remove from list"));
    // Enlarged after pictureButton made the font bold, so it stays bold at 12 points.
    QFont larger = c.cmdDeleteFavorite->font();
    larger.setPointSizeF(12);
    c.cmdDeleteFavorite->setFont(larger);
    c.cmdExitFavoritesList = pictureButton(c.pic1[3], "cmdExitFavoritesList", "favExit",
        QStringLiteral("Exit Favorites List (return to Links)"));

    c.cboFavoritesList
        = comboBox(c.picFavouritesListContainer, "cboFavoritesList", QStringLiteral("Favourites"), false);
    paintBackground(c.cboFavoritesList, QColor(255, 192, 192));
    Twips::place(c.cboFavoritesList, 3060, 60, 7485, 315);

    // The link panel lies over the favourites controls while it is visible.
    c.picLinksListContainer = panel(c.picFavouritesListContainer, "picLinksListContainer");
    paintBackground(c.picLinksListContainer, window->palette().color(QPalette::Midlight));
    paintText(c.picLinksListContainer, window->palette().color(QPalette::WindowText));
    Twips::place(c.picLinksListContainer, 0, 0, 11880, 465);
    c.lblLinks = label(c.picLinksListContainer, "lblLinks", QStringLiteral("Links:"), 60, 120, 825, 165);
    paintText(c.lblLinks, QColor(0, 0, 128));
    c.cboLinksList = comboBox(c.picLinksListContainer, "cboLinksList", QStringLiteral("Links"), true);
    paintBackground(c.cboLinksList, Qt::white);
    Twips::place(c.cboLinksList, 930, 60, 5115, 315);
    c.lblLinks->setBuddy(c.cboLinksList);
    // Raised to the top of its siblings, so the favourites controls stay hidden under it while it
    // is shown.
    c.picLinksListContainer->raise();
}

} // namespace

// engine, textPane and inet are used at once, so none may be null. The window must exist too,
// since the timer and rows are parented to it.
void buildControls(
    BrowserControls &c, QWidget *window, WebEngine *engine, TextPane *textPane, InetTransfer *inet)
{
    c.window = window;
    c.ctlInet = inet;
    inet->setObjectName(QStringLiteral("ctlInet"));

    c.Text1 = textPane;
    c.Text1->setObjectName(QStringLiteral("Text1"));
    Twips::place(c.Text1->widget(), 30, 1350, 5385, 2985);
    // The text pane takes nearly the engine's place and starts hidden, so the web page shows
    // first.
    c.Text1->widget()->hide();

    c.ctlWebBrowser = engine;
    c.ctlWebBrowser->setObjectName(QStringLiteral("ctlWebBrowser"));
    c.ctlWebBrowser->widget()->setAccessibleName(QStringLiteral("Web page"));
    Twips::place(c.ctlWebBrowser->widget(), 60, 1350, 5400, 3060);

    // Only given its half-second interval here; nothing in this file starts it.
    c.timer1 = named(new QTimer(window), "timer1");
    c.timer1->setInterval(500);

    buildToolbar(c, window);
    buildAddressRow(c, window);
    buildFavouritesRow(c, window);
}
