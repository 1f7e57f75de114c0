#pragma once

#include <QString>
#include <array>
#include <functional>

class AddressBar;
class LinkPanel;
class MousePointer;
class QComboBox;
class QLabel;
class QStringListModel;
class QToolButton;
class QWidget;
class TextPane;
class UntrappedGuard;
class UserMessages;
class WebEngine;
struct BrowserState;

// The favourites row: the list of favourite addresses from the favourites file and its four buttons, under
// the link panel.
class FavoritesRow
{
public:
    struct Parts
    {
        QWidget *window;
        BrowserState &state;
        AddressBar &addressBar;
        LinkPanel &links;
        WebEngine &engine;
        TextPane &textPane; // the scratch buffer for the file's text
        UserMessages &messages;
        MousePointer &pointer;
        const UntrappedGuard &guard;
    };

    explicit FavoritesRow(Parts parts);

    // Refills the list from the file and chooses the first entry. A file that cannot be read leaves the list
    // empty and throws, but not again for the same failure until a load has succeeded.
    void loadFavorites();

    // File > Favorites list: uncovers the row.
    void showRow();
    void selectClicked();
    void addClicked();
    void deleteClicked();
    void exitClicked();

    QWidget *row() const { return m_row; }

private:
    QStringList entries() const;
    QStringListModel *entryModel() const;
    void showEntries(const QStringList &entries);
    // Runs file work on a thread of its own while the window keeps painting. False when the window closed
    // meanwhile: this row is gone then, and the caller returns at once without touching it.
    bool workOffWindowThread(const std::function<void()> &work);

    Parts m;
    QWidget *m_row;
    QLabel *m_label;
    std::array<QWidget *, 4> m_buttonPanels {};
    QToolButton *m_select;
    QToolButton *m_add;
    QToolButton *m_delete;
    QToolButton *m_exit;
    QComboBox *m_list;
    QString m_lastLoadFailure;
};
