/*
 * Turns the engine's permission requests into a queue of yes/no questions, answered one at a time,
 * with the answers held in a table shared by the whole process. requested() answers at once from
 * the table, or appends to m_waiting and schedules askNext() on a zero timer. askNext() drains the
 * queue: it shows each question through PageDialogs::wait(), records only a Yes or No the user
 * clicked, and replies through reply(). withdrawn() drops a cancelled request or rejects its open
 * question. From Qt 6.8 each request carries a QWebEnginePermission; before that, the origin and
 * engine feature go back to setFeaturePermission().
 */
#include "components/pages/pagepermissions.h"

#include "components/pages/pagedialogs.h"

#include <QAbstractButton>
#include <QHash>
#include <QMessageBox>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

using Feature = PagePermissions::Feature;

// The answers the user gave while the program runs, by site (scheme, host and port) and feature.
QHash<QString, bool> &answers()
{
    // A function-local static shared by every PagePermissions in every window. It is created on
    // first use and never cleared while the program runs.
    static QHash<QString, bool> given;
    return given;
}

QString answerKey(const QUrl &origin, Feature feature)
{
    return origin.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
               .toString()
        + QLatin1Char('\n') + QString::number(int(feature));
}

QString hostOf(const QUrl &origin)
{
    // A site with no host is named by its scheme.
    return origin.host().isEmpty() ? origin.scheme() : origin.host();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Returns no feature for permission types that no question covers, and the caller denies those at
// once.
std::optional<Feature> featureOf(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::Notifications:
        return Feature::Notifications;
    case Type::Geolocation:
        return Feature::Location;
    case Type::MediaVideoCapture:
        return Feature::Camera;
    case Type::MediaAudioCapture:
        return Feature::Microphone;
    case Type::MediaAudioVideoCapture:
        return Feature::CameraAndMicrophone;
    case Type::DesktopVideoCapture:
        return Feature::Screen;
    case Type::DesktopAudioVideoCapture:
        return Feature::ScreenAndSound;
    case Type::MouseLock:
        return Feature::PointerLock;
    default:
        return std::nullopt; // the clipboard, the computer's fonts: nothing this browser offers a page
    }
}
#else
Feature featureOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications:
        return Feature::Notifications;
    case QWebEnginePage::Geolocation:
        return Feature::Location;
    case QWebEnginePage::MediaVideoCapture:
        return Feature::Camera;
    case QWebEnginePage::MediaAudioCapture:
        return Feature::Microphone;
    case QWebEnginePage::MediaAudioVideoCapture:
        return Feature::CameraAndMicrophone;
    case QWebEnginePage::DesktopVideoCapture:
        return Feature::Screen;
    case QWebEnginePage::DesktopAudioVideoCapture:
        return Feature::ScreenAndSound;
    case QWebEnginePage::MouseLock:
        return Feature::PointerLock;
    }
    // Every listed engine feature returns inside the switch, so this line is reached only with a
    // value outside those cases.
    return Feature::PointerLock;
}
#endif

} // namespace

PagePermissions::PagePermissions(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window)
    : QObject(page), m_page(page), m_dialogs(dialogs), m_window(window)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 the profile may keep answers itself, and on disk: here every request comes to the answers
    // the user gave, which are held in memory only.
    QWebEngineProfile *profile = page->profile();
    if (profile->persistentPermissionsPolicy()
        != QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime)
        profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
    // The permission is copied into the request so the answer can be given after the question
    // closes.
    connect(page, &QWebEnginePage::permissionRequested, this, [this](QWebEnginePermission permission) {
        const std::optional<Feature> feature = featureOf(permission.permissionType());
        if (!feature) {
            permission.deny();
            return;
        }
        requested({permission.origin(), *feature, permission});
    });
#else
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl &origin, QWebEnginePage::Feature feature) {
            // Before 6.8 the engine's feature travels with the request so that reply() can hand it
            // back unchanged.
            requested({origin, featureOf(feature), feature});
        });
    connect(page, &QWebEnginePage::featurePermissionRequestCanceled, this,
        [this](
            const QUrl &origin, QWebEnginePage::Feature feature) { withdrawn(origin, featureOf(feature)); });
#endif
}

QString PagePermissions::featureInWords(Feature feature)
{
    switch (feature) {
    case Feature::Notifications:
        return QStringLiteral("show notifications on your desktop");
    case Feature::Location:
        return QStringLiteral("know your location");
    case Feature::Camera:
        return QStringLiteral("use your camera");
    case Feature::Microphone:
        return QStringLiteral("use your microphone");
    case Feature::CameraAndMicrophone:
        return QStringLiteral("use your camera and microphone");
    case Feature::Screen:
        return QStringLiteral("see your screen");
    case Feature::ScreenAndSound:
        return QStringLiteral("see your screen and hear your computer's sound");
    case Feature::PointerLock:
        return QStringLiteral("take over and hide the mouse pointer (Esc gives it back)");
    }
    return {};
}

