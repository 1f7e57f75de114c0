#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Keeps a window, and the widgets that hold it, from being deleted while one of its handlers is still on the
// stack. A handler that lets events run (a command waiting for the page, a dialog, a print) may see the user
// close the window meanwhile; the deleteLater() of that close would then run inside the handler's wait and
// leave it, and the menu or button that started it, returning into freed memory. While a Running lives, such
// a deletion is held back; it is carried out once the last handler has returned.
class DeletionHold : public QObject
{
public:
    explicit DeletionHold(QObject *window);

    class Running
    {
    public:
        explicit Running(DeletionHold *hold);
        ~Running();
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        QPointer<DeletionHold> m_hold;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter();
    void leave();

    QObject *m_window;
    int m_running = 0;
    QList<QPointer<QObject>> m_watched; // the window and its ancestors while a handler runs
    QList<QPointer<QObject>> m_held; // their deletions asked for meanwhile
};
