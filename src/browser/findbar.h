#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TextPane;
class WebEngine;

// The find row: a text field, previous and next, and the count ("1 of 7"). It floats at the top right corner
// of the view that shows, and searches that view: the page in browser view, the text pane in text view.
class FindBar : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window;
        WebEngine &engine;
        TextPane &textPane;
    };

    explicit FindBar(Parts parts);

    // Shows the row with its text selected, ready for typing.
    void open();
    // The next or previous occurrence; opens the row first when it is closed.
    void findNext();
    void findPrevious();
    // Takes the highlight away and gives the focus back to the view.
    void close();
    bool isOpen() const;

    QWidget *row() const { return m_row; }
    // Keeps the row at the top right corner of the view that shows.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool searchesText() const;
    void search(bool again, bool backward);
    void showCount(int active, int total);

    Parts m;
    QWidget *m_row;
    QLineEdit *m_field;
    QLabel *m_count;
};
