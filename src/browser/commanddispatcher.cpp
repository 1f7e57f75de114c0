#include "browser/commanddispatcher.h"

#include "browser/addressbar.h"
#include "browser/browsercommands.h"
#include "browser/commands.h"
#include "browser/webtoolbar.h"
#include "core/apperror.h"

CommandDispatcher::CommandDispatcher(WebToolbar &toolbar, AddressBar &addressBar, BrowserCommands &commands)
    : m_toolbar(toolbar), m_addressBar(addressBar)
{
    for (const Command &command : commandTable()) {
        if (*command.key)
            m_actions.append({QString::fromLatin1(command.key).toUpper(),
                [&commands, handler = command.handler] { (commands.*handler)(); }});
    }
}

void CommandDispatcher::buttonClick(QAction *button)
{
    resumeNext([&] { m_addressBar.enableBusyTimer(); });
    resumeNext([&] { m_toolbar.setProgress(90); });
    QString key;
    resumeNext([&] { key = WebToolbar::keyOf(button).toUpper(); });
    if (key.isEmpty())
        return;
    for (const auto &[literal, action] : std::as_const(m_actions)) {
        if (key == literal) {
            resumeNext(action);
            return;
        }
    }
}

void CommandDispatcher::route(const QString &key)
{
    buttonClick(m_toolbar.button(key));
}
