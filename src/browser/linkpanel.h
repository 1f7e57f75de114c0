#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

// The link panel: the link list of the current page and the link box that Display link HTML doc fetches.
// While visible it lies over the favourites controls.
class LinkPanel
{
public:
    explicit LinkPanel(QWidget *window);

    // Moves the panel onto the row it covers.
    void placeOver(QWidget *row);

    void setVisible(bool visible);
    void clear();
    void add(const QString &address);
    // Chooses entry 0, which puts it into the link box.
    void chooseFirst();
    // The link box's text: the chosen entry or what the user typed.
    QString text() const;

    // Place of the panel in twips, for the layout.
    float top() const;
    float height() const;
    // Stretches the link box to the window's width.
    void stretchTo(float scaleWidth);

private:
    QWidget *m_panel;
    QLabel *m_label;
    QComboBox *m_list;
};
