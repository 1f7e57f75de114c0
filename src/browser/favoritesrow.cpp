#include "browser/favoritesrow.h"

#include "browser/addressbar.h"
#include "browser/browserstate.h"
#include "browser/controlstyle.h"
#include "browser/linkpanel.h"
#include "browser/twips.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/untrappedguard.h"
#include "components/usermessages.h"
#include "components/webengine.h"
#include "store/favoritesfile.h"
#include "store/textrules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

using namespace ControlStyle;

namespace {

const QString NoEntryYet = QStringLiteral("No entry in Favorites List yet");
const QString AlreadyListed = QStringLiteral("Favorites List already has this entry");

} // namespace

FavoritesRow::FavoritesRow(Parts parts) : m(parts), m_row(panel(m.window, "picFavouritesListContainer"))
{
    Twips::place(m_row, 0, 795, 11880, 525);
    m_label = label(m_row, "lblFavorites", QStringLiteral("Favourites:"), 600, 150, 825, 165);
    paintText(m_label, QColor(255, 0, 0));

    const float panelLefts[] = {1650, 1980, 2310, 2640};
    for (int i = 0; i < 4; ++i) {
        m_buttonPanels[i] = panel(m_row, "pic1");
        m_buttonPanels[i]->setProperty("Index", i);
        Twips::place(m_buttonPanels[i], panelLefts[i], 60, 285, 345);
    }
    paintBackground(m_buttonPanels[0], Qt::white);
    m_select = pictureButton(
        m_buttonPanels[0], "cmdSelectFavorite", "favSelect", QStringLiteral("Select favorite "));
    m_add = pictureButton(
        m_buttonPanels[1], "cmdAddFavorite", "favAdd", QStringLiteral("Add to Favorites List"));
    m_delete = pictureButton(
        m_buttonPanels[2], "cmdDeleteFavorite", "favDelete", QStringLiteral("Remove from list"));
    QFont larger = m_delete->font();
    larger.setPointSizeF(12);
    m_delete->setFont(larger);
    m_exit = pictureButton(m_buttonPanels[3], "cmdExitFavoritesList", "favExit",
        QStringLiteral("Exit Favorites List (return to Links)"));

    m_list = comboBox(m_row, "cboFavoritesList", QStringLiteral("Favourites"), false);
    paintBackground(m_list, QColor(255, 192, 192));
    Twips::place(m_list, 3060, 60, 7485, 315);

    const auto onClick = [this](QToolButton *button, void (FavoritesRow::*handler)()) {
        QObject::connect(button, &QToolButton::clicked, m_row,
            [this, handler] { m.guard.run([this, handler] { (this->*handler)(); }); });
    };
    onClick(m_select, &FavoritesRow::selectClicked);
    onClick(m_add, &FavoritesRow::addClicked);
    onClick(m_delete, &FavoritesRow::deleteClicked);
    onClick(m_exit, &FavoritesRow::exitClicked);
    m.links.placeOver(m_row);
}

QStringList FavoritesRow::entries() const
{
    QStringList result;
    result.reserve(m_list->count());
    for (int i = 0; i < m_list->count(); ++i)
        result.append(m_list->itemText(i));
    return result;
}

void FavoritesRow::loadFavorites()
{
    m_list->clear();
    const QStringList lines = FavoritesFile(m.state.msFavoritesFile).readLines();
    QStringList listed;
    for (const QString &line : lines) {
        if (!trimSpaces(line).isEmpty())
            listed.append(line);
    }
    m_list->addItems(listed);
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
}

bool FavoritesRow::favoriteExists(const QString &address)
{
    const int chosen = m_list->currentIndex();
    bool found = false;
    for (int i = 0; i < m_list->count(); ++i) {
        if (address == trimSpaces(m_list->itemText(i))) {
            found = true;
            break;
        }
    }
    m_list->setCurrentIndex(chosen);
    return found;
}

void FavoritesRow::showRow()
{
    m.links.setVisible(false);
}

void FavoritesRow::selectClicked()
{
    if (m_list->count() == 0) {
        m.messages.show(NoEntryYet);
        return;
    }
    m.addressBar.setEditText(m_list->currentText());
    m.addressBar.setFocus();
}

void FavoritesRow::addClicked()
{
    m.pointer.set(MousePointer::Hourglass);
    const FavoritesFile file(m.state.msFavoritesFile);
    const QString address = m.addressBar.text();
    // The text pane serves as the scratch buffer for the file's text.
    m.textPane.setText(QString());
    m.textPane.setText(file.readAll());
    if (!m.textPane.text().isEmpty()) {
        if (m_list->count() > 0 && favoriteExists(address)) {
            m.pointer.set(MousePointer::Default);
            m.messages.show(AlreadyListed);
            return;
        }
        m.textPane.setText(m.textPane.text() + QStringLiteral("\r\n") + trimSpaces(address));
    } else {
        m.textPane.setText(trimSpaces(address));
    }
    m.textPane.saveFile(file.path(), 1);
    m.textPane.setText(QString());
    file.rewriteSorted();
    loadFavorites();
    m.engine.setFocus();
    m.pointer.set(MousePointer::Default);
}

void FavoritesRow::deleteClicked()
{
    if (m_list->count() == 0) {
        m.messages.show(NoEntryYet);
        return;
    }
    m.pointer.set(MousePointer::Hourglass);
    m_list->removeItem(m_list->currentIndex());
    QCoreApplication::processEvents();
    // Whatever ran meanwhile, the file gets the list of this moment.
    FavoritesFile(m.state.msFavoritesFile).writeRemoval(entries());
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
    m.engine.setFocus();
    m.pointer.set(MousePointer::Default);
}

void FavoritesRow::exitClicked()
{
    m.links.setVisible(true);
    m.engine.setFocus();
}
