/*
 * Builds the link panel's label and combo box in twips and passes list edits and layout queries
 * straight to those widgets; placeOver reparents the panel onto the row it covers while keeping
 * its rectangle.
 */
#include "browser/linkpanel.h"

#include "browser/controlstyle.h"
#include "browser/twips.h"
#include "core/layoutrules.h"

#include <QComboBox>
#include <QLabel>

using namespace ControlStyle;

LinkPanel::LinkPanel(QWidget *window)
    : m_panel(panel(window, "picLinksListContainer")),
      m_label(label(m_panel, "lblLinks", QStringLiteral("Links:"), 60, 120, 825, 165)),
      m_list(comboBox(m_panel, "cboLinksList", QStringLiteral("Links"), true))
{
    paintBackground(m_panel, window->palette().color(QPalette::Midlight));
    paintText(m_panel, window->palette().color(QPalette::WindowText));
    Twips::place(m_panel, 0, 0, 11880, 465);
    paintText(m_label, QColor(0, 0, 128));
    paintBackground(m_list, Qt::white);
    Twips::place(m_list, 930, 60, 5115, 315);
    m_label->setBuddy(m_list);
}

void LinkPanel::placeOver(QWidget *row)
{
    // The geometry is saved before reparenting so the panel keeps the same rectangle, now in the
    // row's coordinates, and raise puts it above the row's own controls.
    const QRect place = m_panel->geometry();
    m_panel->setParent(row);
    m_panel->setGeometry(place);
    m_panel->raise();
}

void LinkPanel::setVisible(bool visible)
{
    m_panel->setVisible(visible);
}

void LinkPanel::clear()
{
    m_list->clear();
}

void LinkPanel::add(const QString &address)
{
    m_list->addItem(address);
}

void LinkPanel::chooseFirst()
{
    m_list->setCurrentIndex(0);
}

QString LinkPanel::text() const
{
    return m_list->currentText();
}

float LinkPanel::top() const
{
    return Twips::top(m_panel);
}

float LinkPanel::height() const
{
    return Twips::height(m_panel);
}

void LinkPanel::stretchTo(float scaleWidth)
{
    // The combo's width comes from the window's scale width and the combo's own left edge, both in
    // twips; a negative result is refused by Twips::setWidth and the width stays as it was.
    Twips::setWidth(m_list, LayoutRules::stretchedComboWidth(scaleWidth, Twips::left(m_list)));
}
