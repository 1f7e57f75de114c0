#pragma once

class QString;
class SettingsStore;
struct BrowserControls;

// The recent addresses at the end of the File menu, kept in the per-user settings store.
class RecentUrlMenu
{
public:
    RecentUrlMenu(BrowserControls &controls, SettingsStore &store) : c(controls), m_store(store) { }

    // Records an address at the top of the stored history (blank addresses are ignored).
    void writeRecentURLs(const QString &address);
    // Fills the menu items from the store; items are shown, never hidden again.
    void readRecentURLs();
    // A history item was chosen: its address goes into the address box, which takes the focus.
    void itemClicked(int index);

private:
    BrowserControls &c;
    SettingsStore &m_store;
};
