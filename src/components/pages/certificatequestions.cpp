/*
 * Answers a page's certificate errors. handle settles errors at once when the engine forbids
 * overriding them (refused, then explained) and when the host was let past before (accepted);
 * otherwise it defers the error and asks on a later turn of the event loop. ask and explain build
 * non-modal boxes and wait on them through PageDialogs. A Yes in ask adds the host, in lower case,
 * to one set that every page shares while the process runs.
 */
#include "components/pages/certificatequestions.h"

#include "components/pages/pagedialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {

// Made on first use; hosts are kept in lower case, so a later URL matches whatever its letters'
// case.
QSet<QString> &hostsLetPast()
{
    static QSet<QString> hosts;
    return hosts;
}

QString titleFor(const QString &host)
{
    return QStringLiteral("Certificate problem at %1").arg(host);
}

QMessageBox *messageBox(QMessageBox::Icon icon, const QString &host, const QString &text, QWidget *window)
{
    auto *box = new QMessageBox(icon, titleFor(host), text, QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("certificateQuestion"));
    // Plain text, so that nothing in the host name is read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    return box;
}

} // namespace

CertificateQuestions::CertificateQuestions(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window)
    : QObject(page), m_dialogs(dialogs), m_window(window)
{
    connect(page, &QWebEnginePage::certificateError, this, &CertificateQuestions::handle);
}

bool CertificateQuestions::isLetPast(const QString &host)
{
    return hostsLetPast().contains(host.toLower());
}

// Any type not listed gets the general "is invalid".
QString CertificateQuestions::problemInWords(int certificateErrorType)
{
    switch (certificateErrorType) {
    case QWebEngineCertificateError::CertificateAuthorityInvalid:
        return QStringLiteral(
            "was not issued by an authority this computer trusts (it may have made it itself)");
    case QWebEngineCertificateError::CertificateCommonNameInvalid:
        return QStringLiteral("was issued for another site's name");
    case QWebEngineCertificateError::CertificateDateInvalid:
        return QStringLiteral("has expired, or is not valid yet (check the computer's date and time)");
    case QWebEngineCertificateError::CertificateRevoked:
        return QStringLiteral("was withdrawn by the authority that issued it");
    case QWebEngineCertificateError::CertificateWeakSignatureAlgorithm:
    case QWebEngineCertificateError::CertificateWeakKey:
        return QStringLiteral("is protected by a key or signature too weak to trust");
    case QWebEngineCertificateError::SslPinnedKeyNotInCertificateChain:
        return QStringLiteral("is not one of the certificates this site is known to use");
    case QWebEngineCertificateError::CertificateValidityTooLong:
        return QStringLiteral("is valid for longer than certificates may be");
    case QWebEngineCertificateError::CertificateTransparencyRequired:
        return QStringLiteral("was not published in the public certificate logs, as it must be");
    case QWebEngineCertificateError::CertificateNonUniqueName:
        return QStringLiteral("names a host that is not unique on the internet");
    case QWebEngineCertificateError::CertificateNoRevocationMechanism:
    case QWebEngineCertificateError::CertificateUnableToCheckRevocation:
        return QStringLiteral("could not be checked for withdrawal");
    case QWebEngineCertificateError::SslObsoleteVersion:
        return QStringLiteral("came over an outdated, insecure kind of connection");
    default:
        return QStringLiteral("is invalid");
    }
}

QMessageBox *CertificateQuestions::createQuestion(
    const QString &host, int certificateErrorType, QWidget *window)
{
    QMessageBox *box = messageBox(QMessageBox::Warning, host,
        QStringLiteral("The connection to %1 is encrypted, but the site's certificate %2.\n\n"
                       "Someone may be pretending to be %1 to read or change what you send and see. Go on "
                       "only if you know why the certificate is not trusted.\n\n"
                       "Load the page anyway?")
            .arg(host, problemInWords(certificateErrorType)),
        window);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is both the default and the escape button, so Enter or Escape leaves the certificate
    // refused.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

QMessageBox *CertificateQuestions::createExplanation(
    const QString &host, int certificateErrorType, QWidget *window)
{
    QMessageBox *box = messageBox(QMessageBox::Critical, host,
        QStringLiteral("The page cannot be shown: the certificate of %1 %2, and %1 asks browsers to accept "
                       "only verified connections to it, so this problem cannot be let past.")
            .arg(host, problemInWords(certificateErrorType)),
        window);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

void CertificateQuestions::handle(QWebEngineCertificateError error)
{
    const QString host = error.url().host();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 also reports the problems of a page's parts: those are refused without a question.
    if (!error.isMainFrame()) {
        // A part is accepted only when the engine allows overriding and its host was let past
        // before; no question is asked for it.
        if (error.isOverridable() && isLetPast(host))
            error.acceptCertificate();
        else
            error.rejectCertificate();
        return;
    }
#endif
    if (!error.isOverridable()) {
        // Refused first, so the engine has its answer within this call; host and type are copied
        // for the later explanation, because the error is not kept.
        error.rejectCertificate();
        // Shown once the engine has its answer and its error page.
        QTimer::singleShot(0, this, [this, host, type = int(error.type())] { explain(host, type); });
        return;
    }
    if (isLetPast(host)) {
        error.acceptCertificate();
        return;
    }
    // The question waits outside the engine's call.
    error.defer();
    QTimer::singleShot(0, this, [this, error] { ask(error); });
}

void CertificateQuestions::ask(QWebEngineCertificateError error)
{
    const QString host = error.url().host();
    // With no PageDialogs, or once it is gone, no box is made and the error is refused.
    QMessageBox *box = m_dialogs ? createQuestion(host, error.type(), m_window) : nullptr;
    QAbstractButton *yes = box ? box->button(QMessageBox::Yes) : nullptr;
    const QPointer<CertificateQuestions> self(this);
    // Events run during the wait, so this object may be gone when it returns; a failed wait or a
    // lost object ends here, and the error is refused only if this object still exists.
    if (!box || !m_dialogs->wait(box) || !self) {
        if (self)
            error.rejectCertificate();
        return;
    }
    // Yes was looked up before the wait; any other button that closed the box counts as No.
    const bool letPast = box->clickedButton() == yes;
    delete box;
    if (letPast) {
        // Only Yes stores the host, so later errors from it on any page are accepted without a
        // question.
        hostsLetPast().insert(host.toLower());
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

void CertificateQuestions::explain(const QString &host, int certificateErrorType)
{
    // The box is deleted here only when the wait reports success.
    QMessageBox *box = m_dialogs ? createExplanation(host, certificateErrorType, m_window) : nullptr;
    if (box && m_dialogs->wait(box))
        delete box;
}
