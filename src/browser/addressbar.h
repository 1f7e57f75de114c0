#pragma once

#include <QObject>
#include <QString>

class LinkPanel;
class MousePointer;
class QComboBox;
class QLabel;
class QTimer;
class RecentUrlMenu;
class UntrappedGuard;
class ViewModes;
class WebEngine;
class WebToolbar;
struct BrowserState;

// The address box, navigation requests and what the window shows of the engine's progress: the caption, the
// address list of completed navigations and the busy timer.
class AddressBar : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window;
        BrowserState &state;
        WebEngine &engine;
        WebToolbar &toolbar;
        LinkPanel &links;
        ViewModes &viewModes;
        RecentUrlMenu &history;
        MousePointer &pointer;
        const UntrappedGuard &guard;
    };

    explicit AddressBar(Parts parts);

    void navigateTo(const QString &address);
    // The address box's Click: a pick from its list, code setting its position, or Enter.
    void click();
    void keyPress(int keyAscii);
    void downloadComplete();
    void navigateComplete2();
    void timerTick();
    // The Stop command: the progress bar and the busy timer stop with the engine.
    void stop();

    QString text() const;
    void setEditText(const QString &text);
    void setFocus();
    // Ctrl+L: the focus in the box with its whole text selected, ready to be typed over.
    void focusWithTextSelected();
    // Enabling a running timer keeps its countdown, so repeated commands don't postpone its tick.
    void enableBusyTimer();

    QWidget *row() const { return m_row; }
    QWidget *box() const;
    // The picture beside the box that says how the page came (its accessible name says it in words).
    QWidget *securityIcon() const;
    // The icon follows the engine's connection for the page shown.
    void showConnectionSecurity();
    // Stretches the address box to the window's width.
    void stretchTo(float scaleWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCaption(const QString &caption);
    // Drags over the box and drops on it that carry an address; true when the event was taken.
    bool takesDrop(QEvent *event);

    Parts m;
    QWidget *m_row;
    QLabel *m_label;
    QComboBox *m_box;
    QLabel *m_security;
    QTimer *m_busyTimer;
};
