/*
 * Serves reads and writes on the caller's thread from memory, while a worker thread hands each
 * update to the store beneath in the order the updates were made. An update runs on m_view at
 * once, is numbered, kept in m_unstored and queued. The worker stores it, rereads the sections the
 * view knew, and leaves an Outcome under m_mutex. Reads, updates and reports first call
 * takeOutcomes, which moves those sections into m_told, drops the stored updates and rebuilds
 * m_view. Fetches of sections not yet seen use the same queue, so they see every earlier update.
 */
#include "store/queuedsettingsstore.h"

#include "core/backgroundwork.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

// m_worker is declared last, so its thread starts only after every member it uses exists.
// m_receiver is created on the constructing thread, which is where its queued calls later run.
QueuedSettingsStore::QueuedSettingsStore(std::unique_ptr<SettingsStore> backing)
    : m_backing(std::move(backing)), m_told([](const SectionId &) -> std::optional<Entries> {
          // Every section reaches m_told from the store beneath before the view uses it.
          return std::nullopt;
      }),
      m_view([this](const SectionId &id) {
          // A section m_told has never held is read from the store beneath through the queue,
          // after every update queued before it, and recorded in m_told so that rebuilding the
          // view keeps it.
          if (m_told.knows(id))
              return m_told.allValues(id.first, id.second);
          std::optional<Entries> entries = fetchFromBeneath(id);
          m_told.put(id, entries);
          return entries;
      }),
      m_receiver(std::make_unique<QObject>()), m_worker([this] { run(); })
{ }

QueuedSettingsStore::~QueuedSettingsStore()
{
    {
        const std::lock_guard lock(m_mutex);
        // The worker leaves its loop only on seeing m_stopping with no task left, so the join
        // below waits until every queued task is handled.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    // The window that would have reported a late failure is gone by now; the failure is still told.
    takeOutcomes();
    for (const AppError &failure : m_lateFailures)
        std::fprintf(stderr, "tarnwick: %s\n", failure.what());
}

QString QueuedSettingsStore::value(
    const QString &application, const QString &section, const QString &key) const
{
    takeOutcomes();
    return m_view.value(application, section, key);
}

std::optional<SettingsStore::Entries> QueuedSettingsStore::allValues(
    const QString &application, const QString &section) const
{
    takeOutcomes();
    return m_view.allValues(application, section);
}

void QueuedSettingsStore::setValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    update([=](SettingsStore &current) { current.setValue(application, section, key, value); });
}

void QueuedSettingsStore::update(const std::function<void(SettingsStore &current)> &change)
{
    takeOutcomes();
    // Tried on a copy first, so that a change that fails leaves the reads as they were.
    SectionView tried = m_view;
    // If change throws here, m_view, the numbering and the queue stay untouched; takeOutcomes
    // above made the copy start from the latest sections the store beneath told.
    change(tried);
    // Sections that the change fetched are kept as well, so they are among the known sections when
    // the update is queued.
    m_view.takeSectionsOf(tried);
    const quint64 number = ++m_lastNumber;
    // Kept until an outcome with this number or a later one arrives, and run again on every
    // rebuild so that reads keep showing it.
    m_unstored.emplace_back(number, change);
    // Every section the view knows is read again once this update is stored, which picks up what
    // other programs wrote.
    queue(Update {number, change, m_view.knownSections()});
}

void QueuedSettingsStore::setLateFailureReport(std::function<void(const AppError &)> report)
{
    m_report = std::move(report);
}

void QueuedSettingsStore::waitUntilStored()
{
    // An empty id with waitOnly reads nothing; since tasks run in order, its answer comes only
    // after every update queued before it.
    fetchFromBeneath({}, true);
    reportLateFailures();
}

void QueuedSettingsStore::queue(std::variant<Update, Fetch> task) const
{
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

std::optional<SettingsStore::Entries> QueuedSettingsStore::fetchFromBeneath(
    const SectionId &id, bool waitOnly) const
{
    auto answer = std::make_shared<std::promise<std::optional<Entries>>>();
    std::future<std::optional<Entries>> answered = answer->get_future();
    queue(Fetch {id, waitOnly, std::move(answer)});
    // Blocks until the worker answers; an exception from the store beneath is rethrown here, on
    // the caller's thread.
    return answered.get();
}

void QueuedSettingsStore::run()
{
    runBelowTheWindow();
    while (true) {
        std::variant<Update, Fetch> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Once stopping is set, the queue is still drained: the loop returns only when no task
            // is left.
            if (m_tasks.empty())
                return; // stopping, and everything queued is done
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        if (auto *update = std::get_if<Update>(&task))
            store(*update);
        else
            answer(std::get<Fetch>(task));
    }
}

void QueuedSettingsStore::store(Update &update)
{
    Outcome outcome {update.number, std::nullopt, {}};
    try {
        m_backing->update(update.change);
    } catch (...) {
        // A failed update still rereads its sections below, so the reads drop its change once the
        // outcome is taken.
        outcome.failure = currentError();
    }
    for (const SectionId &id : update.sectionsToTell) {
        try {
            outcome.sections.append({id, m_backing->allValues(id.first, id.second)});
        } catch (...) {
            // The section stays as it was last told.
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
    }
    // Queued to m_receiver, so reportLateFailures runs on the thread that created this store, the
    // next time its event loop runs.
    QMetaObject::invokeMethod(
        m_receiver.get(), [this] { reportLateFailures(); }, Qt::QueuedConnection);
}

void QueuedSettingsStore::answer(Fetch &fetch)
{
    try {
        fetch.answer->set_value(
            fetch.waitOnly ? std::nullopt : m_backing->allValues(fetch.section.first, fetch.section.second));
    } catch (...) {
        fetch.answer->set_exception(std::current_exception());
    }
}

void QueuedSettingsStore::takeOutcomes() const
{
    std::deque<Outcome> outcomes;
    {
        const std::lock_guard lock(m_mutex);
        outcomes.swap(m_outcomes);
    }
    if (outcomes.empty())
        return;
    for (Outcome &outcome : outcomes) {
        for (auto &[id, entries] : outcome.sections)
            m_told.put(id, std::move(entries));
        // Updates are stored in number order, so an outcome numbered n means every update up to n
        // is done: with 1, 2 and 3 unstored, an outcome numbered 2 leaves only 3 to apply.
        while (!m_unstored.empty() && m_unstored.front().first <= outcome.number)
            m_unstored.pop_front();
        if (outcome.failure)
            m_lateFailures.push_back(*outcome.failure);
    }
    rebuildView();
}

void QueuedSettingsStore::reportLateFailures()
{
    takeOutcomes();
    while (!m_lateFailures.empty()) {
        // Taken off the queue before reporting, so a call made from within the report does not
        // tell the same failure twice.
        const AppError failure = m_lateFailures.front();
        m_lateFailures.pop_front();
        // A copy: the report may run an event loop in which the window closes and lets go of it.
        if (const auto report = m_report)
            report(failure);
        else
            std::fprintf(stderr, "tarnwick: %s\n", failure.what());
    }
}

void QueuedSettingsStore::rebuildView() const
{
    // The view restarts from what the store beneath told, then each unstored update runs on it in
    // the order made.
    m_view.takeSectionsOf(m_told);
    for (const auto &[number, change] : m_unstored) {
        try {
            change(m_view);
        } catch (...) {
            // It ran once already on these sections; should it fail now, the store beneath will tell.
        }
    }
}
