/*
 * Each take() raises a shared counter and records the view: whether the engine and text pane show,
 * and the engine's address. A ticket is stale once the counter has moved past its number, the
 * owner is destroyed, either widget is gone, or the view recorded then differs from now.
 * Navigation starting in the engine calls endAll().
 */
#include "tools/waittickets.h"

#include "components/app/mousepointer.h"
#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"
#include "core/apperror.h"

#include <QWidget>

// Owner and tickets share it, so a ticket can still read it after WaitTickets is destroyed; latest
// is the newest ticket's number.
struct WaitTickets::Ticket::Shared
{
    quint64 latest = 0;
    bool windowGone = false;
};

WaitTickets::WaitTickets(WebEngine &engine, TextPane &textPane, InetTransfer &inet, MousePointer &pointer)
    : m_engine(engine), m_textPane(textPane), m_inet(inet), m_pointer(pointer),
      m_shared(std::make_shared<Ticket::Shared>())
{
    m_navigation = QObject::connect(&m_engine, &WebEngine::navigationStarted, [this] { endAll(); });
}

WaitTickets::~WaitTickets()
{
    QObject::disconnect(m_navigation);
    m_shared->windowGone = true;
}

void WaitTickets::endAll()
{
    // Raising latest without handing out a ticket leaves every number already given behind it.
    ++m_shared->latest;
    resumeNext([this] { m_inet.cancel(); });
}

WaitTickets::Ticket WaitTickets::take()
{
    resumeNext([this] { m_inet.cancel(); });
    Ticket ticket;
    ticket.m_shared = m_shared;
    // After tickets 1 and 2, endAll() sets latest to 3, so both are stale.
    ticket.m_number = ++m_shared->latest;
    ticket.m_engine = &m_engine;
    ticket.m_textPane = m_textPane.widget();
    ticket.m_pointer = &m_pointer;
    ticket.m_sight = Ticket::sightOf(m_engine, m_textPane.widget());
    return ticket;
}

WaitTickets::Ticket::Sight WaitTickets::Ticket::sightOf(WebEngine &engine, QWidget *textPane)
{
    Sight sight;
    resumeNext([&] { sight.engineShown = engine.widget()->isVisible(); });
    resumeNext([&] { sight.textPaneShown = textPane->isVisible(); });
    resumeNext([&] { sight.address = engine.locationURL(); });
    return sight;
}

bool WaitTickets::Ticket::isStale() const
{
    // These checks come first because sightOf dereferences the engine and text pane, which may be
    // gone.
    if (m_shared->windowGone || m_shared->latest != m_number || !m_engine || !m_textPane)
        return true;
    const Sight now = sightOf(*m_engine, m_textPane);
    return now.engineShown != m_sight.engineShown || now.textPaneShown != m_sight.textPaneShown
        || now.address != m_sight.address;
}

bool WaitTickets::Ticket::endIfStale() const
{
    if (!isStale())
        return false;
    // Skipped once windowGone is set, since the pointer may have gone with the window.
    if (!m_shared->windowGone)
        resumeNext([this] { m_pointer->set(MousePointer::Default); });
    return true;
}
