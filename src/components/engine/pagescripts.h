#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWebEngineView;

// The document questions a view's page answers by script: its body's markup, its links, its text. Each waits
// for the renderer's answer with a time limit, letting events run meanwhile; a page whose renderer has ended
// throws at once, with ErrorNumber::ObjectDisconnected.
class PageScripts : public QObject
{
    Q_OBJECT
public:
    PageScripts(QWebEngineView *view, std::function<bool()> rendererGone, QObject *parent);

    QString bodyInnerHtml();
    // The addresses of the page's first `count` links (all of them when it has fewer), in document order.
    QStringList linkHrefs(qsizetype count);
    QString pageText();

private:
    QVariant run(const QString &script);

    QPointer<QWebEngineView> m_view;
    std::function<bool()> m_rendererGone;
    static constexpr int AnswerTimeLimitMs = 10000;
};
