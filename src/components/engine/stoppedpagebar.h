#pragma once

#include <QFrame>

class QLabel;

// A bar across the top of the page's view saying that the page has stopped, with a Refresh button. The view
// shows nothing of a page whose renderer has ended; without the bar that would look like an empty page.
class StoppedPageBar : public QFrame
{
    Q_OBJECT
public:
    // The bar lies over `view` and follows its width; it starts hidden.
    explicit StoppedPageBar(QWidget *view);

    void showMessage(const QString &message);

signals:
    void refreshClicked();

private:
    void placeOverView();

    QLabel *m_message;
};
