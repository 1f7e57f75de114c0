/*
 * Provides a find row laid over whichever view is showing. When the text pane is visible, searches
 * go to the pane, which returns a match number and total at once. Otherwise they go to the web
 * engine, which reports its counts later through findFinished. The event filter turns Return into
 * next, Shift+Return into previous and Escape into close. The find actions open the row if it is
 * hidden. close returns focus to the view that was searched.
 */
#include "browser/findbar.h"

#include "components/engine/webengine.h"
#include "components/text/textpane.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

QToolButton *button(QWidget *row, QStyle::StandardPixmap icon, const QString &name)
{
    auto *button = new QToolButton(row);
    button->setIcon(row->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    return button;
}

} // namespace

FindBar::FindBar(Parts parts)
    : m(parts), m_row(new QWidget(m.window)), m_field(new QLineEdit(m_row)), m_count(new QLabel(m_row))
{
    m_row->setObjectName(QStringLiteral("findRow"));
    m_row->setAutoFillBackground(true);
    m_row->setBackgroundRole(QPalette::Window);
    m_field->setObjectName(QStringLiteral("txtFind"));
    m_field->setAccessibleName(QStringLiteral("Find"));
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->setClearButtonEnabled(true);
    m_count->setObjectName(QStringLiteral("lblFindCount"));
    // Reserving the width of "999 of 999" keeps the buttons from shifting as the count text
    // changes.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("999 of 999")));
    QToolButton *previous = button(m_row, QStyle::SP_ArrowUp, QStringLiteral("Previous match"));
    QToolButton *next = button(m_row, QStyle::SP_ArrowDown, QStringLiteral("Next match"));
    QToolButton *closing = button(m_row, QStyle::SP_TitleBarCloseButton, QStringLiteral("Close find"));

    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_field);
    layout->addWidget(m_count);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(closing);
    m_row->hide();

    // textEdited fires only for user edits, not for setText. Typing searches with again set to
    // true, while Return and the buttons pass false.
    connect(m_field, &QLineEdit::textEdited, this, [this] { search(true, false); });
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(closing, &QToolButton::clicked, this, &FindBar::close);
    // Engine counts arrive later, so they are dropped when the row has closed or the text pane is
    // now the target.
    connect(&m.engine, &WebEngine::findFinished, this, [this](int active, int total) {
        if (isOpen() && !searchesText())
            showCount(active, total);
    });
    m_field->installEventFilter(this);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Return searches backward. Returning true keeps the key from reaching the line
            // edit.
            search(false, key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindBar::open()
{
    place();
    m_row->show();
    m_row->raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets new typing replace the previous search text.
    m_field->selectAll();
}

void FindBar::findNext()
{
    if (!isOpen())
        open();
    search(false, false);
}

void FindBar::findPrevious()
{
    if (!isOpen())
        open();
    search(false, true);
}

void FindBar::close()
{
    if (!isOpen())
        return;
    m_row->hide();
    if (searchesText()) {
        m.textPane.setFocus();
    } else {
        // An empty search text is passed to the engine before focus returns to it.
        m.engine.findText(QString(), false);
        m.engine.setFocus();
    }
}

bool FindBar::isOpen() const
{
    // isVisibleTo checks visibility relative to the window, so the answer does not depend on
    // whether the window itself is shown.
    return m_row->isVisibleTo(m.window);
}

void FindBar::place()
{
    QWidget *view = searchesText() ? m.textPane.widget() : m.engine.widget();
    m_row->adjustSize();
    const QRect area = view->geometry();
    // Aligns the row to the right of the view with a 16 px margin. For a view spanning 0–799 and a
    // row 300 wide, x = 799-300-16 = 483. A row wider than the view is clamped to the view's left
    // edge.
    m_row->move(std::max(area.left(), area.right() - m_row->width() - 16), area.top());
}

bool FindBar::searchesText() const
{
    // The text pane's visibility is the only test of which view is searched.
    return m.textPane.widget()->isVisibleTo(m.window);
}

void FindBar::search(bool again, bool backward)
{
    const QString text = m_field->text();
    // An empty field clears the count and, for the engine, passes it an empty search.
    if (text.isEmpty()) {
        m_count->clear();
        if (!searchesText())
            m.engine.findText(QString(), false);
        return;
    }
    if (searchesText()) {
        const TextMatch match = m.textPane.find(text, again, backward);
        showCount(match.number, match.total);
    } else {
        // The engine finds the next occurrence for a text it searched last, and starts afresh for a new one.
        m.engine.findText(text, backward);
    }
}

void FindBar::showCount(int active, int total)
{
    // A total of 0 shows "No matches". Otherwise, active 3 of total 12 shows "3 of 12".
    m_count->setText(
        total == 0 ? QStringLiteral("No matches") : QStringLiteral("%1 of %2").arg(active).arg(total));
}
