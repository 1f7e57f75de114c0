#include "components/pages/pagedialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int LongestMessageShown = 2000;

QString originKey(const QUrl &origin)
{
    return origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString originName(const QUrl &origin)
{
    return origin.host().isEmpty() ? origin.scheme() : origin.host();
}

} // namespace

PageDialogs::PageDialogs(QWidget *window) : QObject(window), m_window(window) { }

PageDialogs::~PageDialogs()
{
    closeOpenDialog();
}

PageDialogs::Answer PageDialogs::ask(
    Kind kind, const QUrl &origin, const QString &message, const QString &defaultText)
{
    // One dialog at a time; a page that is being left, or whose dialogs the user stopped, gets the answer of
    // a dialog closed at once.
    const QString site = originKey(origin);
    if (kind == Kind::Leave)
        return askToLeave(origin, message);
    if (m_leaving || m_open || m_sites.value(site).stopped)
        return {};
    const bool offerStop = ++m_sites[site].shown >= 2;

    QDialog *dialog = createDialog(kind, origin, message, defaultText, offerStop);
    if (!wait(dialog))
        return {};

    Answer answer;
    answer.accepted = dialog->result() == QDialog::Accepted;
    if (const auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("promptText")))
        answer.text = typed->text();
    const auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("stopPageDialogs"));
    if (stop && stop->isChecked() && m_sites.contains(site))
        m_sites[site].stopped = true;
    delete dialog;
    return answer;
}

bool PageDialogs::wait(QDialog *dialog)
{
    if (m_open) {
        delete dialog;
        return false;
    }
    m_open = dialog;
    const QPointer<QDialog> shown(dialog);
    QEventLoop waiting;
    connect(dialog, &QDialog::finished, &waiting, &QEventLoop::quit);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, dialog, &QDialog::reject);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    const QPointer<PageDialogs> self(this);
    holdDeletions();
    waiting.exec();
    if (!self)
        return false;
    releaseDeletions();
    return !shown.isNull();
}

PageDialogs::Answer PageDialogs::askToLeave(const QUrl &origin, const QString &message)
{
    // A site whose dialogs the user stopped is left without a question, as is a page whose question would
    // come over another dialog.
    if (m_open || m_sites.value(originKey(origin)).stopped)
        return {true, {}};
    QDialog *dialog = createDialog(Kind::Leave, origin, message, {}, false);
    if (!wait(dialog))
        return {};
    const bool leave = dialog->result() == QDialog::Accepted;
    delete dialog;
    // Staying ends the departure: the page may show its dialogs again, and the next way out asks again.
    if (!leave)
        m_leaving = false;
    emit leaveAnswered(leave);
    return {leave, {}};
}

bool PageDialogs::isLeaveQuestion(const QString &message)
{
    return message
        == QCoreApplication::translate("QWebEnginePage",
            "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

void PageDialogs::leavingPage()
{
    // A page that has shown dialogs may be in a loop of them: it waits in each, and cannot be left while it
    // waits.
    if (m_open || !m_sites.isEmpty())
        m_leaving = true;
    m_sites.clear();
    closeOpenDialog();
}

void PageDialogs::loadEnded(bool stopped)
{
    // Whether a load started after the user left is not asked: some engines report a navigation that starts
    // while the previous page still loads without a start of its own.
    if (!stopped)
        m_leaving = false;
}

void PageDialogs::closeOpenDialog()
{
    if (m_open)
        m_open->reject();
}

void PageDialogs::holdDeletions()
{
    for (QObject *level = m_window; level; level = level->parent()) {
        m_holding.append(level);
        level->installEventFilter(this);
    }
}

void PageDialogs::releaseDeletions()
{
    for (const QPointer<QObject> &level : std::as_const(m_holding)) {
        if (level)
            level->removeEventFilter(this);
    }
    m_holding.clear();
    // Carried out when control is back in an event loop. Not with deleteLater(): an object whose deferred
    // delete was held back takes no second one.
    for (const QPointer<QObject> &held : std::exchange(m_deletionsHeld, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [held] { delete held.data(); }, Qt::QueuedConnection);
    }
}

bool PageDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (m_open && watched == m_window && event->type() == QEvent::Close)
        closeOpenDialog();
    if (event->type() == QEvent::DeferredDelete && !m_holding.isEmpty()) {
        if (!m_deletionsHeld.contains(watched))
            m_deletionsHeld.append(watched);
        closeOpenDialog();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QDialog *PageDialogs::createDialog(
    Kind kind, const QUrl &origin, const QString &message, const QString &defaultText, bool offerStop) const
{
    auto *dialog = new QDialog(m_window);
    dialog->setObjectName(QStringLiteral("pageDialog"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(QStringLiteral("The page at %1 says").arg(originName(origin)));
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);

    auto *text = new QLabel(message.size() <= LongestMessageShown
            ? message
            : message.left(LongestMessageShown) + QStringLiteral("…"),
        dialog);
    text->setObjectName(QStringLiteral("pageMessage"));
    text->setTextFormat(Qt::PlainText); // a page's text is never markup here
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);

    if (kind == Kind::Prompt) {
        auto *typed = new QLineEdit(defaultText, dialog);
        typed->setObjectName(QStringLiteral("promptText"));
        layout->addWidget(typed);
    }
    if (offerStop) {
        auto *stop = new QCheckBox(stopOffer(), dialog);
        stop->setObjectName(QStringLiteral("stopPageDialogs"));
        layout->addWidget(stop);
    }
    auto *buttons = new QDialogButtonBox(
        kind == Kind::Alert ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (kind == Kind::Leave) {
        dialog->setWindowTitle(QStringLiteral("Leave the page at %1?").arg(originName(origin)));
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Leave"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Stay"));
        // What the user typed into the page is worth more than one key press. The button with the focus is
        // the one Return presses.
        buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
        buttons->button(QDialogButtonBox::Cancel)->setFocus();
    }
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}
