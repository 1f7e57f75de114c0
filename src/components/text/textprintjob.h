#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;
class QTextLayout;

// Plain text printed page by page, a few pages in each step, so that the window's events can run between the
// steps. Each page holds as many rows as fit inside margins of 2 cm, with its number below them on the right.
// A paragraph is laid out in pieces of a bounded length, so that a text of any size prints whole: a document
// laid out in one piece runs out of coordinates after a thousand pages or so. The printer's page range, when
// it names one, limits the pages printed.
class TextPrintJob
{
public:
    // Characters of a paragraph laid out at once; a longer paragraph continues on a new row.
    static constexpr qsizetype PieceLength = 4096;

    TextPrintJob(QString paragraphs, const QFont &font, QPrinter *printer);
    ~TextPrintJob();
    TextPrintJob(const TextPrintJob &) = delete;
    TextPrintJob &operator=(const TextPrintJob &) = delete;

    // Prints on until `pages` more pages are finished or the text is at its end; false once the whole text
    // is printed (or the range is).
    bool printPages(int pages);
    // Ends the document early; what was printed so far stays with the printer.
    void abort();

    bool finished() const { return m_done; }
    int pagesDone() const { return m_page; }
    qsizetype charactersDone() const { return m_position; }
    qsizetype characterCount() const { return m_text.size(); }
    // The printer stopped with an error.
    bool failed() const;

private:
    void printPiece(const QString &piece);
    void placeLine(qreal height);
    void finishPage();
    bool inRange(int page) const;

    QString m_text;
    QFont m_font;
    QPrinter *m_printer;
    QPainter m_painter;
    QRectF m_body; // the text's part of a page, in the printer's pixels
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_page = 0; // the page rows are going onto, from 1
    bool m_pageStarted = false; // a page of the document has been started on the printer
    qreal m_y = 0; // where the next row goes on the page
    qsizetype m_position = 0; // the next character to print
    bool m_done = false;
    bool m_failed = false;
};
