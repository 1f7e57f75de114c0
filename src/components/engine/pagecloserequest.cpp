#include "components/engine/pagecloserequest.h"

#include "components/pages/pagedialogs.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

bool PageCloseRequest::agreed(QWebEnginePage *page, PageDialogs *dialogs, int timeLimitMs)
{
    enum class Answer { Awaited, Close, Stay };
    Answer answer = Answer::Awaited;
    QEventLoop waiting;
    const auto answered = [&answer, &waiting](Answer given) {
        if (answer != Answer::Awaited)
            return;
        answer = given;
        waiting.quit();
    };
    // The engine says the page may close once the user has chosen Leave, or at once when it does not ask.
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, &waiting, [&] { answered(Answer::Close); });
    QObject::connect(
        page, &QWebEnginePage::renderProcessTerminated, &waiting, [&] { answered(Answer::Close); });
    QObject::connect(page, &QObject::destroyed, &waiting, [&] { answered(Answer::Close); });
    QObject::connect(dialogs, &PageDialogs::leaveAnswered, &waiting, [&](bool leave) {
        if (!leave)
            answered(Answer::Stay);
    });
    const QPointer<PageDialogs> questions(dialogs);
    QTimer timeLimit;
    timeLimit.setInterval(timeLimitMs);
    QObject::connect(&timeLimit, &QTimer::timeout, &waiting, [&] {
        if (!questions || !questions->isOpen())
            answered(Answer::Close);
    });
    timeLimit.start();
    page->triggerAction(QWebEnginePage::RequestClose);
    if (answer == Answer::Awaited)
        waiting.exec();
    // The program ending meanwhile ends the wait unanswered: nothing keeps it.
    return answer != Answer::Stay;
}
