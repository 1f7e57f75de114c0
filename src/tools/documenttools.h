#pragma once

#include "tools/waittickets.h"

#include <QString>
#include <memory>

class AppError;
class CommonDialog;
class InetTransfer;
class MousePointer;
class TextPane;
class ToolWindow;
class UserMessages;
class WebEngine;
struct ToolState;

// The Links commands: the current page's body markup and its links, a linked document in the text view, and
// printing and saving that text.
class DocumentTools
{
public:
    struct Parts
    {
        ToolWindow &window;
        ToolState &state;
        WebEngine &engine;
        TextPane &textPane;
        InetTransfer &inet;
        CommonDialog &dialog;
        MousePointer &pointer;
        UserMessages &messages;
    };

    explicit DocumentTools(Parts parts) : m(parts), m_waits(m.engine, m.textPane, m.inet, m.pointer) { }

    // The Display commands skip a failing step and go on; List links passes a failure on to its caller with
    // the pointer back to default; print and save report theirs in the error report box, under `reportName`,
    // as do the others when the page has stopped.
    void displayCurrentHtmlDoc(const QString &reportName);
    void listLinks(const QString &reportName);
    void displayLinkHtmlDoc();
    void printHtmlDoc(const QString &reportName);
    void saveHtmlDoc(const QString &reportName);
    // Drops the answer a Links command waits for, and stops its transfer: the user went back to the browser
    // view.
    void endWaits() { m_waits.endAll(); }

    // The most links List links puts in the list.
    static constexpr int MaxListedLinks = 101;

private:
    // The last steps of both Display commands: the text in the pane, shown in text view.
    // Hands `text` over to the pane: a long text is then held once.
    void showInTextView(QString text);
    // Print and save need text in the pane; without it they say so. True when it was missing.
    bool reportNoText();
    // A page whose renderer has ended has no document to give: the user is told so, rather than shown
    // nothing. True when the error was that one and has been reported.
    bool reportStoppedPage(const QString &procedureName, const AppError &error);

    Parts m;
    WaitTickets m_waits;
    // Expires with this object, for a command that lets events run without waiting on a ticket.
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};
