#pragma once

#include "components/engine/webengine.h"
#include "components/network/inettransfer.h"
#include "components/text/textpane.h"
#include "core/apperror.h"
#include "testdoublesfactory.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>

// A stand-in engine: records every call, answers from settable fields and raises its events on request.
class FakeWebEngine : public WebEngine
{
    Q_OBJECT
public:
    explicit FakeWebEngine(QWidget *parent);

    QWidget *widget() override { return m_view; }
    void navigate(const QString &address) override;
    void goBack() override { record(QStringLiteral("GoBack")); }
    void goForward() override { record(QStringLiteral("GoForward")); }
    void goHome() override { record(QStringLiteral("GoHome")); }
    void goSearch() override { record(QStringLiteral("GoSearch")); }
    void refresh() override { record(QStringLiteral("Refresh")); }
    void stop() override { record(QStringLiteral("Stop")); }
    bool busy() const override { return isBusy; }
    QString locationName() const override { return name; }
    QString locationURL() const override { return url; }
    // The document questions are not recorded; `failingCall` makes them fail all the same.
    QString bodyInnerHtml() override { return answer(QStringLiteral("BodyInnerHtml"), body); }
    QStringList linkHrefs(qsizetype count) override
    {
        return answer(QStringLiteral("LinkHrefs"), links.mid(0, count));
    }
    QString pageText() override { return answer(QStringLiteral("PageText"), text); }
    void setFocus() override;
    // Finds in `text`, answering after the call has returned as the engine does.
    void findText(const QString &needle, bool backward) override;
    void setZoomFactor(qreal factor) override { zoom = factor; }
    qreal zoomFactor() const override { return zoom; }
    ConnectionSecurity connectionSecurity() const override { return security; }
    int runningDownloads() const override { return downloads; }
    void cancelDownloads() override { record(QStringLiteral("CancelDownloads")); }
    bool pageAgreesToClose() override
    {
        record(QStringLiteral("PageAgreesToClose"));
        return pageLetsClose;
    }
    // Leaves full screen at once, as the page does when asked.
    void exitFullScreen() override;
    void print(QPrinter *printer) override;

    // The page asks to fill the screen, or leaves it.
    void setFullScreen(bool on);

    // Completes a navigation as the engine does: the address changes, then NavigateComplete2 once per frame.
    void complete(const QString &address, const QString &title, int frames = 0);

    QStringList calls;
    QString failingCall; // a call with this name throws AppError
    int failingNumber = ErrorNumber::MethodFailed; // with this number
    bool isBusy = false;
    QString name;
    QString url;
    QString body;
    QStringList links;
    QString text;
    qreal zoom = 1;
    ConnectionSecurity security = ConnectionSecurity::None;
    int downloads = 0; // running
    bool pageLetsClose = true; // the user leaves the page when it asks before it is closed
    bool fullScreen = false;
    QPrinter *printedOn = nullptr; // by the last print()
    // Runs once while the next document question waits for its answer, as events do for the real engine;
    // it may close the window, which deletes this engine. The question then fails, unless the answer came in
    // the same turn of events as the close (`answerCameWithTheClose`), as the real engine's can.
    std::function<void()> whileAnswering;
    bool answerCameWithTheClose = false;

private:
    void record(const QString &call);
    template<typename Answer> Answer answer(const QString &question, const Answer &value)
    {
        const Answer answered = value;
        if (whileAnswering) {
            const QPointer<FakeWebEngine> self(this);
            const bool answerCame = answerCameWithTheClose;
            std::exchange(whileAnswering, nullptr)();
            if (!self && answerCame)
                return answered;
            if (!self)
                throw AppError(ErrorNumber::MethodFailed, QStringLiteral("The page did not answer in time."));
        }
        failIfAsked(question);
        return answered;
    }
    void failIfAsked(const QString &question) const;
    QWidget *m_view;
    QString m_found; // what the last findText looked for
    qsizetype m_foundAt = -1;
};

class FakeInetTransfer : public InetTransfer
{
    Q_OBJECT
public:
    using InetTransfer::InetTransfer;
    Document openUrl(const QString &address) override;
    void cancel() override { ++cancelCount; }

    QHash<QString, QString> documents;
    // A document longer than this many characters comes back cut to it.
    qint64 sizeLimit = 1024;
    QStringList requested;
    int cancelCount = 0;
    // Runs once while the next transfer waits, as events do for the real one; it may close the window, which
    // deletes this transfer. A cancel meanwhile ends the transfer with an error.
    std::function<void()> whileWaiting;
};

// Keeps the text as the real pane does: paragraphs inside, CR LF when read back.
class FakeTextPane : public TextPane
{
    Q_OBJECT
public:
    explicit FakeTextPane(QWidget *parent);
    QWidget *widget() override { return m_view; }
    void setText(QString text) override;
    QString text() const override;
    void saveFile(const QString &path, int fileType) override;
    void selPrint(QPrinter *printer) override;
    void setFocus() override { m_view->setFocus(); }
    TextMatch find(const QString &text, bool again, bool backward) override;

    int printCount = 0;
    QPrinter *printedOn = nullptr;
    bool printFails = false;

private:
    QWidget *m_view;
    QString m_paragraphs;
    qsizetype m_selectedAt = 0;
};

// Builds fakes and keeps the ones of the last browser window.
class FakeComponentFactory : public TestDoublesFactory
{
public:
    WebEngine *createWebEngine(QWidget *window) override;
    InetTransfer *createInetTransfer(QWidget *window) override;
    TextPane *createTextPane(QWidget *window) override;
    MousePointer &mousePointer() override { return pointer; }

    QPointer<FakeWebEngine> engine;
    QPointer<FakeInetTransfer> inet;
    QPointer<FakeTextPane> text;
    FakeMousePointer pointer;
};
