/*
 * Keeps toolbar actions by key and writes each key onto its action as the "Key" property, so keyOf
 * can recover the key from the action alone.
 */
#include "browser/toolbarbuttons.h"

#include "core/apperror.h"

#include <QAction>

void ToolbarButtons::add(const QString &key, QAction *button)
{
    button->setProperty("Key", key);
    // A second add with the same key replaces the earlier action in the lookup.
    m_byKey.insert(key, button);
}

QAction *ToolbarButtons::item(const QString &key) const
{
    QAction *button = m_byKey.value(key);
    if (!button)
        throw AppError(ErrorNumber::ElementNotFound, QStringLiteral("Element not found"));
    return button;
}

QString ToolbarButtons::keyOf(const QAction *button)
{
    if (!button)
        throw AppError(ErrorNumber::ObjectRequired, QStringLiteral("Object required"));
    return button->property("Key").toString();
}
