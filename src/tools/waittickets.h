#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

class InetTransfer;
class MousePointer;
class QWidget;
class TextPane;
class WebEngine;

// Commands that wait for the engine or the network let events run meanwhile, so the user may start another
// command, move the window on or close it before the answer comes. Each such command takes a ticket just
// before it waits and asks it afterwards whether the answer may still go into the window.
class WaitTickets
{
public:
    class Ticket
    {
    public:
        // True when the answer must be dropped: a later command took a ticket, the waits were ended, the
        // window went away, or it no longer shows the page and the view it showed when the ticket was taken.
        // The pointer then goes back to default (a window that went away has done that in its close), and the
        // caller ends at once without touching the window or itself, which may be gone.
        [[nodiscard]] bool endIfStale() const;

    private:
        friend class WaitTickets;
        struct Sight
        {
            bool engineShown = false;
            bool textPaneShown = false;
            QString address;
        };
        struct Shared;

        bool isStale() const;
        static Sight sightOf(WebEngine &engine, QWidget *textPane);

        std::shared_ptr<const Shared> m_shared;
        quint64 m_number = 0;
        QPointer<WebEngine> m_engine;
        QPointer<QWidget> m_textPane;
        MousePointer *m_pointer = nullptr;
        Sight m_sight;
    };

    WaitTickets(WebEngine &engine, TextPane &textPane, InetTransfer &inet, MousePointer &pointer);
    ~WaitTickets();
    WaitTickets(const WaitTickets &) = delete;
    WaitTickets &operator=(const WaitTickets &) = delete;

    // The next ticket: every earlier one is stale from now on, and a transfer still running for one of them
    // is stopped.
    Ticket take();
    // Makes every ticket stale and stops a transfer that runs for one: the user went back to the browser view
    // or the page started to load another.
    void endAll();

private:
    WebEngine &m_engine;
    TextPane &m_textPane;
    InetTransfer &m_inet;
    MousePointer &m_pointer;
    std::shared_ptr<Ticket::Shared> m_shared;
    QMetaObject::Connection m_navigation;
};
