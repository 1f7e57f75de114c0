#include "atspitree.h"
#include "browser/commands.h"
#include "browserprocess.h"
#include "core/appinfo.h"
#include "finishtest.h"
#include "testserver.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// The built program as a screen reader meets it: through AT-SPI, on a desktop whose accessibility is on and
// where a reader listens for the text view's events, every control of the window is found by its role and
// name, with what a reader uses of it: the lists of the combo boxes, the actions of the buttons and menu
// items, the text of the text view, and the dialogs the window opens. The reader works the window through
// those actions, as its user does.
class TestE2eAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlIsFoundByRoleAndNameWithItsAction();
    void theTextViewOffersThePageSourceAsText();
    void theDialogsOfTheWindowAreFoundWithTheirControls();

private:
    // The program's tree, read down to the objects of `stopBelowRoles`, once `ready` holds for it; the last
    // one read otherwise.
    AtSpiNode waitForTree(
        const std::function<bool(const AtSpiNode &)> &ready, const QStringList &stopBelowRoles);
    bool visitPage(const QString &name);
    // Does the action of the showing object of that role and name once it offers it.
    bool act(const QString &role, const QString &name, const QString &action = QStringLiteral("Press"));
    // Shows the text view through the toolbar button that shows the page's source; its node, once it holds
    // `text`.
    std::optional<AtSpiNode> showPageSource(const QString &text);

    std::unique_ptr<AccessibilityBus> m_bus;
    std::unique_ptr<AtSpiEventLog> m_events;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<BrowserProcess> m_browser;
    AtSpiNode m_tree;
};

