#include "browser/recenturlmenu.h"

#include "browser/browsercontrols.h"
#include "core/apperror.h"
#include "store/recenturls.h"
#include "store/settingsstore.h"

#include <QAction>
#include <QComboBox>
#include <limits>

namespace {

QAction *historyItem(const BrowserControls &c, int index)
{
    if (index < 0 || index >= static_cast<int>(c.mnuURLHistory.size()))
        throw AppError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return c.mnuURLHistory[index];
}

} // namespace

void RecentUrlMenu::writeRecentURLs(const QString &address)
{
    RecentUrls::write(m_store, address);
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
        resumeNext([&] { historyItem(c, 0)->setVisible(true); });
        resumeNext([&] { historyItem(c, i)->setText(entries->at(i).second); });
        resumeNext([&] { historyItem(c, i)->setVisible(true); });
    }
}

void RecentUrlMenu::itemClicked(int index)
{
    c.cboAddress->setEditText(historyItem(c, index)->text());
    c.cboAddress->setFocus();
}
