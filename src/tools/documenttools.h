#pragma once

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

    explicit DocumentTools(Parts parts) : m(parts) { }

    void displayCurrentHtmlDoc();
    void listLinks();
    void displayLinkHtmlDoc();
    void printHtmlDoc();
    void saveHtmlDoc();

private:
    [[maybe_unused]] Parts m; // used once the commands are built
};