namespace {

constexpr int TreeMs = 20000;
const QString PushButton = QStringLiteral("push button");
const QString MenuItem = QStringLiteral("menu item");
const QString TextRole = QStringLiteral("text");
const QString TextViewName = QStringLiteral("Document text");
const QString ShowSourceCommand = QStringLiteral("mnuLinksDisplayCurrHTMLDoc");
const QString SaveSourceCommand = QStringLiteral("mnuLinksSaveHTMLdoc");
const QString FavoritesListCommand = QStringLiteral("mnuFileFavoritesList");
// How far a wait reads the program: each object read is a few calls to it. The web page is the engine's.
const QStringList Everything = {QStringLiteral("document web")};
const QStringList WithoutMenus = {QStringLiteral("document web"), QStringLiteral("menu bar")};
const QStringList TopLevelDialogs = {QStringLiteral("frame")};

struct Expected
{
    QString role;
    QString name;
    // The action it offers, where a reader can use it now; empty when it offers none.
    QString action;
};

QString described(const Expected &control)
{
    return QStringLiteral("[%1] \"%2\"%3")
        .arg(control.role, control.name,
            control.action.isEmpty() ? QString() : QStringLiteral(" with ") + control.action);
}

// What a reader is told of a caption: the text without its mnemonic marks.
QString withoutMnemonic(const char *caption)
{
    QString text = QString::fromUtf8(caption);
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

bool enabledIn(const Command &command, bool textView)
{
    return command.enabledIn == Views::Both || (command.enabledIn == Views::TextOnly) == textView;
}

// Each toolbar button and each menu with its items, from the window's command table; each offers its action
// in the view it works in.
QList<Expected> commandControls(bool textView)
{
    QList<Expected> expected;
    for (const MenuRow &menu : menuTable())
        expected.append({MenuItem, withoutMnemonic(menu.caption), QStringLiteral("ShowMenu")});
    for (const Command &command : commandTable()) {
        const QString press = enabledIn(command, textView) ? QStringLiteral("Press") : QString();
        expected.append({MenuItem, withoutMnemonic(command.caption), press});
        if (*command.buttonKey)
            expected.append({PushButton, QLatin1String(command.toolTip), press});
    }
    return expected;
}

// The window's other controls, the same in both views.
const QList<Expected> &windowControls()
{
    static const QList<Expected> controls = {
        {QStringLiteral("tool bar"), QStringLiteral("Toolbar"), {}},
        {QStringLiteral("progress bar"), QStringLiteral("Progress"), {}},
        {QStringLiteral("label"), QStringLiteral("Address:"), {}},
        {QStringLiteral("combo box"), QStringLiteral("Address"), QStringLiteral("ShowMenu")},
        {TextRole, QStringLiteral("Address"), {}},
        {QStringLiteral("label"), QStringLiteral("Links:"), {}},
        {QStringLiteral("combo box"), QStringLiteral("Links"), QStringLiteral("ShowMenu")},
        {TextRole, QStringLiteral("Links"), {}},
        {QStringLiteral("label"), QStringLiteral("Favourites:"), {}},
        {PushButton, QStringLiteral("Select favorite "), QStringLiteral("Press")},
        {PushButton, QStringLiteral("Add to Favorites List"), QStringLiteral("Press")},
        {PushButton, QStringLiteral("Remove from list"), QStringLiteral("Press")},
        {PushButton, QStringLiteral("Exit Favorites List (return to Links)"), QStringLiteral("Press")},
        {QStringLiteral("combo box"), QStringLiteral("Favourites"), QStringLiteral("ShowMenu")},
        {TextRole, QStringLiteral("Find"), {}},
        {PushButton, QStringLiteral("Previous match"), QStringLiteral("Press")},
        {PushButton, QStringLiteral("Next match"), QStringLiteral("Press")},
        {PushButton, QStringLiteral("Close find"), QStringLiteral("Press")},
        {TextRole, TextViewName, {}},
    };
    return controls;
}

// Which of `expected` the tree lacks: an object of that role and name, with that action when one is named.
QStringList missing(const AtSpiNode &tree, const QList<Expected> &expected)
{
    QStringList absent;
    for (const Expected &control : expected) {
        const AtSpiNode *found = tree.findIf([&](const AtSpiNode &node) {
            return node.role == control.role && node.name == control.name
                && (control.action.isEmpty() || node.actions.contains(control.action));
        });
        if (!found)
            absent.append(described(control));
    }
    return absent;
}

// The entries of a combo box's list, as a reader reads them.
QStringList listEntries(const AtSpiNode &tree, const QString &comboBox)
{
    QStringList entries;
    const AtSpiNode *box = tree.find(QStringLiteral("combo box"), comboBox);
    const AtSpiNode *list = box
        ? box->findIf([](const AtSpiNode &node) { return node.role == QLatin1String("list"); })
        : nullptr;
    if (list) {
        for (const AtSpiNode &item : list->children)
            entries.append(item.name);
    }
    return entries;
}

const AtSpiNode *showingTextView(const AtSpiNode &tree)
{
    return tree.findIf([](const AtSpiNode &node) {
        return node.role == TextRole && node.name == TextViewName && node.showing;
    });
}

// A top-level window of the program that shows: a dialog or a message box holding `control`.
const AtSpiNode *window(const AtSpiNode &tree, const QString &name, const Expected &control)
{
    for (const AtSpiNode &child : tree.children) {
        if ((child.role == QLatin1String("dialog") || child.role == QLatin1String("alert"))
            && child.name == name && child.showing && missing(child, {control}).isEmpty())
            return &child;
    }
    return nullptr;
}

} // namespace

void TestE2eAccessibility::initTestCase()
{
    if (!BrowserProcess::hasDisplay())
        QSKIP("needs an X display; scripts/run-tests provides one");
    m_bus = std::make_unique<AccessibilityBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->errorString()));
    m_events = std::make_unique<AtSpiEventLog>(
        QStringList {QStringLiteral("object:text-changed"), QStringLiteral("object:text-caret-moved")});
    QVERIFY(m_events->isListening());
}

void TestE2eAccessibility::init()
{
    m_server = std::make_unique<TestServer>();
    QVERIFY(m_server->start());
    m_server->setPage(QStringLiteral("/asking"),
        "<html><head><title>Asking</title></head><body><script>"
        "setTimeout(function () { alert('Read this first'); confirm('Go on?'); }, 0);"
        "</script></body></html>");
    m_browser = std::make_unique<BrowserProcess>();
    QVERIFY2(m_browser->startAtHome(*m_server),
        qPrintable(m_browser->errorString() + QLatin1Char(' ') + m_browser->describe()));
    m_events->clear();
}

void TestE2eAccessibility::cleanup()
{
    if (!m_browser)
        return;
    if (QTest::currentTestFailed())
        qWarning().noquote() << "The program's tree as last read:\n" << m_tree.outline();
    finishTest(*m_browser);
    m_browser.reset();
    m_server.reset();
}

AtSpiNode TestE2eAccessibility::waitForTree(
    const std::function<bool(const AtSpiNode &)> &ready, const QStringList &stopBelowRoles)
{
    (void)QTest::qWaitFor(
        [&] {
            if (std::optional<AtSpiNode> read
                = readAtSpiApplication(m_browser->processTree(), stopBelowRoles))
                m_tree = *read;
            return ready(m_tree) || !m_browser->isRunning();
        },
        TreeMs);
    return m_tree;
}

