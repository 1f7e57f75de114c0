#pragma once

#include "components/engine/browserpage.h"

#include <QWidget>

class QLineEdit;
class QWebEngineView;

// A window a page opened with its own features: the page, its title and its address, read-only. It closes
// when its page asks (`window.close()`) or when the user closes it, and goes with the browser window.
class PopupWindow : public QWidget
{
    Q_OBJECT
public:
    PopupWindow(QWebEngineProfile *profile, const QRect &requested, BrowserPage::OpenInBrowser openInBrowser,
        QWidget *window);
    ~PopupWindow() override;

    QWebEnginePage *page() const;

private:
    QLineEdit *m_address;
    QWebEngineView *m_view;
};
