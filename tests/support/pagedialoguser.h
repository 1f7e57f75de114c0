#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// What a person sees of one page dialog.
struct SeenDialog
{
    QString message;
    bool offersStop = false;
};

// Plays the user: whenever a page dialog shows, `answer` is called with it, from inside the dialog's wait.
class DialogUser : public QObject
{
public:
    using Answer = std::function<void(QDialog *dialog, int number)>;

    DialogUser(QWidget *window, Answer answer) : m_window(window), m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_window)
                return;
            for (QDialog *dialog : m_window->findChildren<QDialog *>(QStringLiteral("pageDialog"))) {
                if (!dialog->isVisible() || dialog == m_answered)
                    continue;
                m_answered = dialog;
                const auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("stopPageDialogs"));
                seen.append({dialog->findChild<QLabel *>(QStringLiteral("pageMessage"))->text(),
                    stop && stop->isVisible()});
                m_answer(dialog, int(seen.size()));
            }
        });
        m_poll.start(20);
    }

    QList<SeenDialog> seen;

private:
    QPointer<QWidget> m_window;
    Answer m_answer;
    QTimer m_poll;
    QPointer<QDialog> m_answered;
};

inline void press(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

// Clicks into the page's view, as a person does until the page shows that it took the click: a page just
// loaded may not yet know where its elements are. A click of the user's gives the page the user's
// activation, which it needs before it may open a window or ask before it is left.
inline bool clickInPageUntil(QWidget *view, const std::function<bool()> &reacted, QPoint at = QPoint(20, 20))
{
    constexpr int Tries = 50;
    constexpr int ReactionMs = 200;
    for (int i = 0; i < Tries; ++i) {
        QTest::mouseClick(view->focusProxy() ? view->focusProxy() : view, Qt::LeftButton, {}, at);
        if (QTest::qWaitFor(reacted, ReactionMs))
            return true;
    }
    return false;
}

// Moves the mouse over the page's view to `at` until the page shows that it saw the mouse there.
inline bool moveInPageUntil(QWidget *view, QPoint at, const std::function<bool()> &reacted)
{
    constexpr int Tries = 50;
    constexpr int ReactionMs = 200;
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    for (int i = 0; i < Tries; ++i) {
        // A move to the same place is no move: each try comes from a pixel aside.
        QTest::mouseMove(target, at + QPoint(i % 2, 0));
        if (QTest::qWaitFor(reacted, ReactionMs))
            return true;
    }
    return false;
}
