#pragma once

#include "components/text/rowlayout.h"
#include "components/text/textrows.h"

#include <QList>
#include <QRect>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;
class QPalette;
class QTextLayout;

// The display rows in a viewport: laid out from its top row down as far as the viewport reaches, below a
// margin above the text's first row. Nothing is kept: the rows are laid out again each time they are asked
// for, and only those in sight.
class ScreenRows
{
public:
    // As a plain text edit lays out its text.
    static constexpr qreal Margin = 4;

    // A display row laid out at the viewport's width, and where it stands in the viewport.
    struct Shown
    {
        qsizetype index = 0;
        TextRows::Row row;
        std::shared_ptr<QTextLayout> layout;
        qreal top = 0;
        qreal height = 0;
    };

    ScreenRows(const TextRows &rows, const QFont &font, QSizeF viewport, qsizetype top);

    // How a row is laid out at the viewport's width.
    const RowLayout &layout() const { return m_layout; }
    // The rows wholly or partly in sight, from the top row.
    QList<Shown> inSight() const;
    // Whether the row that holds `position` is wholly in sight.
    bool isInSight(qsizetype position) const;
    // The top row that leaves `index` the last row wholly in sight.
    qsizetype topRowShowingLast(qsizetype index) const;
    // Where the character at `position` is drawn; empty when it is not in sight.
    QRect characterRect(qsizetype position) const;
    // The position nearest to a point.
    qsizetype positionAt(QPointF point) const;
    // Paints the rows in sight with the selection, and the caret when there is one to show.
    void paint(QPainter *painter, const QPalette &colours, qsizetype selectionStart, qsizetype selectionEnd,
        std::optional<qsizetype> caret) const;

private:
    Shown shown(qsizetype index, const TextRows::Row &row, qreal top) const;
    static qreal topMargin(qsizetype topRow) { return topRow == 0 ? Margin : 0; }

    const TextRows &m_rows;
    RowLayout m_layout;
    qreal m_height;
    qsizetype m_top;
};
