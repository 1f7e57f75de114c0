// libatspi's headers come first: GLib's own use words that Qt makes macros.
#include <atspi/atspi.h>

#include "atspitree.h"

#include "browserprocess.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTest>

#include <signal.h>

namespace {

constexpr int StartMs = 20000;
constexpr int EndMs = 10000;
constexpr int LongestTextRead = 1 << 20;
constexpr int MostObjects = 5000;
const char *const ConnectionName = "tarnwick-accessibility-bus";

// Takes a string libatspi allocated.
QString taken(gchar *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

void drop(GError *&error)
{
    g_clear_error(&error);
}

struct Walk
{
    QStringList stopBelowRoles;
    int objects = 0;
};

// The role's name as a reader shows it. libatspi 2.50 and later (Debian 13) call a push button "button";
// the tests keep the older name for either.
QString roleNameOf(AtspiAccessible *object, GError **error)
{
    const QString name = taken(atspi_accessible_get_role_name(object, error));
    return name == QLatin1String("button") ? QStringLiteral("push button") : name;
}

AtSpiNode read(AtspiAccessible *object, Walk &walk, const QList<int> &path)
{
    AtSpiNode node;
    node.path = path;
    GError *error = nullptr;
    node.role = roleNameOf(object, &error);
    drop(error);
    node.name = taken(atspi_accessible_get_name(object, &error));
    drop(error);
    if (GArray *interfaces = atspi_accessible_get_interfaces(object)) {
        for (guint i = 0; i < interfaces->len; ++i)
            node.interfaces.append(taken(g_array_index(interfaces, gchar *, i)));
        g_array_free(interfaces, TRUE);
    }
    if (AtspiStateSet *states = atspi_accessible_get_state_set(object)) {
        node.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        g_object_unref(states);
    }
    if (AtspiAction *action = atspi_accessible_get_action_iface(object)) {
        const gint count = atspi_action_get_n_actions(action, &error);
        drop(error);
        for (gint i = 0; i < count; ++i) {
            node.actions.append(taken(atspi_action_get_action_name(action, i, &error)));
            drop(error);
        }
        g_object_unref(action);
    }
    if (AtspiText *text = atspi_accessible_get_text_iface(object)) {
        node.characterCount = atspi_text_get_character_count(text, &error);
        drop(error);
        node.text
            = taken(atspi_text_get_text(text, 0, std::min(node.characterCount, LongestTextRead), &error));
        drop(error);
        // By the older call, which Qt 6.4 answers; the newer one by granularity it does not know.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        if (AtspiTextRange *line
            = atspi_text_get_text_at_offset(text, 0, ATSPI_TEXT_BOUNDARY_LINE_START, &error)) {
            node.firstLine = taken(line->content);
            g_free(line);
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
        drop(error);
        g_object_unref(text);
    }
    if (walk.stopBelowRoles.contains(node.role))
        return node;
    const gint children = atspi_accessible_get_child_count(object, &error);
    drop(error);
    for (gint i = 0; i < children && walk.objects < MostObjects; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, &error);
        drop(error);
        if (!child)
            continue;
        ++walk.objects;
        node.children.append(read(child, walk, path + QList<int> {i}));
        g_object_unref(child);
    }
    return node;
}

} // namespace

AccessibilityBus::AccessibilityBus() = default;

AccessibilityBus::~AccessibilityBus()
{
    QDBusConnection::disconnectFromBus(QLatin1String(ConnectionName));
    if (m_readerStarted)
        atspi_exit();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished(EndMs);
    }
    // Without their session bus the launcher and the accessibility bus end by themselves; what is left is
    // ended here.
    endProcessesWithHome(m_home.path(), EndMs);
    if (m_sessionBusBefore)
        qputenv("DBUS_SESSION_BUS_ADDRESS", *m_sessionBusBefore);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool AccessibilityBus::start()
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("cannot create the bus's home");
        return false;
    }
    const QString address = startSessionBus(
        m_bus, m_home.path(), BrowserProcess::privateHomeEnvironment(m_home.path()), StartMs, m_error);
    if (address.isEmpty())
        return false;
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        m_sessionBusBefore = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    // What a screen reader does: it turns the desktop's accessibility on, which starts the accessibility bus.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QLatin1String(ConnectionName));
    QDBusMessage enable
        = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
           << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage enabled = bus.call(enable, QDBus::Block, StartMs);
    const QDBusMessage asked = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, StartMs);
    if (enabled.type() == QDBusMessage::ErrorMessage || asked.type() != QDBusMessage::ReplyMessage
        || asked.arguments().value(0).toString().isEmpty()) {
        m_error = QStringLiteral("the accessibility bus did not start: %1 %2")
                      .arg(enabled.errorMessage(), asked.errorMessage());
        return false;
    }
    // The programs, and libatspi here, ask the session bus for the accessibility bus as on a desktop. Given
    // its address in AT_SPI_BUS_ADDRESS instead, Qt connects to it but never registers there: it announces
    // the connection before its bridge listens for it.
    if (atspi_init() > 1) { // 1: already started
        m_error = QStringLiteral("libatspi cannot reach the accessibility bus");
        return false;
    }
    m_readerStarted = true;
    return true;
}

const AtSpiNode *AtSpiNode::findIf(const std::function<bool(const AtSpiNode &)> &match) const
{
    if (match(*this))
        return this;
    for (const AtSpiNode &child : children) {
        if (const AtSpiNode *found = child.findIf(match))
            return found;
    }
    return nullptr;
}

