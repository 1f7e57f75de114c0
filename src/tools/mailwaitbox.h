#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QDialog;
class QLabel;
class QWidget;

// While a mail command waits for the mail client. The window takes no input meanwhile, so that no second
// command slips into the middle of the first; after a moment a small box in front of it says what is waited
// for, and its Cancel button (or Esc) gives the wait up. Closing the window or the program is let through:
// it gives the wait up too, and the close then happens.
class MailWaitBox : public QObject
{
    Q_OBJECT

public:
    static constexpr int ShowAfterMs = 400;

    // `waitedFor` names the client, or answers an empty text while it is not known yet; `cancel` gives the
    // wait up.
    MailWaitBox(QWidget *window, std::function<QString()> waitedFor, std::function<void()> cancel);
    ~MailWaitBox() override;

    // The window is closing: nothing is to be shown in it any more.
    bool windowClosed() const { return m_windowClosed; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    void showBox();
    void updateText();
    bool isInBox(QObject *receiver) const;
    void giveUp();

    QPointer<QWidget> m_window;
    std::function<QString()> m_waitedFor;
    std::function<void()> m_cancel;
    QTimer m_showTimer;
    QTimer m_textTimer;
    QPointer<QDialog> m_box;
    QLabel *m_text = nullptr;
    bool m_windowClosed = false;
    bool m_givenUp = false;
};
