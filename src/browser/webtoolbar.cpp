/*
 * Builds the toolbar from the command table: one action per command with a button key, grouped by
 * menu with separators, plus a progress bar and a restore button placed over the toolbar in twips.
 * Actions are found by key in m_buttons, and setView enables each keyed button for the view its
 * command works in. The command list is held by reference, so the table has to outlive the
 * toolbar.
 */
#include "browser/webtoolbar.h"

#include "browser/commands.h"
#include "browser/controlstyle.h"
#include "browser/icons.h"
#include "browser/twips.h"
#include "core/apperror.h"

#include <QAction>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

using ControlStyle::named;

WebToolbar::WebToolbar(QWidget *window, const QList<Command> &commands)
    : m_toolBar(named(new QToolBar(window), "WebToolbar")),
      m_progress(named(new QProgressBar(m_toolBar), "tbrProgress")),
      m_restore(named(new QToolButton(m_toolBar), "picAnimation")), m_commands(commands)
{
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setAccessibleName(QStringLiteral("Toolbar"));
    m_toolBar->setContentsMargins(0, 0, 0, 0);
    // The empty group means no separator before the first button; after that one goes in each time
    // the menu name changes, so only adjacent commands of one menu share a group.
    const char *group = "";
    for (const Command &command : m_commands) {
        const QString key = QLatin1String(command.buttonKey);
        if (key.isEmpty())
            continue;
        // A separator closes each menu's group of buttons.
        if (*group && qstrcmp(group, command.menu) != 0)
            m_toolBar->addSeparator();
        group = command.menu;
        // The text is never shown (icons only); it names the button for assistive technology.
        QAction *button = m_toolBar->addAction(
            Icons::forKey(key, QLatin1String(command.themeIcon)), QLatin1String(command.toolTip));
        button->setObjectName(key);
        button->setToolTip(QLatin1String(command.toolTip));
        button->setProperty("Key", key);
        m_buttons.insert(key, button);
    }
    m_toolBar->addSeparator();
    Twips::place(m_toolBar, 0, 0, 11880, 360);
    connect(m_toolBar, &QToolBar::actionTriggered, this, &WebToolbar::buttonClick);

    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    // The progress bar and restore button are children of the toolbar, so these twips count from
    // the toolbar's top left corner.
    Twips::place(m_progress, 9840, 60, 1470, 195);

    m_restore->setIcon(Icons::forKey(QStringLiteral("animation")));
    m_restore->setIconSize(QSize(16, 16));
    m_restore->setAutoRaise(true);
    m_restore->setToolTip(QStringLiteral("Restore web browser"));
    m_restore->setAccessibleName(QStringLiteral("Restore web browser"));
    ControlStyle::paintBackground(m_restore, window->palette().color(QPalette::Window));
    Twips::place(m_restore, 11550, 30, 285, 285);
    connect(m_restore, &QToolButton::clicked, this, &WebToolbar::restoreClicked);
}

QAction *WebToolbar::button(const QString &key) const
{
    QAction *button = m_buttons.value(key);
    if (!button)
        throw AppError::elementNotFound();
    return button;
}

QString WebToolbar::keyOf(const QAction *button)
{
    if (!button)
        throw AppError::objectRequired();
    return button->property("Key").toString();
}

void WebToolbar::setProgress(int percent)
{
    // QProgressBar repaints at once on a new value, which paints the whole window (the page too) before the
    // command it marks has even started. The bar is painted with the rest of the window instead.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(percent);
    m_progress->setUpdatesEnabled(true);
}

void WebToolbar::setShown(bool shown)
{
    m_toolBar->setVisible(shown);
}

bool WebToolbar::isShown() const
{
    return !m_toolBar->isHidden();
}

void WebToolbar::setView(bool browserView)
{
    for (const Command &command : m_commands) {
        // Commands enabled in both views are left alone; a BrowserOnly button is enabled exactly
        // when browserView is true, any other exactly when it is false. In text view a BrowserOnly
        // button gives (true == false), so it is disabled.
        if (*command.buttonKey && command.enabledIn != Views::Both)
            button(QLatin1String(command.buttonKey))
                ->setEnabled((command.enabledIn == Views::BrowserOnly) == browserView);
    }
}