const AtSpiNode *AtSpiNode::find(const QString &role, const QString &name) const
{
    return findIf([&](const AtSpiNode &node) { return node.role == role && node.name == name; });
}

QString AtSpiNode::outline(int depth) const
{
    QString lines = QString(depth * 2, u' ') + QStringLiteral("[%1] \"%2\"").arg(role, name);
    if (!actions.isEmpty())
        lines += QStringLiteral(" actions: ") + actions.join(u',');
    if (characterCount >= 0)
        lines += QStringLiteral(" text of %1").arg(characterCount);
    lines += u'\n';
    for (const AtSpiNode &child : children)
        lines += child.outline(depth + 1);
    return lines;
}

namespace {

// Calls `use` with the application whose process is one of `processes`, read afresh; false when it is not on
// the bus.
bool withApplication(const QList<qint64> &processes, const std::function<void(AtspiAccessible *)> &use)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return false;
    GError *error = nullptr;
    bool found = false;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    drop(error);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible *application = atspi_accessible_get_child_at_index(desktop, i, &error);
        drop(error);
        if (!application)
            continue;
        const guint pid = atspi_accessible_get_process_id(application, &error);
        drop(error);
        if (processes.contains(qint64(pid))) {
            // Every answer fresh from the program, since what it shows changes between two reads, but for
            // what an object never changes: each question is a call to the program, and a long walk's time is
            // theirs.
            atspi_accessible_set_cache_mask(
                application, AtspiCache(ATSPI_CACHE_ROLE | ATSPI_CACHE_INTERFACES));
            use(application);
            found = true;
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

// Calls `use` with the object of `node`, found again by its path, when it still has its role and name.
bool withObject(
    const QList<qint64> &processes, const AtSpiNode &node, const std::function<bool(AtspiAccessible *)> &use)
{
    bool done = false;
    withApplication(processes, [&](AtspiAccessible *application) {
        GError *error = nullptr;
        AtspiAccessible *object = g_object_ref(application);
        for (const int index : node.path) {
            AtspiAccessible *child = atspi_accessible_get_child_at_index(object, index, &error);
            drop(error);
            g_object_unref(object);
            object = child;
            if (!object)
                return;
        }
        const QString role = roleNameOf(object, &error);
        drop(error);
        const QString name = taken(atspi_accessible_get_name(object, &error));
        drop(error);
        if (role == node.role && name == node.name)
            done = use(object);
        g_object_unref(object);
    });
    return done;
}

} // namespace

std::optional<AtSpiNode> readAtSpiApplication(
    const QList<qint64> &processes, const QStringList &stopBelowRoles)
{
    std::optional<AtSpiNode> found;
    withApplication(processes, [&](AtspiAccessible *application) {
        Walk walk {stopBelowRoles};
        found = read(application, walk, {});
    });
    return found;
}

bool doAtSpiAction(const QList<qint64> &processes, const AtSpiNode &node, const QString &action)
{
    const qsizetype index = node.actions.indexOf(action);
    if (index < 0)
        return false;
    return withObject(processes, node, [&](AtspiAccessible *object) {
        AtspiAction *actions = atspi_accessible_get_action_iface(object);
        if (!actions)
            return false;
        GError *error = nullptr;
        // Qt runs a tool button's command before it answers: one that opens a modal window answers once the
        // window has closed, which a reader does not wait for.
        const bool done = atspi_action_do_action(actions, gint(index), &error)
            || (error && QByteArray(error->message).startsWith("Did not receive a reply")); // D-Bus's NoReply
        drop(error);
        g_object_unref(actions);
        return done;
    });
}

bool setAtSpiCaret(const QList<qint64> &processes, const AtSpiNode &node, int offset)
{
    return withObject(processes, node, [&](AtspiAccessible *object) {
        AtspiText *text = atspi_accessible_get_text_iface(object);
        if (!text)
            return false;
        GError *error = nullptr;
        const bool done = atspi_text_set_caret_offset(text, offset, &error);
        drop(error);
        g_object_unref(text);
        return done;
    });
}

AtSpiEventLog::AtSpiEventLog(const QStringList &types) : m_types(types)
{
    m_listener = atspi_event_listener_new(&AtSpiEventLog::received, this, nullptr);
    m_listening = m_listener != nullptr;
    for (const QString &type : types) {
        GError *error = nullptr;
        m_listening
            = m_listening && atspi_event_listener_register(m_listener, type.toUtf8().constData(), &error);
        drop(error);
    }
}

AtSpiEventLog::~AtSpiEventLog()
{
    if (!m_listener)
        return;
    for (const QString &type : std::as_const(m_types)) {
        GError *error = nullptr;
        atspi_event_listener_deregister(m_listener, type.toUtf8().constData(), &error);
        drop(error);
    }
    g_object_unref(m_listener);
}

void AtSpiEventLog::received(AtspiEvent *event, void *log)
{
    AtSpiEvent entry;
    entry.type = QString::fromUtf8(event->type);
    entry.detail1 = event->detail1;
    entry.detail2 = event->detail2;
    if (event->source) {
        GError *error = nullptr;
        entry.sourceRole = roleNameOf(event->source, &error);
        drop(error);
        entry.sourceName = taken(atspi_accessible_get_name(event->source, &error));
        drop(error);
    }
    static_cast<AtSpiEventLog *>(log)->m_events.append(entry);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}
