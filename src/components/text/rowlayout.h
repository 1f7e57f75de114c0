#pragma once

#include "components/text/textrows.h"

#include <QFont>
#include <QString>

#include <algorithm>
#include <memory>

class QTextLayout;

// How a display row is laid out on screen: in a font, wrapped at a width, with tab stops as a plain text edit
// has them. The view lays out the rows in sight with it, and the caret the rows it moves over.
class RowLayout
{
public:
    static constexpr qreal TabStop = 80;

    RowLayout(const QFont &font, qreal width) : m_font(font), m_width(std::max<qreal>(1, width)) { }

    // The row's lines, one under the other from the top.
    std::shared_ptr<QTextLayout> layOut(const QString &text, const TextRows::Row &row) const;

private:
    QFont m_font;
    qreal m_width;
};