QMessageBox *PagePermissions::createQuestion(const QString &host, Feature feature, QWidget *window)
{
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("%1 asks for permission").arg(host),
        QStringLiteral(
            "%1 asks to %2.\n\nAllow it? The answer holds for this site until the browser is closed.")
            .arg(host, featureInWords(feature)),
        QMessageBox::Yes | QMessageBox::No, window);
    box->setObjectName(QStringLiteral("permissionQuestion"));
    // The host is shown exactly as written and is never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    // No is the default and also the escape button, so both Return and Esc answer No.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::optional<bool> PagePermissions::answerFor(const QUrl &origin, Feature feature)
{
    const auto given = answers().constFind(answerKey(origin, feature));
    if (given == answers().constEnd())
        return std::nullopt;
    return *given;
}

void PagePermissions::requested(const Request &request)
{
    // A held answer is given at once, with no queueing and no dialog.
    if (const std::optional<bool> given = answerFor(request.origin, request.feature)) {
        reply(request, *given);
        return;
    }
    m_waiting.append(request);
    // askNext() is already running or scheduled, and it will reach this request.
    if (m_asking)
        return;
    // The questions wait outside the engine's call.
    m_asking = true;
    // m_asking stays true until askNext() empties the queue, so one zero timer serves every
    // request queued before it runs.
    QTimer::singleShot(0, this, &PagePermissions::askNext);
}

void PagePermissions::withdrawn(const QUrl &origin, Feature feature)
{
    const QString key = answerKey(origin, feature);
    // Walks backwards so that removeAt() does not shift entries still to be visited. Every queued
    // request with the same site and feature is handled.
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
        if (answerKey(m_waiting.at(i).origin, m_waiting.at(i).feature) != key)
            continue;
        // The first entry belongs to the open question. It stays for askNext() to remove after the
        // wait, and m_withdrawn tells askNext() not to reply or hold an answer.
        if (i == 0 && m_question) {
            m_withdrawn = true;
            m_question->reject();
        } else {
            m_waiting.removeAt(i);
        }
    }
}

void PagePermissions::askNext()
{
    while (!m_waiting.isEmpty()) {
        // The request is copied, since the queue can change during the wait.
        const Request request = m_waiting.first();
        if (const std::optional<bool> given = answerFor(request.origin, request.feature)) {
            // Answered for another of the site's requests meanwhile.
            m_waiting.removeFirst();
            reply(request, *given);
            continue;
        }
        // A page being left gets No without a question, and that No is not held for the site.
        if (m_dialogs && m_dialogs->isLeavingPage()) {
            m_waiting.removeFirst();
            reply(request, false);
            continue;
        }
        // Without PageDialogs there is no box, so the request is denied and nothing is held.
        QMessageBox *box
            = m_dialogs ? createQuestion(hostOf(request.origin), request.feature, m_window) : nullptr;
        // The buttons are taken before the wait so that clickedButton() can be compared with them
        // afterwards.
        const QAbstractButton *yes = box ? box->button(QMessageBox::Yes) : nullptr;
        const QAbstractButton *no = box ? box->button(QMessageBox::No) : nullptr;
        m_question = box;
        m_withdrawn = false;
        const QPointer<PagePermissions> self(this);
        // wait() may delete the box unshown, or return after the window, the page and this object
        // are gone.
        const bool answered = box && m_dialogs->wait(box);
        if (!self)
            return; // the page went with the window: nothing is left to answer
        // The box is read only when wait() returned true, and it is deleted only after that read.
        const QAbstractButton *clicked = answered ? box->clickedButton() : nullptr;
        if (answered)
            delete box;
        m_waiting.removeFirst();
        // A withdrawn request gets no reply and leaves no held answer.
        if (m_withdrawn)
            continue;
        // Any button other than Yes, or no button at all, denies.
        const bool granted = clicked && clicked == yes;
        // Only the user's own answer is held: a question closed with the window or the page is not one.
        if (clicked && (clicked == yes || clicked == no))
            answers().insert(answerKey(request.origin, request.feature), granted);
        reply(request, granted);
    }
    // Cleared only once the queue is empty, so a request queued during a wait is asked in this
    // same pass.
    m_asking = false;
}

void PagePermissions::reply(const Request &request, bool granted)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A request whose page has gone, or that the engine withdrew, is no longer valid.
    if (!request.permission.isValid())
        return;
    // The engine's permission object takes the answer directly.
    if (granted)
        request.permission.grant();
    else
        request.permission.deny();
#else
    // m_page is a QPointer, so once the page is deleted the request is dropped without a reply.
    if (m_page) {
        m_page->setFeaturePermission(request.origin, request.engineFeature,
            granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
    }
#endif
}
