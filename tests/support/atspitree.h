#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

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
    QList<qint64> processesOfThisBus() const;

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

    // The first object below this one (or this one) of that role and name, depth first.
    const AtSpiNode *find(const QString &role, const QString &name) const;
    const AtSpiNode *findIf(const std::function<bool(const AtSpiNode &)> &match) const;
    // The tree below, one object a line, for a failure message.
    QString outline(int depth = 0) const;
};

// The application whose process is one of `processes` as AT-SPI shows it now, read afresh, down to the
// objects of `stopBelowRole` (the web page's own tree is the engine's); nothing while it is not on the bus.
// Needs an AccessibilityBus started before.
std::optional<AtSpiNode> readAtSpiApplication(
    const QList<qint64> &processes, const QString &stopBelowRole = QStringLiteral("document web"));
