#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class PageDialogs;
class QMessageBox;
class QWidget;

// What the window asks when a page wants a feature of the computer: to show notifications, to know the
// location, to use the camera or the microphone, to see the screen, to take over the mouse pointer. The
// question names the site's host and the feature in plain words, and No is its default. The user's answer
// holds for that site and feature, in every window, until the program ends; it is never stored. Every
// request is answered: one the engine withdraws closes its question (Qt 6.4 reports those; from Qt 6.8 a
// withdrawn request is simply no longer valid), and closing the window or leaving the page answers No,
// without holding that answer for the site. The questions wait in the way the page's own
// dialogs do (PageDialogs), one at a time; requests that come meanwhile wait their turn.
class PagePermissions : public QObject
{
    Q_OBJECT
public:
    enum class Feature {
        Notifications,
        Location,
        Camera,
        Microphone,
        CameraAndMicrophone,
        Screen,
        ScreenAndSound,
        PointerLock,
    };

    PagePermissions(QWebEnginePage *page, PageDialogs *dialogs, QWidget *window);

    // What the feature lets the site do, for a sentence "<host> asks to <words>."
    static QString featureInWords(Feature feature);
    static QMessageBox *createQuestion(const QString &host, Feature feature, QWidget *window);
    // The user's answer for the site at `origin` and the feature while the program runs, if there is one.
    static std::optional<bool> answerFor(const QUrl &origin, Feature feature);

private:
    struct Request
    {
        QUrl origin;
        Feature feature;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QWebEnginePermission permission;
#else
        QWebEnginePage::Feature engineFeature;
#endif
    };

    void requested(const Request &request);
    void withdrawn(const QUrl &origin, Feature feature);
    void askNext();
    void reply(const Request &request, bool granted);

    QPointer<QWebEnginePage> m_page;
    QPointer<PageDialogs> m_dialogs;
    QPointer<QWidget> m_window;
    QList<Request> m_waiting; // the request being asked about first, while its question is open
    QPointer<QMessageBox> m_question;
    bool m_asking = false;
    bool m_withdrawn = false; // the engine withdrew the request being asked about
};
