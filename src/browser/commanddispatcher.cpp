#include "browser/commanddispatcher.h"

#include "browser/browsercontrols.h"
#include "components/timers.h"
#include "core/apperror.h"

#include <QProgressBar>
#include <QTimer>

void CommandDispatcher::addAction(const QString &key, Action action)
{
    m_actions.append({key.toUpper(), std::move(action)});
}

void CommandDispatcher::buttonClick(QAction *button)
{
    resumeNext([&] { enableTimer(c.timer1); });
    resumeNext([&] { c.tbrProgress->setValue(90); });
    QString key;
    resumeNext([&] { key = ToolbarButtons::keyOf(button).toUpper(); });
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
    buttonClick(c.Buttons.item(key));
}
