#include "browser/recenturlmenu.h"

#include "components/app/untrappedguard.h"
#include "core/apperror.h"
#include "core/webaddress.h"
#include "store/recenturls.h"
#include "store/settingsstore.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <cstdio>
#include <limits>

RecentUrlMenu::RecentUrlMenu(QMenu *fileMenu, SettingsStore &store, const UntrappedGuard &guard)
    : QObject(fileMenu), m_store(store)
{
    setObjectName(QStringLiteral("URLHistory"));
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const QString caption = i == 0 ? QStringLiteral("URLHistory") : QStringLiteral("URLHistory%1").arg(i);
        QAction *history = fileMenu->addAction(caption);
        history->setObjectName(QStringLiteral("mnuURLHistory(%1)").arg(i));
        history->setProperty("Index", i);
        history->setVisible(false);
        m_items[i] = history;
        connect(history, &QAction::triggered, this,
            [this, i, &guard] { guard.run([this, i] { itemClicked(i); }); });
    }
    // A recording that the store could only try after the handler that made it had returned fails as it
    // would have there, and the items show again what the store holds.
    // After the window has closed there is nobody to show it to: the program's error output tells it then.
    m_store.setLateFailureReport([menu = QPointer<RecentUrlMenu>(this), &guard](const AppError &failure) {
        if (!menu) {
            std::fprintf(stderr, "tarnwick: %s\n", failure.what());
            return;
        }
        guard.run([&failure] { throw failure; });
        if (menu)
            menu->readRecentURLs();
    });
}

QAction *RecentUrlMenu::item(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        throw AppError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return m_items[index];
}

void RecentUrlMenu::writeRecentURLs(const QString &address)
{
    RecentUrls::write(m_store, addressWithoutPassword(address));
}

void RecentUrlMenu::readRecentURLs()
{
    QString newest;
    if (!resumeNext([&] {
            newest = m_store.value(RecentUrls::application(), RecentUrls::section(), RecentUrls::key(1));
        })
        || newest.isEmpty())
        return;
    std::optional<SettingsStore::Entries> entries;
    if (!resumeNext([&] { entries = m_store.allValues(RecentUrls::application(), RecentUrls::section()); })
        || !entries)
        return;
    // The item counter is 16-bit, as the menu's indices are.
    const qsizetype count = qMin<qsizetype>(entries->size(), std::numeric_limits<qint16>::max());
    for (int i = 0; i < count; ++i) {
        resumeNext([&] { item(0)->setVisible(true); });
        resumeNext([&] { item(i)->setText(entries->at(i).second); });
        resumeNext([&] { item(i)->setVisible(true); });
    }
}

void RecentUrlMenu::itemClicked(int index)
{
    emit chosen(item(index)->text());
}