bool TestE2eAccessibility::visitPage(const QString &name)
{
    return m_browser->enterAddress(m_server->url(QStringLiteral("/page/") + name).toString())
        && m_browser->waitForWindowTitle(BrowserProcess::frameTitleWith(name));
}

bool TestE2eAccessibility::act(const QString &role, const QString &name, const QString &action)
{
    // Tried again while the window changes under it: the control found is looked up again by its place.
    return QTest::qWaitFor(
               [&] {
                   if (std::optional<AtSpiNode> read
                       = readAtSpiApplication(m_browser->processTree(), WithoutMenus))
                       m_tree = *read;
                   const AtSpiNode *control = m_tree.findIf([&](const AtSpiNode &node) {
                       return node.showing && node.role == role && node.name == name
                           && node.actions.contains(action);
                   });
                   return (control && doAtSpiAction(m_browser->processTree(), *control, action))
                       || !m_browser->isRunning();
               },
               TreeMs)
        && m_browser->isRunning();
}

std::optional<AtSpiNode> TestE2eAccessibility::showPageSource(const QString &text)
{
    const Command &show = commandOfMenuItem(ShowSourceCommand);
    if (!act(PushButton, QLatin1String(show.toolTip)))
        return std::nullopt;
    const auto holding = [&](const AtSpiNode &tree) {
        const AtSpiNode *view = showingTextView(tree);
        return view && view->text.contains(text) ? view : nullptr;
    };
    const AtSpiNode *view = holding(waitForTree(holding, WithoutMenus));
    return view ? std::optional<AtSpiNode>(*view) : std::nullopt;
}

void TestE2eAccessibility::everyControlIsFoundByRoleAndNameWithItsAction()
{
    // Typed with a reader listening: each key goes to the registry first.
    QVERIFY2(visitPage(QStringLiteral("a")), qPrintable(m_browser->errorString()));
    QVERIFY2(visitPage(QStringLiteral("b")), qPrintable(m_browser->errorString()));
    const QStringList visited = {m_server->url(QStringLiteral("/page/b")).toString(),
        m_server->url(QStringLiteral("/page/a")).toString(),
        m_server->url(QStringLiteral("/page/home")).toString()};

    const QList<Expected> expected = windowControls() + commandControls(false);
    const AtSpiNode tree = waitForTree(
        [&](const AtSpiNode &tree) {
            return missing(tree, expected).isEmpty()
                && listEntries(tree, QStringLiteral("Address")) == visited;
        },
        Everything);
    QVERIFY2(
        missing(tree, expected).isEmpty(), qPrintable(missing(tree, expected).join(QStringLiteral(", "))));
    QCOMPARE(listEntries(tree, QStringLiteral("Address")), visited);
    QVERIFY(
        tree.find(QStringLiteral("combo box"), QStringLiteral("Links"))->findIf([](const AtSpiNode &node) {
            return node.role == QLatin1String("list");
        }));
}

void TestE2eAccessibility::theTextViewOffersThePageSourceAsText()
{
    const QString heading = QStringLiteral("<h1>home</h1>");
    const std::optional<AtSpiNode> view = showPageSource(heading);
    QVERIFY2(view, qPrintable(QStringLiteral("no text view showing the page's source")));
    QVERIFY(view->interfaces.contains(QStringLiteral("Text")));
    QCOMPARE(view->characterCount, view->text.size());
    QVERIFY(view->text.contains(QStringLiteral("This is the test page home.")));
    QCOMPARE(view->firstLine.trimmed(), view->text.section(QLatin1Char('\n'), 0, 0).trimmed());
    // The text view's own commands now offer their actions; the browser's are shut off.
    const AtSpiNode tree = waitForTree(
        [](const AtSpiNode &tree) { return missing(tree, commandControls(true)).isEmpty(); }, Everything);
    QVERIFY2(missing(tree, commandControls(true)).isEmpty(),
        qPrintable(missing(tree, commandControls(true)).join(QStringLiteral(", "))));

    // A reader hears of the new text and of the caret it moves.
    const auto fromTheView = [](const AtSpiEvent &event, const QString &type) {
        return event.type.startsWith(type) && event.sourceRole == TextRole
            && event.sourceName == TextViewName;
    };
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QList<AtSpiEvent> events = m_events->events();
                     return std::any_of(events.cbegin(), events.cend(), [&](const AtSpiEvent &event) {
                         return fromTheView(event, QStringLiteral("object:text-changed:insert"))
                             && event.detail2 > 0;
                     });
                 },
                 TreeMs),
        "no text change of the text view reached the reader");
    const int caret = int(view->text.indexOf(heading));
    QVERIFY(setAtSpiCaret(m_browser->processTree(), *view, caret));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QList<AtSpiEvent> events = m_events->events();
                     return std::any_of(events.cbegin(), events.cend(), [&](const AtSpiEvent &event) {
                         return fromTheView(event, QStringLiteral("object:text-caret-moved"))
                             && event.detail1 == caret;
                     });
                 },
                 TreeMs),
        "the caret's move in the text view did not reach the reader");
}

