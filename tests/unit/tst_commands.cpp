#include "browser/commands.h"
#include "browserfixture.h"

#include <QFile>
#include <QKeySequence>
#include <QSet>
#include <QTest>

// The command table is the one place a command is spelled: every button and menu item of the window must
// come from a row, and every row must reach a handler and have its picture.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void everyRowHasAHandlerAndUniqueNames()
    {
        QSet<QString> keys;
        QSet<QString> items;
        QSet<QKeySequence> shortcuts;
        for (const Command &command : commandTable()) {
            QVERIFY2(command.run, command.menuItem);
            QVERIFY2(*command.menu && *command.caption, command.menuItem);
            QVERIFY2(!items.contains(QLatin1String(command.menuItem)), command.menuItem);
            items.insert(QLatin1String(command.menuItem));
            if (*command.buttonKey) {
                const QString key = QString::fromLatin1(command.buttonKey);
                QVERIFY2(!keys.contains(key.toUpper()), command.buttonKey);
                keys.insert(key.toUpper());
                QVERIFY2(*command.toolTip, command.buttonKey);
                // A theme without the named picture, or no theme at all, falls back to the bundled one.
                QVERIFY2(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(key)), command.buttonKey);
            }
            const bool routedThroughButton = command.route != MenuRoute::RunHandler;
            QVERIFY2(!routedThroughButton || *command.buttonKey, command.menuItem);
            // A command's keys press its button.
            QVERIFY2(command.shortcuts.isEmpty() || *command.buttonKey, command.menuItem);
            for (const QKeySequence &key : command.shortcuts) {
                QVERIFY2(!key.isEmpty() && !shortcuts.contains(key), command.menuItem);
                shortcuts.insert(key);
            }
        }
    }

    void everyButtonAndMenuItemOfTheWindowComesFromTheTable()
    {
        BrowserFixture f;
        f.start();
        QSet<QString> keys;
        QSet<QString> items;
        for (const Command &command : commandTable()) {
            keys.insert(QLatin1String(command.buttonKey));
            items.insert(QLatin1String(command.menuItem));
        }
        for (const QAction *button : f.controls().WebToolbar->actions()) {
            if (!button->isSeparator())
                QVERIFY2(keys.contains(button->property("Key").toString()), qPrintable(button->toolTip()));
        }
        for (const QMenu *menu : f.browser()->menus()) {
            for (const QAction *item : menu->actions()) {
                if (item->isSeparator() || item->objectName().startsWith(QLatin1String("mnuURLHistory(")))
                    continue;
                QVERIFY2(items.contains(item->objectName()), qPrintable(item->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
