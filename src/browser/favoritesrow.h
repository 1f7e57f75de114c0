#pragma once

class MousePointer;
class QString;
class UserMessages;
struct BrowserControls;
struct BrowserState;

// The favourites row: the list of favourite addresses from the favourites file and its four buttons.
class FavoritesRow
{
public:
    FavoritesRow(
        BrowserControls &controls, BrowserState &state, UserMessages &messages, MousePointer &pointer)
        : c(controls), m_state(state), m_messages(messages), m_pointer(pointer)
    { }

    // Refills the list from the file and chooses the first entry.
    void loadFavorites();
    // Does the list hold the address (exact, against each entry trimmed)?
    bool favoriteExists(const QString &address);

    // File > Favorites list: uncovers the row.
    void showRow();
    void selectClicked();
    void addClicked();
    void deleteClicked();
    void exitClicked();

private:
    BrowserControls &c;
    BrowserState &m_state;
    UserMessages &m_messages;
    MousePointer &m_pointer;
};
