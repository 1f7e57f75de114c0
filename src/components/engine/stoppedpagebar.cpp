/*
 * Builds the stopped-page bar: a plain-text, word-wrapped message beside a Refresh button whose
 * click is passed on as refreshClicked. A ViewOverlay re-places the bar and raises it while it
 * shows; showMessage does the same before it appears.
 */
#include "components/engine/stoppedpagebar.h"

#include "components/engine/viewoverlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

StoppedPageBar::StoppedPageBar(QWidget *view) : QFrame(view), m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("stoppedPageBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_message->setObjectName(QStringLiteral("stoppedPageMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setForegroundRole(QPalette::ToolTipText);
    auto *refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("stoppedPageRefresh"));
    connect(refresh, &QPushButton::clicked, this, &StoppedPageBar::refreshClicked);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_message, 1);
    layout->addWidget(refresh);
    new ViewOverlay(this, [this] { placeOverView(); });
    hide();
}

void StoppedPageBar::showMessage(const QString &message)
{
    m_message->setText(message);
    placeOverView();
    show();
    raise();
}

void StoppedPageBar::placeOverView()
{
    const int width = parentWidget()->width();
    // The word-wrapped label makes the height depend on the width. When the layout gives no such
    // height, the size hint's height is taken instead.
    setGeometry(0, 0, width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
}
