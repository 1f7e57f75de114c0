#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
struct Command;
struct MenuRow;

// The browser window's menus, one per row of the menu table it is given, with the menu item of every command
// in its command table.
class BrowserMenus : public QObject
{
    Q_OBJECT
public:
    BrowserMenus(QWidget *window, const QList<MenuRow> &menuRows, const QList<Command> &commands);

    // The menus in menu-bar order.
    const QList<QMenu *> &menus() const { return m_menus; }
    QMenu *menu(const QString &name) const { return m_menusByName.value(name); }

    // Enables the menus that follow the view, and the items that have a view of their own.
    void setView(bool browserView);
    void setChecked(const QString &itemName, bool checked);
    bool isChecked(const QString &itemName) const;
    // Toggles the check mark of the menu item `itemName` of any form, reached by name at run time as a
    // late-bound call reaches it, and answers the new mark. Throws 438 when the form has no such item.
    static bool toggleCheckedByName(QObject *form, const QString &itemName);

signals:
    void itemChosen(const Command &command);
    void optionsOpened();

private:
    const QList<MenuRow> &m_menuRows;
    const QList<Command> &m_commands;
    QList<QMenu *> m_menus;
    QHash<QString, QMenu *> m_menusByName;
    QHash<QString, QAction *> m_items;
};
