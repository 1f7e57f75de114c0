#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QAction;
class WebToolbar;
struct Command;
struct CommandTargets;

// The toolbar's ButtonClick: marks the window busy, then runs the one action of the button's key, whatever
// its letter case. Failures end the dispatch silently. The actions are the rows of the table it is given that
// have a button.
class CommandDispatcher
{
public:
    // `markBusy` starts what shows the window busy (the busy timer).
    CommandDispatcher(const QList<Command> &commands, WebToolbar &toolbar, const CommandTargets &targets,
        std::function<void()> markBusy);

    void buttonClick(QAction *button);
    // A menu item that acts through its toolbar button: looks the button up by key and dispatches it.
    void route(const QString &key);
    // Runs a command's handler itself.
    void run(const Command &command) const;

private:
    WebToolbar &m_toolbar;
    const CommandTargets &m_targets;
    std::function<void()> m_markBusy;
    // Compared in table order; keys upper-cased.
    QList<std::pair<QString, const Command *>> m_commands;
};
