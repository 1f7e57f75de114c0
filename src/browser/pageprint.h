#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppError;
class CommonDialog;
class MousePointer;
class UntrappedGuard;
class WebEngine;
struct ToolState;

// Prints the page with its own layout when the page or its context menu asks: the print dialog, then the
// engine's print with the busy pointer until it ends. A failure is reported under `ReportName`; a cancel in
// the dialog prints nothing; a print asked for while one runs is refused.
class PagePrint : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(const QString &procedureName, const AppError &error)>;
    struct Parts
    {
        QObject *window;
        ToolState &state;
        WebEngine &engine;
        CommonDialog &dialog;
        MousePointer &pointer;
        const UntrappedGuard &guard;
        Report report;
    };

    static inline const QString ReportName = QStringLiteral("ctlWebBrowser_PrintRequested");

    explicit PagePrint(Parts parts);

    bool printing() const { return m_printing; }

private:
    void print();
    // The print dialog titled "Print"; a cancel throws 32755.
    void askForPrinter();
    void finished(bool ok, int errorNumber, const QString &description);

    Parts m;
    bool m_printing = false;
    std::optional<int> m_pointerBefore;
};
