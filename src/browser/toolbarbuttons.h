#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QToolBar;

// The toolbar's `Buttons` collection, indexed by key.
class ToolbarButtons
{
public:
    void add(const QString &key, QAction *button);
    // Throws AppError (element not found) for a key that is not on the toolbar.
    QAction *item(const QString &key) const;
    static QString keyOf(const QAction *button);

private:
    QHash<QString, QAction *> m_byKey;
};
