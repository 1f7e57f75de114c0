#include "components/hoveredlinklabel.h"

#include "core/webaddress.h"

#include <QEvent>
#include <QScreen>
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
    view->installEventFilter(this);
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

bool HoveredLinkLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && isVisible()
        && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        placeInCorner();
        raise();
    }
    return QLabel::eventFilter(watched, event);
}

void HoveredLinkLabel::placeInCorner()
{
    // A long address is cut in the middle, where it says least, so that the label keeps to part of the page.
    const int widest = std::max(80, parentWidget()->width() * 2 / 3);
    const QMargins margins = contentsMargins() + QMargins(frameWidth(), 0, frameWidth(), 0);
    setText(fontMetrics().elidedText(
        m_address, Qt::ElideMiddle, widest - margins.left() - margins.right() - 2 * frameWidth()));
    adjustSize();
    const QRect area = shownPartOfView();
    move(area.left(), area.bottom() + 1 - height());
}

QRect HoveredLinkLabel::shownPartOfView() const
{
    // The window's layout may let the view reach below the window's edge, or the screen's: the corner is the
    // one the user sees.
    const QWidget *view = parentWidget();
    QRect shown = view->rect();
    for (const QWidget *level = view->parentWidget(); level; level = level->parentWidget())
        shown &= QRect(view->mapFrom(level, QPoint(0, 0)), level->size());
    if (const QScreen *screen = view->screen())
        shown &= QRect(view->mapFromGlobal(screen->geometry().topLeft()), screen->geometry().size());
    return shown.isEmpty() ? view->rect() : shown;
}
