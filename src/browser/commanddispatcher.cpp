/*
 * Turns a toolbar button press into the matching command's handler. The constructor keeps one
 * entry for each table row that has a button key, upper-cased. Each press marks the window busy,
 * sets the toolbar progress, then compares the button's key against those entries.
 */
#include "browser/commanddispatcher.h"

#include "browser/commands.h"
#include "browser/webtoolbar.h"
#include "core/apperror.h"

CommandDispatcher::CommandDispatcher(const QList<Command> &commands, WebToolbar &toolbar,
    const CommandTargets &targets, std::function<void()> markBusy)
    : m_toolbar(toolbar), m_targets(targets), m_markBusy(std::move(markBusy))
{
    for (const Command &command : commands) {
        // An empty buttonKey marks a row with no button, so that row is left out.
        if (*command.buttonKey)
            m_commands.append({QString::fromLatin1(command.buttonKey).toUpper(), &command});
    }
}

void CommandDispatcher::buttonClick(QAction *button)
{
    resumeNext([&] { m_markBusy(); });
    resumeNext([&] { m_toolbar.setProgress(90); });
    QString key;
    resumeNext([&] { key = WebToolbar::keyOf(button).toUpper(); });
    if (key.isEmpty())
        return;
    // The first matching row wins, in table order.
    for (const auto &[literal, command] : std::as_const(m_commands)) {
        if (key == literal) {
            resumeNext([this, command = command] { run(*command); });
            return;
        }
    }
}

void CommandDispatcher::route(const QString &key)
{
    buttonClick(m_toolbar.button(key));
}

void CommandDispatcher::run(const Command &command) const
{
    command.run(m_targets, command);
}
