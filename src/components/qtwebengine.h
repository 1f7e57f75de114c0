#pragma once

#include "components/webengine.h"
#include "core/engineage.h"
#include "core/enginesettings.h"

#include <QPointer>

class PageDialogs;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

// The engine on QtWebEngine. Busy follows the main frame's load; NavigateComplete2 follows its address.
class QtWebEngine : public WebEngine
{
    Q_OBJECT
public:
    QtWebEngine(QWebEngineProfile *profile, EngineSettings settings, QWidget *parent);

    QWidget *widget() override;

    void navigate(const QString &address) override;
    void goBack() override;
    void goForward() override;
    void goHome() override;
    void goSearch() override;
    void refresh() override;
    void stop() override;

    // Loading a page or saving a file the page offered.
    bool busy() const override { return m_busy || m_downloadsRunning > 0; }
    QString locationName() const override;
    QString locationURL() const override;

    QString bodyInnerHtml() override;
    QStringList linkHrefs(qsizetype count) override;
    QString pageText() override;

    void setFocus() override;

    // The Chromium versions of the engine the program runs on.
    static EngineAge engineAge();

    // How long the document operations wait for the engine's answer.
    void setAnswerTimeLimit(int milliseconds) { m_answerTimeLimitMs = milliseconds; }

private:
    QVariant runScript(const QString &script);
    void saveDownload(QWebEngineDownloadRequest *download);
    void load(const QString &address);
    void leavePage();

    QPointer<QWebEngineView> m_view;
    PageDialogs *m_dialogs;
    EngineSettings m_settings;
    bool m_busy = false;
    bool m_reportedSinceLoadStart = true;
    int m_downloadsRunning = 0;
    int m_answerTimeLimitMs = 10000;
};
