#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

struct _AtspiEvent; // libatspi's, whose headers stay out of the tests
struct _AtspiEventListener;

// The session bus of a desktop with assistive technology turned on, as a screen reader turns it on: its own
// dbus-daemon, the accessibility bus it starts on demand (at-spi-bus-launcher, at-spi2-registryd) and the
// bus's IsEnabled set. This process and every program it starts afterwards use it. One per test program,
// since a reader connects to one accessibility bus for the life of its process; every process it brought up
// is ended, by its id, with it.
class AccessibilityBus
{
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    bool start();
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_home; // the bus's processes are known by it
    QProcess m_bus;
    QString m_error;
    std::optional<QByteArray> m_sessionBusBefore;
    bool m_readerStarted = false;
};

// One object of a program's accessibility tree as AT-SPI gives it to a reader.
struct AtSpiNode
{
    QString role; // AT-SPI's name of it: "push button", "combo box", "menu item"
    QString name;
    QStringList interfaces; // "Action", "Text", "Component", …
    QStringList actions;
    bool showing = false;
    // Of the text interface: its size, its text and the line at its start.
    int characterCount = -1;
    QString text;
    QString firstLine;
    QList<AtSpiNode> children;
    // Where it is: the index of each object on the way down from the application.
    QList<int> path;

    // The first object below this one (or this one) of that role and name, depth first.
    const AtSpiNode *find(const QString &role, const QString &name) const;
    const AtSpiNode *findIf(const std::function<bool(const AtSpiNode &)> &match) const;
    // The tree below, one object a line, for a failure message.
    QString outline(int depth = 0) const;
};

// The application whose process is one of `processes` as AT-SPI shows it now, read afresh, down to the
// objects of `stopBelowRoles` (by default the web page, whose own tree is the engine's; a wait for one part
// of the program reads faster without the others); nothing while it is not on the bus. Needs an
// AccessibilityBus started before.
std::optional<AtSpiNode> readAtSpiApplication(
    const QList<qint64> &processes, const QStringList &stopBelowRoles = {QStringLiteral("document web")});

// What a reader does with an object read before, found again by its path (and still of its role and name):
// does its action of that name, or puts the text's caret at `offset`. False when it is gone or refuses; an
// action that has not answered in time counts as done, since a button's command that opens a modal window
// (a message box, a file dialog) answers only once the window has closed.
bool doAtSpiAction(const QList<qint64> &processes, const AtSpiNode &node, const QString &action);
bool setAtSpiCaret(const QList<qint64> &processes, const AtSpiNode &node, int offset);

// One event a program sent to the readers.
struct AtSpiEvent
{
    QString type; // "object:text-changed:insert", "object:text-caret-moved"
    QString sourceRole;
    QString sourceName;
    int detail1 = 0; // of a text change its offset; of a caret move the caret's offset
    int detail2 = 0; // of a text change its length
};

// The events of these kinds ("object:text-changed") as a screen reader listens for them, for as long as it
// lives. A program sends its events only while some reader listens, and hands each key it gets to the
// listeners first (the registry's device event controller): a log also makes the program do that, as it does
// on a desktop with a screen reader. Needs an AccessibilityBus started before.
class AtSpiEventLog
{
public:
    explicit AtSpiEventLog(const QStringList &types);
    ~AtSpiEventLog();
    AtSpiEventLog(const AtSpiEventLog &) = delete;
    AtSpiEventLog &operator=(const AtSpiEventLog &) = delete;

    bool isListening() const { return m_listening; }
    QList<AtSpiEvent> events() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    static void received(_AtspiEvent *event, void *log);

    QStringList m_types;
    _AtspiEventListener *m_listener = nullptr;
    QList<AtSpiEvent> m_events;
    bool m_listening = false;
};
