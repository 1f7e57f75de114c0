#pragma once

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenu;
class SettingsStore;
class UntrappedGuard;

// The recent addresses at the end of the File menu, kept in the per-user settings store. It is the File
// menu's child "URLHistory" (the window holds it as a member, which goes before the menu does).
class RecentUrlMenu : public QObject
{
    Q_OBJECT
public:
    RecentUrlMenu(QMenu *fileMenu, SettingsStore &store, const UntrappedGuard &guard);

    // Records an address at the top of the stored history (blank addresses are ignored). The store may write
    // it after this returns; the items read afterwards show it all the same.
    void writeRecentURLs(const QString &address);
    // Fills the menu items from the store; items are shown, never hidden again.
    void readRecentURLs();
    // A history item was chosen: its address goes to `chosen`.
    void itemClicked(int index);

signals:
    // The user chose this address from the history.
    void chosen(const QString &address);

private:
    QAction *item(int index) const;

    SettingsStore &m_store;
    std::array<QAction *, 10> m_items {};
};
