#include "components/engine/hoveredlinklabel.h"

#include "components/engine/viewoverlay.h"
#include "core/webaddress.h"

#include <QWebEnginePage>

HoveredLinkLabel::HoveredLinkLabel(QWebEnginePage *page, QWidget *view) : QLabel(view)
{
    setObjectName(QStringLiteral("hoveredLink"));
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setContentsMargins(4, 1, 4, 1);
    // The mouse goes on to the page underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(page, &QWebEnginePage::linkHovered, this, &HoveredLinkLabel::showAddress);
    // The link belonged to the page that is going: the engine says nothing more of it while the mouse stays.
    connect(page, &QWebEnginePage::loadStarted, this, [this] { showAddress(QString()); });
    connect(page, &QWebEnginePage::urlChanged, this, [this] { showAddress(QString()); });
    new ViewOverlay(this, [this] { placeInCorner(); });
    hide();
}

void HoveredLinkLabel::showAddress(const QString &address)
{
    m_address = addressWithoutPassword(address);
    if (m_address.isEmpty()) {
        hide();
        return;
    }
    setAccessibleName(m_address);
    placeInCorner();
    show();
    raise();
}

void HoveredLinkLabel::placeInCorner()
{
    // A long address is cut in the middle, where it says least, so that the label keeps to part of the page.
    const int widest = std::max(80, parentWidget()->width() * 2 / 3);
    const QMargins margins = contentsMargins() + QMargins(frameWidth(), 0, frameWidth(), 0);
    setText(fontMetrics().elidedText(
        m_address, Qt::ElideMiddle, widest - margins.left() - margins.right() - 2 * frameWidth()));
    adjustSize();
    const QRect area = ViewOverlay::shownPart(parentWidget());
    move(area.left(), area.bottom() + 1 - height());
}
