/*
 * Splits a text into display rows lazily. indexMore walks forward row by row from m_nextStart and
 * records the start of every Stride-th row. row and indexOf rebuild the rows between two recorded
 * starts with rowAt, which works out a row from its start alone, so the same start always yields
 * the same row.
 */
#include "components/text/textrows.h"

#include <algorithm>

namespace {

bool isGoodCut(QChar c)
{
    return c == u' ' || c == u'>' || c == u'\t';
}

} // namespace

void TextRows::reset(const QString &text)
{
    m_text = text;
    m_strideStarts.clear();
    m_count = 0;
    m_nextStart = 0;
    m_complete = false;
}

bool TextRows::indexMore(qsizetype characters)
{
    const qsizetype until = m_nextStart + characters;
    // The m_count == 0 test makes even indexMore(0) find the first row.
    while (!m_complete && (m_nextStart < until || m_count == 0)) {
        if (m_count % Stride == 0)
            m_strideStarts.append(m_nextStart);
        const Row found = rowAt(m_nextStart);
        ++m_count;
        if (found.end == m_text.size())
            m_complete = true;
        else
            m_nextStart = found.next;
    }
    return m_complete;
}

TextRows::Row TextRows::row(qsizetype index) const
{
    Row found = rowAt(m_strideStarts.at(index / Stride));
    // Up to Stride - 1 rows are found again from a kept start: index 70 begins at kept start 2 and
    // steps 6 rows.
    for (qsizetype i = index % Stride; i > 0; --i)
        found = rowAt(found.next);
    return found;
}

qsizetype TextRows::indexOf(qsizetype position) const
{
    if (m_count == 0)
        return 0;
    const auto after = std::upper_bound(m_strideStarts.cbegin(), m_strideStarts.cend(), position);
    const qsizetype stride = std::max<qsizetype>(0, after - m_strideStarts.cbegin() - 1);
    qsizetype index = stride * Stride;
    Row found = rowAt(m_strideStarts.at(stride));
    // Steps while the next row begins at or before position, so a position at a cut belongs to the
    // later row.
    while (index + 1 < m_count && found.next <= position) {
        found = rowAt(found.next);
        ++index;
    }
    return index;
}

TextRows::Row TextRows::rowAt(qsizetype start) const
{
    const qsizetype size = m_text.size();
    // Looks RowLimit + 1 characters ahead, so a '\n' right after a full row ends that row instead
    // of forcing a cut.
    const qsizetype reach = std::min(size, start + RowLimit + 1);
    const qsizetype lineBreak = QStringView(m_text).sliced(start, reach - start).indexOf(u'\n');
    if (lineBreak >= 0)
        return {start, start + lineBreak, start + lineBreak + 1};
    if (start + RowLimit >= size)
        return {start, size, size};
    const qsizetype cut = cutAfter(m_text, start, RowLimit);
    return {start, cut, cut};
}

qsizetype TextRows::cutAfter(QStringView text, qsizetype start, qsizetype limit)
{
    // Only the piece's second half is searched, which keeps a cut row longer than half the limit.
    for (qsizetype cut = start + limit; cut > start + limit / 2; --cut) {
        if (isGoodCut(text.at(cut - 1)))
            return cut;
    }
    return start + limit;
}
