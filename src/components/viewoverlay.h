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

    // The part of `view` the user sees: the window's layout may let the view reach below the window's edge,
    // or the screen's.
    static QRect shownPart(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_overlay;
    std::function<void()> m_place;
};
