#include "browser/favoritesrow.h"

#include "browser/browsercontrols.h"
#include "browser/browserstate.h"
#include "components/mousepointer.h"
#include "components/textpane.h"
#include "components/usermessages.h"
#include "components/webengine.h"
#include "store/favoritesfile.h"
#include "store/textrules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

namespace {

const QString NoEntryYet = QStringLiteral("No entry in Favorites List yet");
const QString AlreadyListed = QStringLiteral("Favorites List already has this entry");

QStringList entries(const QComboBox *list)
{
    QStringList result;
    result.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        result.append(list->itemText(i));
    return result;
}

} // namespace

void FavoritesRow::loadFavorites()
{
    c.cboFavoritesList->clear();
    const QStringList lines = FavoritesFile(m_state.msFavoritesFile).readLines();
    QStringList listed;
    for (const QString &line : lines) {
        if (!trimSpaces(line).isEmpty())
            listed.append(line);
    }
    c.cboFavoritesList->addItems(listed);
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
    const FavoritesFile file(m_state.msFavoritesFile);
    const QString address = c.cboAddress->currentText();
    // The text pane serves as the scratch buffer for the file's text.
    c.Text1->setText(QString());
    c.Text1->setText(file.readAll());
    if (!c.Text1->text().isEmpty()) {
        if (c.cboFavoritesList->count() > 0 && favoriteExists(address)) {
            m_pointer.set(MousePointer::Default);
            m_messages.show(AlreadyListed);
            return;
        }
        c.Text1->setText(c.Text1->text() + QStringLiteral("\r\n") + trimSpaces(address));
    } else {
        c.Text1->setText(trimSpaces(address));
    }
    c.Text1->saveFile(file.path(), 1);
    c.Text1->setText(QString());
    file.rewriteSorted();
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
    c.cboFavoritesList->removeItem(c.cboFavoritesList->currentIndex());
    QCoreApplication::processEvents();
    // Whatever ran meanwhile, the file gets the list of this moment.
    FavoritesFile(m_state.msFavoritesFile).writeRemoval(entries(c.cboFavoritesList));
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
