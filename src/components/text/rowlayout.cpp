/*
 * Lays out one display row's characters in a QTextLayout, wrapping each line at the width and
 * stacking the lines one directly under another.
 */
#include "components/text/rowlayout.h"

#include <QTextLayout>

std::shared_ptr<QTextLayout> RowLayout::layOut(const QString &text, const TextRows::Row &row) const
{
    // Layout offsets count from row.start; the break between row.end and row.next is not laid out.
    auto layout = std::make_shared<QTextLayout>(text.mid(row.start, row.end - row.start), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    return layout;
}
