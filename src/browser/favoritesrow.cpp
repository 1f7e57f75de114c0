#include "browser/favoritesrow.h"

#include "browser/addressbar.h"
#include "browser/browserstate.h"
#include "browser/controlstyle.h"
#include "browser/linkpanel.h"
#include "browser/twips.h"
#include "components/app/mousepointer.h"
#include "components/app/untrappedguard.h"
#include "components/app/usermessages.h"
#include "components/engine/webengine.h"
#include "components/text/textpane.h"
#include "core/apperror.h"
#include "core/backgroundwork.h"
#include "store/favoritesfile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QStringListModel>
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
    m_list->setModel(new QStringListModel(m_list));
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
    return entryModel()->stringList();
}

// The list's entries are a plain list of texts: it fills and empties in one step, where the combo box's own
// model makes an item of each entry and takes them away one by one. That keeps a file of many thousand lines
// quick to show.
QStringListModel *FavoritesRow::entryModel() const
{
    return static_cast<QStringListModel *>(m_list->model());
}

void FavoritesRow::loadFavorites()
{
    // Activation calls this while Qt is still showing the window, so it reads the file in place: an event
    // loop run here (as the wait for a thread would) could delete widgets that Qt is about to show.
    entryModel()->setStringList({});
    try {
        showEntries(favoriteEntries(FavoritesFile(m.state.msFavoritesFile).readLines()));
        m_lastLoadFailure.clear();
    } catch (...) {
        // The report's own box takes the activation away and gives it back as it closes, which loads the
        // list again: the same failure is reported once, not in a loop the user cannot leave.
        const AppError failure = currentError();
        if (failure.description() == m_lastLoadFailure)
            return;
        m_lastLoadFailure = failure.description();
        throw failure;
    }
}

void FavoritesRow::showEntries(const QStringList &entries)
{
    entryModel()->setStringList(entries);
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
}

bool FavoritesRow::workOffWindowThread(const std::function<void()> &work)
{
    // The window keeps handling events while it waits, and one of them may close it: then this row is gone
    // with it, and nobody is left to tell of a failure.
    const QPointer<QWidget> row = m_row;
    try {
        runInBackground(work);
    } catch (...) {
        if (!row)
            return false;
        throw;
    }
    return !row.isNull();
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
    const QString address = m.addressBar.text();
    const QString path = m.state.msFavoritesFile;
    // The file work runs off the window's thread, so a long file keeps the window painting.
    FavoritesFile::Addition addition = FavoritesFile::Addition::Added;
    if (!workOffWindowThread([&] { addition = FavoritesFile(path).add(address); }))
        return;
    if (addition == FavoritesFile::Addition::AlreadyListed) {
        m.pointer.set(MousePointer::Default);
        m.messages.show(AlreadyListed);
        return;
    }
    // The text pane was the scratch buffer of this work once; it ends empty, as it did then.
    m.textPane.setText(QString());
    // The entries shown so far are let go on the work's thread: freeing millions of them takes a while too.
    QStringList shown = entries();
    entryModel()->setStringList({});
    QStringList listed;
    if (!workOffWindowThread([&] {
            shown = QStringList();
            listed = favoriteEntries(FavoritesFile(path).readLines());
        }))
        return;
    showEntries(listed);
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
    const int chosen = m_list->currentIndex();
    const QString entry = m_list->itemText(chosen);
    const int occurrence = int(entries().mid(0, chosen).count(entry));
    m_list->removeItem(chosen);
    QCoreApplication::processEvents();
    // The entry leaves the file as it is now, so what another program added meanwhile stays.
    const QString path = m.state.msFavoritesFile;
    QStringList left;
    if (!workOffWindowThread([&] { left = FavoritesFile(path).remove(entry, occurrence); }))
        return;
    if (left != entries())
        entryModel()->setStringList(left);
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
