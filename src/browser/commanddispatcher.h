#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class AddressBar;
class BrowserCommands;
class QAction;
class WebToolbar;

// The toolbar's ButtonClick: marks the window busy, then runs the one action of the button's key, whatever
// its letter case. Failures end the dispatch silently. The actions are the keyed rows of the command table.
class CommandDispatcher
{
public:
    using Action = std::function<void()>;

    CommandDispatcher(WebToolbar &toolbar, AddressBar &addressBar, BrowserCommands &commands);

    void buttonClick(QAction *button);
    // A menu item that acts through its toolbar button: looks the button up by key and dispatches it.
    void route(const QString &key);

private:
    WebToolbar &m_toolbar;
    AddressBar &m_addressBar;
    // Compared in table order; keys upper-cased.
    QList<std::pair<QString, Action>> m_actions;
};
