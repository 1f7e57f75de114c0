/*
 * Shows a text read-only, with over-long lines cut into rows. A zero-interval timer adds the text
 * in slices. setParagraphs keeps the source and builds the row text, recording where its inserted
 * breaks lie; showNextSlice adds the rest. Selections, copies and searches use those breaks to
 * move between rows and source.
 */
#include "components/literaltextview.h"

#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {

// Cuts the rows of a long line after a blank or a tag's end when one lies in a row's second half.
bool isGoodCut(QChar c)
{
    return c == u' ' || c == u'>' || c == u'\t';
}

} // namespace

LiteralTextView::LiteralTextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // With a zero interval, the later slices go in between the other events waiting.
    m_loader.setInterval(0);
    connect(&m_loader, &QTimer::timeout, this, &LiteralTextView::showNextSlice);
}

void LiteralTextView::setParagraphs(const QString &paragraphs)
{
    m_loader.stop();
    m_paragraphs = paragraphs;
    m_rowBreaks.clear();

    // Most texts have no line longer than a row and are shown as they are.
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= paragraphs.size();) {
        qsizetype end = paragraphs.indexOf(u'\n', start);
        if (end < 0)
            end = paragraphs.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    if (longest <= RowLimit) {
        m_rows = paragraphs;
    } else {
        m_rows.clear();
        // Each row holds more than RowLimit / 2 characters, so the breaks number at most size /
        // (RowLimit / 2).
        m_rows.reserve(paragraphs.size() + paragraphs.size() / (RowLimit / 2));
        qsizetype rowStart = 0;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const QChar c = paragraphs.at(i);
            if (c == u'\n') {
                rowStart = i + 1;
                continue;
            }
            if (i - rowStart < RowLimit)
                continue;
            qsizetype cut = i;
            // Cuts after the last blank, '>' or tab in the row's second half. Without one, the row
            // is cut at RowLimit characters.
            for (qsizetype j = i; j > rowStart + RowLimit / 2; --j) {
                if (isGoodCut(paragraphs.at(j - 1))) {
                    cut = j;
                    break;
                }
            }
            // m_rows.size() - m_rowBreaks.size() is how many source characters have been copied,
            // since each break adds one character.
            m_rows.append(
                QStringView(paragraphs)
                    .mid(m_rows.size() - m_rowBreaks.size(), cut - (m_rows.size() - m_rowBreaks.size())));
            m_rowBreaks.append(m_rows.size());
            m_rows.append(u'\n');
            rowStart = cut;
        }
        m_rows.append(QStringView(paragraphs).mid(m_rows.size() - m_rowBreaks.size()));
    }

    m_shownUpTo = std::min(FirstSlice, m_rows.size());
    // The block count carries across slices, so it restarts with each new text.
    m_blockLength = 0;
    setPlainText(documentText(0, m_shownUpTo));
    if (isLoading())
        m_loader.start();
}

void LiteralTextView::showNextSlice()
{
    const qsizetype end = std::min(m_shownUpTo + LaterSlice, m_rows.size());
    QTextCursor atEnd(document());
    atEnd.movePosition(QTextCursor::End);
    atEnd.insertText(documentText(m_shownUpTo, end));
    m_shownUpTo = end;
    if (!isLoading())
        m_loader.stop();
}

// A newline becomes a line separator, breaking the line but not the block. Once the block holds
// BlockLimit characters, it stays a block break instead. One character always replaces one, so
// document positions equal m_rows indices.
QString LiteralTextView::documentText(qsizetype from, qsizetype to)
{
    QString slice = m_rows.mid(from, to - from);
    QChar *at = slice.data();
    for (QChar *const end = at + slice.size(); at != end; ++at) {
        if (*at != u'\n') {
            ++m_blockLength;
        } else if (m_blockLength >= BlockLimit) {
            m_blockLength = 0;
        } else {
            *at = QChar::LineSeparator;
            ++m_blockLength;
        }
    }
    return slice;
}

qsizetype LiteralTextView::textPosition(qsizetype viewPosition) const
{
    // Example: with breaks at 5 and 11, position 12 has two breaks before it and gives 10.
    // Position 11, just before its break, has one and also gives 10.
    const auto breaksBefore = std::lower_bound(m_rowBreaks.cbegin(), m_rowBreaks.cend(), viewPosition);
    return viewPosition - (breaksBefore - m_rowBreaks.cbegin());
}

QString LiteralTextView::selectedParagraphs() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    const qsizetype start = textPosition(cursor.selectionStart());
    // Copies come from the source, without the inserted breaks or line separators.
    return m_paragraphs.mid(start, textPosition(cursor.selectionEnd()) - start);
}

QMimeData *LiteralTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedParagraphs());
    return data;
}

TextMatch LiteralTextView::find(const QString &text, bool again, bool backward)
{
    // Searched in the rows as shown: an occurrence cut by a row break of the view is not found.
    QTextCursor cursor = textCursor();
    const qsizetype start = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    // A new forward search from a selection starts one character past it, so it skips the match
    // already selected.
    const qsizetype from = again || backward || !cursor.hasSelection() ? start : start + 1;
    const TextMatch match = findInText(m_rows, text, from, backward);
    if (match.position < 0)
        return match;
    // Slices up to the match's end are added first, so the cursor can reach it.
    while (m_shownUpTo < match.position + text.size())
        showNextSlice();
    cursor.setPosition(int(match.position));
    cursor.setPosition(int(match.position + text.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return match;
}
