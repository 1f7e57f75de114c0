/*
 * Builds one QMenu for each menu-table row and one QAction for each command row, and keeps both by
 * object name. A chosen item comes back out as the itemChosen signal, carrying its command. The
 * constructor creates every menu before any item, because each command finds its owning menu by
 * name. setView, setChecked and isChecked then reach menus and items through those names, while
 * toggleCheckedByName works on any form through findChild and Qt properties. Both tables are held
 * by reference, so they must outlive this object.
 */
#include "browser/browsermenus.h"

#include "browser/commands.h"
#include "core/apperror.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {

// Both is enabled in either view; BrowserOnly only when browserView is true; any other value only
// when it is false. For example, BrowserOnly with browserView false gives (true) == false, which
// is false.
bool enabledIn(Views views, bool browserView)
{
    return views == Views::Both || (views == Views::BrowserOnly) == browserView;
}

} // namespace

BrowserMenus::BrowserMenus(QWidget *window, const QList<MenuRow> &menuRows, const QList<Command> &commands)
    : m_menuRows(menuRows), m_commands(commands)
{
    // m_menus keeps table order, which is the menu-bar order that menus() gives back.
    for (const MenuRow &spec : m_menuRows) {
        auto *menu = new QMenu(QString::fromUtf8(spec.caption), window);
        menu->setObjectName(QLatin1String(spec.name));
        menu->menuAction()->setObjectName(QLatin1String(spec.name));
        m_menus.append(menu);
        m_menusByName.insert(QLatin1String(spec.name), menu);
    }
    for (const Command &command : m_commands) {
        // An unknown menu name finds no owner, so every command's menu must have a row in the menu
        // table.
        QMenu *owner = menu(QLatin1String(command.menu));
        // An empty separatorBefore string means no separator; otherwise its text becomes the
        // separator's object name.
        if (*command.separatorBefore)
            owner->addSeparator()->setObjectName(QLatin1String(command.separatorBefore));
        QAction *item = owner->addAction(QString::fromUtf8(command.caption));
        item->setObjectName(QLatin1String(command.menuItem));
        item->setCheckable(command.checkable);
        m_items.insert(QLatin1String(command.menuItem), item);
        // command refers into m_commands, the caller's list, so that list must stay alive while
        // the item can still be triggered.
        connect(item, &QAction::triggered, this, [this, item, &command] {
            // A check mark is the handler's to toggle; undo Qt's own toggle first.
            if (command.checkable)
                item->setChecked(!item->isChecked());
            emit itemChosen(command);
        });
    }
    // This needs a menu row named mnuOptions; the signal fires each time that menu is about to
    // open.
    connect(menu(QStringLiteral("mnuOptions")), &QMenu::aboutToShow, this, &BrowserMenus::optionsOpened);
}

void BrowserMenus::setView(bool browserView)
{
    for (const MenuRow &spec : m_menuRows)
        menu(QLatin1String(spec.name))->menuAction()->setEnabled(enabledIn(spec.enabledIn, browserView));
    for (const Command &command : m_commands) {
        const bool menuFollowsView
            = std::any_of(m_menuRows.cbegin(), m_menuRows.cend(), [&](const MenuRow &spec) {
                  // qstrcmp compares the two C strings by content, not by pointer.
                  return qstrcmp(spec.name, command.menu) == 0 && spec.enabledIn != Views::Both;
              });
        // Items of a menu that follows the view keep their own state.
        if (command.enabledIn != Views::Both && !menuFollowsView)
            m_items.value(QLatin1String(command.menuItem))
                ->setEnabled(enabledIn(command.enabledIn, browserView));
    }
}

void BrowserMenus::setChecked(const QString &itemName, bool checked)
{
    m_items.value(itemName)->setChecked(checked);
}

bool BrowserMenus::isChecked(const QString &itemName) const
{
    return m_items.value(itemName)->isChecked();
}

// Each item() call searches the form again by name, so every step reaches the item the way a
// late-bound call does. If there is no such item, or it has no checked property,
// objectDoesNotSupport is thrown.
bool BrowserMenus::toggleCheckedByName(QObject *form, const QString &itemName)
{
    const auto item = [form, &itemName] {
        auto *found = form->findChild<QAction *>(itemName);
        if (!found)
            throw AppError::objectDoesNotSupport();
        return found;
    };
    const QVariant checked = item()->property("checked");
    if (!checked.isValid())
        throw AppError::objectDoesNotSupport();
    item()->setProperty("checked", !checked.toBool());
    const QVariant now = item()->property("checked");
    // This answers what the item holds after the set, not the value that was written.
    return now.isValid() && now.toBool();
}