void TestE2eAccessibility::theDialogsOfTheWindowAreFoundWithTheirControls()
{
    struct Dialog
    {
        const char *openedBy; // what the reader does first
        QString window;
        QList<Expected> controls;
        QString answer; // the button that closes it
    };
    const QString pageSays = QStringLiteral("The page at 127.0.0.1 says");
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("Cancel");
    const QString press = QStringLiteral("Press");
    const QList<Dialog> dialogs = {
        {"the page's alert", pageSays,
            {{QStringLiteral("label"), QStringLiteral("Read this first"), {}}, {PushButton, ok, press}}, ok},
        {"the page's confirm", pageSays,
            {{QStringLiteral("label"), QStringLiteral("Go on?"), {}}, {PushButton, ok, press},
                {PushButton, cancel, press}},
            cancel},
        {"Select favorite on an empty list", AppInfo::title(),
            {{QStringLiteral("label"), QStringLiteral("No entry in Favorites List yet"), {}},
                {PushButton, ok, press}},
            ok},
        {"Save displayed HTML document", QStringLiteral("Save As"),
            {{TextRole, QStringLiteral("File name:"), {}},
                {PushButton, QStringLiteral("Save"), {}}, // until a name is typed
                {PushButton, cancel, press}},
            cancel},
    };
    const auto opens = [&](const Dialog &dialog) -> bool {
        const QString step = QLatin1String(dialog.openedBy);
        if (step == QLatin1String("the page's alert"))
            return m_browser->enterAddress(m_server->url(QStringLiteral("/asking")).toString());
        if (step == QLatin1String("the page's confirm"))
            return true; // follows the alert
        if (step.startsWith(QLatin1String("Select favorite"))) {
            // The favourites row shows, with its buttons, for the reader to press one.
            const Command &favorites = commandOfMenuItem(FavoritesListCommand);
            return act(PushButton, QLatin1String(favorites.toolTip))
                && act(PushButton, QStringLiteral("Select favorite "));
        }
        return showPageSource(QStringLiteral("confirm('Go on?')")).has_value()
            && act(PushButton, QLatin1String(commandOfMenuItem(SaveSourceCommand).toolTip));
    };

    for (const Dialog &dialog : dialogs) {
        const QString step = QLatin1String(dialog.openedBy);
        QVERIFY2(opens(dialog), qPrintable(step));
        const Expected &first = dialog.controls.first();
        const AtSpiNode tree = waitForTree(
            [&](const AtSpiNode &tree) {
                const AtSpiNode *found = window(tree, dialog.window, first);
                return found && missing(*found, dialog.controls).isEmpty();
            },
            TopLevelDialogs);
        const AtSpiNode *found = window(tree, dialog.window, first);
        QVERIFY2(found, qPrintable(step + QStringLiteral(": no window \"") + dialog.window + u'"'));
        const QStringList absent = missing(*found, dialog.controls);
        QVERIFY2(
            absent.isEmpty(), qPrintable(step + QStringLiteral(": ") + absent.join(QStringLiteral(", "))));

        const AtSpiNode *answer = found->find(PushButton, dialog.answer);
        QVERIFY(doAtSpiAction(m_browser->processTree(), *answer, press));
        const AtSpiNode after = waitForTree(
            [&](const AtSpiNode &tree) { return !window(tree, dialog.window, first); }, TopLevelDialogs);
        QVERIFY2(!window(after, dialog.window, first),
            qPrintable(step + QStringLiteral(": the window stays after ") + dialog.answer));
    }
}

TARNWICK_PROGRAM_TEST_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
