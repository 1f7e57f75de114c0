#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QAction;
struct BrowserControls;

// The toolbar's ButtonClick: marks the window busy, then runs the one action of the button's key, whatever
// its letter case. Failures end the dispatch silently.
class CommandDispatcher
{
public:
    using Action = std::function<void()>;

    explicit CommandDispatcher(BrowserControls &controls) : c(controls) { }

    // Actions are compared in the order they were added; keys are matched upper-cased.
    void addAction(const QString &key, Action action);

    void buttonClick(QAction *button);
    // A menu item that acts through its toolbar button: looks the button up by key and dispatches it.
    void route(const QString &key);

private:
    BrowserControls &c;
    QList<std::pair<QString, Action>> m_actions;
};
