#pragma once

#include <QLabel>

class QWebEnginePage;

// The address of the link under the mouse, in a small label over the lower-left corner of the page's view,
// as browsers show it; hidden while the mouse is on no link and when the page goes or changes its address.
// The frame's status bar is not used for it.
class HoveredLinkLabel : public QLabel
{
    Q_OBJECT
public:
    HoveredLinkLabel(QWebEnginePage *page, QWidget *view);

private:
    void showAddress(const QString &address);
    void placeInCorner();

    QString m_address;
};
