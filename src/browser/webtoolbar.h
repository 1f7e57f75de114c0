#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QProgressBar;
class QToolBar;
class QToolButton;
class QWidget;
struct Command;

// The browser toolbar: one keyed button per command of the table it is given, the progress bar and the
// picture that returns to the web browser.
class WebToolbar : public QObject
{
    Q_OBJECT
public:
    WebToolbar(QWidget *window, const QList<Command> &commands);

    QToolBar *widget() const { return m_toolBar; }
    // The `Buttons` collection: throws AppError (element not found) for a key that is not on the toolbar.
    QAction *button(const QString &key) const;
    static QString keyOf(const QAction *button);

    void setProgress(int percent);
    void setShown(bool shown);
    bool isShown() const;
    // Enables each button for the view it works in.
    void setView(bool browserView);

signals:
    void buttonClick(QAction *button);
    void restoreClicked();

private:
    QToolBar *m_toolBar;
    QProgressBar *m_progress;
    QToolButton *m_restore;
    const QList<Command> &m_commands;
    QHash<QString, QAction *> m_buttons;
};
