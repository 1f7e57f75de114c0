#pragma once

#include "core/apperror.h"
#include "store/sectionview.h"
#include "store/settingsstore.h"

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

// A settings store whose writes never keep the calling thread waiting on the file: each update is stored by
// the store beneath (`backing`, one locked atomic write of the file each) on a thread of this store's own,
// one after another in the order they were made, while the caller goes on at once.
//
// Reads see every update made, stored or not: they come from the sections the caller has used, held in memory
// as the store beneath last told them, with the updates it has not stored yet applied on top. A section used
// for the first time is read from the store beneath, after the updates made before it; that read is waited
// for (at the program's start, the first read of the history). After each update the store beneath tells the
// sections again, with what other programs wrote meanwhile.
//
// An update that the store beneath fails to store is taken back from the reads and reported through
// setLateFailureReport() on the calling thread, when its event loop runs next. Destroying the store waits
// until every update made has been stored. One object serves one thread, the one that created it.
class QueuedSettingsStore : public SettingsStore
{
public:
    explicit QueuedSettingsStore(std::unique_ptr<SettingsStore> backing);
    ~QueuedSettingsStore() override;
    QueuedSettingsStore(const QueuedSettingsStore &) = delete;
    QueuedSettingsStore &operator=(const QueuedSettingsStore &) = delete;

    QString value(const QString &application, const QString &section, const QString &key) const override;
    void setValue(const QString &application, const QString &section, const QString &key,
        const QString &value) override;
    std::optional<Entries> allValues(const QString &application, const QString &section) const override;
    // Runs `change` on the reads at once (a failure there throws and stores nothing) and queues it for the
    // store beneath.
    void update(const std::function<void(SettingsStore &current)> &change) override;
    void setLateFailureReport(std::function<void(const AppError &)> report) override;

    // Waits until every update made so far has been stored or has failed (reported as usual).
    void waitUntilStored();

private:
    using SectionId = SectionView::SectionId;
    using Change = std::function<void(SettingsStore &)>;

    struct Update
    {
        quint64 number;
        Change change;
        QList<SectionId> sectionsToTell;
    };
    // Reads a section of the store beneath, or with `waitOnly` reads nothing: either way after the updates
    // queued before it.
    struct Fetch
    {
        SectionId section;
        bool waitOnly = false;
        std::shared_ptr<std::promise<std::optional<Entries>>> answer;
    };
    struct Outcome
    {
        quint64 number;
        std::optional<AppError> failure;
        QList<std::pair<SectionId, std::optional<Entries>>> sections;
    };

    void run();
    void store(Update &update);
    void answer(Fetch &fetch);
    void queue(std::variant<Update, Fetch> task) const;
    std::optional<Entries> fetchFromBeneath(const SectionId &id, bool waitOnly = false) const;
    // Takes what the store beneath has done into the reads, and its failures into m_lateFailures.
    void takeOutcomes() const;
    // Only ever called from the event loop or a wait that the caller asked for, never inside a read: a report
    // may run an event loop of its own.
    void reportLateFailures();
    void rebuildView() const;

    std::unique_ptr<SettingsStore> m_backing; // used on the worker thread only

    // The caller's thread.
    mutable SectionView m_told; // as the store beneath last told
    mutable SectionView m_view; // m_told with the updates not yet stored applied
    mutable std::deque<std::pair<quint64, Change>> m_unstored;
    mutable std::deque<AppError> m_lateFailures;
    quint64 m_lastNumber = 0;
    std::function<void(const AppError &)> m_report;
    std::unique_ptr<QObject> m_receiver; // where the worker's news are delivered

    // Shared with the worker.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable std::deque<std::variant<Update, Fetch>> m_tasks;
    mutable std::deque<Outcome> m_outcomes;
    bool m_stopping = false;

    std::thread m_worker;
};
