#pragma once

#include <QLabel>

class QWebEnginePage;

// The address of the link under the mouse, in a small label over the lower-left corner of the page's view,
// as browsers show it; hidden while the mouse is on no link. The frame's status bar is not used for it.
class HoveredLinkLabel : public QLabel
{
    Q_OBJECT
public:
    HoveredLinkLabel(QWebEnginePage *page, QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAddress(const QString &address);
    void placeInCorner();
    QRect shownPartOfView() const;

    QString m_address;
};
