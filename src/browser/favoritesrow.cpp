#include "browser/favoritesrow.h"

#include "browser/browsercontrols.h"
#include "browser/browserstate.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/usermessages.h"
#include "components/webengine.h"
#include "core/backgroundwork.h"
#include "store/favoritesfile.h"
#include "store/textrules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStringListModel>
#include <QWidget>

namespace {

const QString NoEntryYet = QStringLiteral("No entry in Favorites List yet");
const QString AlreadyListed = QStringLiteral("Favorites List already has this entry");

// The list's entries are a plain list of texts: it fills and empties in one step, where the combo box's own
// model makes an item of each entry and takes them away one by one. That keeps a file of many thousand lines
// quick to show.
QStringListModel *entryModel(QComboBox *list)
{
    auto *model = qobject_cast<QStringListModel *>(list->model());
    if (!model) {
        model = new QStringListModel(list);
        list->setModel(model);
    }
    return model;
}

QStringList entries(QComboBox *list)
{
    return entryModel(list)->stringList();
}

} // namespace

void FavoritesRow::loadFavorites()
{
    QStringListModel *model = entryModel(c.cboFavoritesList);
    model->setStringList({});
    QStringList listed;
    runInBackground([&] { listed = favoriteEntries(FavoritesFile(m_state.msFavoritesFile).readLines()); });
    model->setStringList(listed);
    if (c.cboFavoritesList->count() > 0)
        c.cboFavoritesList->setCurrentIndex(0);
}

bool FavoritesRow::favoriteExists(const QString &address)
{
    const int chosen = c.cboFavoritesList->currentIndex();
    bool found = false;
    for (int i = 0; i < c.cboFavoritesList->count(); ++i) {
        if (address == trimSpaces(c.cboFavoritesList->itemText(i))) {
            found = true;
            break;
        }
    }
    c.cboFavoritesList->setCurrentIndex(chosen);
    return found;
}

void FavoritesRow::showRow()
{
    c.picLinksListContainer->setVisible(false);
}

void FavoritesRow::selectClicked()
{
    if (c.cboFavoritesList->count() == 0) {
        m_messages.show(NoEntryYet);
        return;
    }
    c.cboAddress->setEditText(c.cboFavoritesList->currentText());
    c.cboAddress->setFocus();
}

void FavoritesRow::addClicked()
{
    m_pointer.set(MousePointer::Hourglass);
    const QString address = c.cboAddress->currentText();
    // The file work runs off the window's thread, so a long file keeps the window painting.
    FavoritesFile::Addition addition = FavoritesFile::Addition::Added;
    runInBackground([&] { addition = FavoritesFile(m_state.msFavoritesFile).add(address); });
    if (addition == FavoritesFile::Addition::AlreadyListed) {
        m_pointer.set(MousePointer::Default);
        m_messages.show(AlreadyListed);
        return;
    }
    // The text pane was the scratch buffer of this work once; it ends empty, as it did then.
    c.Text1->setText(QString());
    loadFavorites();
    c.ctlWebBrowser->setFocus();
    m_pointer.set(MousePointer::Default);
}

void FavoritesRow::deleteClicked()
{
    if (c.cboFavoritesList->count() == 0) {
        m_messages.show(NoEntryYet);
        return;
    }
    m_pointer.set(MousePointer::Hourglass);
    const int chosen = c.cboFavoritesList->currentIndex();
    const QString entry = c.cboFavoritesList->itemText(chosen);
    const int occurrence = int(entries(c.cboFavoritesList).mid(0, chosen).count(entry));
    c.cboFavoritesList->removeItem(chosen);
    QCoreApplication::processEvents();
    // The entry leaves the file as it is now, so what another program added meanwhile stays.
    QStringList left;
    runInBackground([&] { left = FavoritesFile(m_state.msFavoritesFile).remove(entry, occurrence); });
    if (left != entries(c.cboFavoritesList))
        entryModel(c.cboFavoritesList)->setStringList(left);
    if (c.cboFavoritesList->count() > 0)
        c.cboFavoritesList->setCurrentIndex(0);
    c.ctlWebBrowser->setFocus();
    m_pointer.set(MousePointer::Default);
}

void FavoritesRow::exitClicked()
{
    c.picLinksListContainer->setVisible(true);
    c.ctlWebBrowser->setFocus();
}
