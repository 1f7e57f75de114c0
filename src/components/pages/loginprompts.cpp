/*
 * Connects a page's site and proxy log-in requests to a dialog and fills the engine's
 * authenticator from the answer. ask() builds a key from the site or proxy and the realm, and
 * compares it with the key answered last in the current load to tell the dialog that the earlier
 * answer was refused. It then waits for the dialog through PageDialogs::wait(). createDialog()
 * gives the fields object names that ask() uses to read them back after the wait. A finished load
 * clears the remembered key.
 */
#include "components/pages/loginprompts.h"

#include "components/pages/pagedialogs.h"

#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace {

QString siteName(const QUrl &address)
{
    return address
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

QString askerKey(const QUrl &address, const QString &realm, const QString &proxyHost)
{
    return (proxyHost.isEmpty() ? siteName(address) : QStringLiteral("proxy ") + proxyHost)
        + QLatin1Char('\n') + realm;
}

QLabel *plainLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // a site's realm is never markup here
    label->setWordWrap(true);
    return label;
}

} // namespace

LoginPrompts::LoginPrompts(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window)
    : QObject(page), m_dialogs(dialogs), m_window(window)
{
    connect(page, &QWebEnginePage::authenticationRequired, this,
        [this](const QUrl &address, QAuthenticator *authenticator) { ask(address, authenticator, {}); });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
        [this](const QUrl &address, QAuthenticator *authenticator, const QString &proxyHost) {
            ask(address, authenticator, proxyHost);
        });
    // After a load finishes, a site that asks again is not told that its last answer was refused.
    connect(page, &QWebEnginePage::loadFinished, this, [this] { m_lastAnswered.clear(); });
}

void LoginPrompts::ask(const QUrl &address, QAuthenticator *authenticator, const QString &proxyHost)
{
    const QString key = askerKey(address, authenticator->realm(), proxyHost);
    // If the same key is asked again before the load finishes, the engine did not accept the last
    // answer.
    const Question question {address, authenticator->realm(), proxyHost, key == m_lastAnswered};
    // A user name the engine already holds wins. Otherwise the one written in the address is used,
    // so user@host fills the field.
    const QString user = authenticator->user().isEmpty() ? address.userName() : authenticator->user();
    QDialog *dialog = m_dialogs ? createDialog(question, user, m_window) : nullptr;
    // wait() runs a local event loop in which the page, and this object with it, may be deleted.
    // The guard tells whether this object can still be touched.
    const QPointer<LoginPrompts> self(this);
    // There is no answer when there is no PageDialogs, another dialog is already open, the dialog
    // is gone, or this object is gone. The authenticator is emptied only while this object still
    // exists.
    if (!dialog || !m_dialogs->wait(dialog) || !self) {
        // Unanswered: the engine goes on without logging in.
        if (self)
            *authenticator = QAuthenticator();
        return;
    }
    if (dialog->result() == QDialog::Accepted) {
        // The fields are found by the object names createDialog() gives them, so those names must
        // match here.
        authenticator->setUser(dialog->findChild<QLineEdit *>(QStringLiteral("loginUser"))->text());
        authenticator->setPassword(dialog->findChild<QLineEdit *>(QStringLiteral("loginPassword"))->text());
        // Remembered so that a second request for the same key in this load shows the refusal
        // line.
        m_lastAnswered = key;
    } else {
        *authenticator = QAuthenticator();
        // Cancel gives no answer that could be refused, so the next request is not marked as
        // refused.
        m_lastAnswered.clear();
    }
    // wait() leaves the closed dialog for its caller to delete.
    delete dialog;
}

QDialog *LoginPrompts::createDialog(const Question &question, const QString &user, QWidget *window)
{
    const bool proxy = !question.proxyHost.isEmpty();
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("loginDialog"));
    // The dialog is non-modal, so the browser window stays usable while the page waits.
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(proxy ? QStringLiteral("Log in to the proxy %1").arg(question.proxyHost)
                                 : QStringLiteral("Log in to %1").arg(question.address.host()));
    dialog->setMinimumWidth(380);
    auto *layout = new QVBoxLayout(dialog);

    QString text = proxy
        ? QStringLiteral("The proxy %1 asks for a user name and password.").arg(question.proxyHost)
        : QStringLiteral("%1 asks for a user name and password.").arg(siteName(question.address));
    if (!question.realm.isEmpty())
        text += QStringLiteral(" It says: \"%1\"").arg(question.realm);
    layout->addWidget(plainLabel(text, "loginMessage", dialog));
    // Only a site reached over plain http gets the warning; a proxy's question never has it.
    if (!proxy && question.address.scheme() == QLatin1String("http")) {
        layout->addWidget(plainLabel(
            QStringLiteral("The connection to this site is not encrypted: others on the network may read the "
                           "password."),
            "loginPlainWarning", dialog));
    }
    if (question.refusedBefore) {
        layout->addWidget(plainLabel(QStringLiteral("The user name or password was not accepted. Try again."),
            "loginRefused", dialog));
    }

    auto *form = new QFormLayout;
    auto *userField = new QLineEdit(user, dialog);
    userField->setObjectName(QStringLiteral("loginUser"));
    userField->setAccessibleName(QStringLiteral("User name"));
    auto *passwordField = new QLineEdit(dialog);
    passwordField->setObjectName(QStringLiteral("loginPassword"));
    passwordField->setAccessibleName(QStringLiteral("Password"));
    passwordField->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&User name:"), userField);
    form->addRow(QStringLiteral("&Password:"), passwordField);
    layout->addLayout(form);
    (user.isEmpty() ? userField : passwordField)->setFocus();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Log in"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}
