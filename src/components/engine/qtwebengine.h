#pragma once

#include "components/engine/pageloadstate.h"
#include "components/engine/webengine.h"
#include "core/engineage.h"
#include "core/enginesettings.h"

#include <QPointer>
#include <QUrl>

class PageDialogs;
class QWebEngineHistoryItem;
class PageDownloads;
class PagePrinter;
class PageScripts;
class RunawayPageGuard;
class StoppedPageBar;
class QWebEngineProfile;
class QWebEngineView;

// The engine on QtWebEngine. Busy follows the main frame's load; NavigateComplete2 follows its address.
class QtWebEngine : public WebEngine
{
    Q_OBJECT
public:
    QtWebEngine(QWebEngineProfile *profile, EngineSettings settings, QWidget *parent);
    // The window's children go in the order they came, so this runs before the view goes: the page ends on
    // its own (BrowserProfile::endPage).
    ~QtWebEngine() override;

    QWidget *widget() override;

    void navigate(const QString &address) override;
    void goBack() override;
    void goForward() override;
    void goHome() override;
    void goSearch() override;
    void refresh() override;
    void stop() override;

    // Loading a page or saving a file the page offered.
    bool busy() const override;
    QString locationName() const override;
    QString locationURL() const override;

    QString bodyInnerHtml() override;
    QStringList linkHrefs(qsizetype count) override;
    QString pageText() override;

    void setFocus() override;
    ConnectionSecurity connectionSecurity() const override;

    void findText(const QString &text, bool backward) override;
    void setZoomFactor(qreal factor) override;
    qreal zoomFactor() const override;

    int runningDownloads() const override;
    void cancelDownloads() override;
    bool pageAgreesToClose() override;

    void exitFullScreen() override;
    void print(QPrinter *printer) override;

    // The Chromium versions of the engine the program runs on.
    static EngineAge engineAge();

    // How long Stop, a navigation and a close wait for a page to show that its renderer is not held by a
    // script.
    void setRunawayTimeLimit(int milliseconds);

private:
    void load(const QString &address);
    void rendererEnded(int status, int exitCode);
    // The window starts a navigation to `destination`.
    void leavePage(const QUrl &destination, PageLoadState::Asked asked = PageLoadState::Asked::Address);
    // Takes one step through the history to `item`, watched by the runaway guard.
    void goToHistoryItem(const QWebEngineHistoryItem &item, void (QWebEngineView::*step)());
    void setFullScreen(bool on);
    // Raises what the load state answered to one of the page's load events.
    void act(const PageLoadState::Reports &reports);
    // Sends an event once the call under way has returned, after the events already waiting.
    void reportLater(void (WebEngine::*event)());
    // Sends an event now, or after those still waiting.
    void report(void (WebEngine::*event)());

    QPointer<QWebEngineView> m_view;
    PageDialogs *m_dialogs;
    RunawayPageGuard *m_runaway;
    StoppedPageBar *m_stoppedBar;
    PageDownloads *m_downloads;
    PagePrinter *m_printer;
    PageScripts *m_scripts;
    PageLoadState m_load;
    bool m_rendererGone = false;
    EngineSettings m_settings;
    bool m_fullScreen = false;
    int m_reportsWaiting = 0; // events sent later that have not gone yet
};
