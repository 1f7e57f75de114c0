#include "tools/mailwaitbox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int TextUpdateMs = 250;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

MailWaitBox::MailWaitBox(QWidget *window, std::function<QString()> waitedFor, std::function<void()> cancel)
    : m_window(window), m_waitedFor(std::move(waitedFor)), m_cancel(std::move(cancel))
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(ShowAfterMs);
    connect(&m_showTimer, &QTimer::timeout, this, &MailWaitBox::showBox);
    m_showTimer.start();
    m_textTimer.setInterval(TextUpdateMs);
    connect(&m_textTimer, &QTimer::timeout, this, &MailWaitBox::updateText);
    qApp->installEventFilter(this);
}

MailWaitBox::~MailWaitBox()
{
    qApp->removeEventFilter(this);
    delete m_box.data();
}

void MailWaitBox::showBox()
{
    if (!m_window || m_windowClosed || m_givenUp)
        return;
    // A box of the window's own, not modal: a modal box would keep the window from closing.
    m_box = new QDialog(m_window->window());
    m_box->setObjectName(QStringLiteral("mailWaitBox"));
    m_text = new QLabel(m_box);
    auto *progress = new QProgressBar(m_box);
    progress->setRange(0, 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_box);
    auto *layout = new QVBoxLayout(m_box);
    layout->addWidget(m_text);
    layout->addWidget(progress);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, m_box, &QDialog::reject);
    // Cancel, Esc and closing the box all reject it.
    connect(m_box, &QDialog::rejected, this, &MailWaitBox::giveUp);
    updateText();
    m_box->setCursor(Qt::ArrowCursor);
    // Shown in front but not made active: with the activation taken from the frame, a close of the frame from
    // the window system did not get through.
    m_box->show();
    m_box->raise();
    m_textTimer.start();
}

void MailWaitBox::updateText()
{
    if (!m_box)
        return;
    const QString client = m_waitedFor();
    const QString shown = client.isEmpty() ? QStringLiteral("the mail client") : client;
    m_box->setWindowTitle(QStringLiteral("Waiting for %1").arg(shown));
    m_text->setText(QStringLiteral("Waiting for %1…").arg(shown));
}

bool MailWaitBox::isInBox(QObject *receiver) const
{
    if (!m_box)
        return false;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window() == m_box;
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window == m_box->windowHandle();
    return false;
}

void MailWaitBox::giveUp()
{
    if (m_givenUp)
        return;
    m_givenUp = true;
    m_textTimer.stop();
    if (m_box)
        m_box->hide();
    m_cancel();
}

bool MailWaitBox::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Close && m_window && receiver->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(receiver);
        if (widget == m_window || widget->isAncestorOf(m_window)) {
            m_windowClosed = true;
            giveUp();
        }
        return false;
    }
    if (!isUserInput(event->type()) || isInBox(receiver))
        return false;
    // Taken away from the window: accepting the question keeps a shortcut (a menu's Alt key) from firing.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
