#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

// Keeps a widget that lies over the page's view in its place and above the view's other children: the
// engine adds widgets of its own to the view as pages come and go. `place` runs whenever the view's size or
// children change while the overlay shows; the keeper is the overlay's child.
class ViewOverlay : public QObject
{
public:
    ViewOverlay(QWidget *overlay, std::function<void()> place);

    // The part of `view` the user sees: what the widgets around it and the screen leave of it (a window can
    // be moved partly off the screen).
    static QRect shownPart(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_overlay;
    std::function<void()> m_place;
};
