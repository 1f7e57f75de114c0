#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QPrinter;

// The frame's shared print and save dialog. Its settings persist from one use to the next; both dialogs are
// modal. A cancel throws AppError 32755 when CancelError is on; a cancelled save dialog with CancelError off
// returns and leaves FileName as it was.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The bits of Flags that the dialogs read.
    static constexpr int PD_PAGENUMS = 2; // print: starts with a page range chosen
    static constexpr int PD_RETURNDC = 256; // print: hDC() answers the chosen printer
    static constexpr int OFN_OVERWRITEPROMPT = 2; // save: asks before an existing file is replaced

    QString DialogTitle;
    bool CancelError = false;
    int Flags = 0;
    QString FileName;

    void ShowPrinter();
    void ShowSave();
    // The printer chosen in the last confirmed print dialog (the device context); null before any.
    QPrinter *hDC() const { return m_printer; }

protected:
    // The form of the dialogs. Each returns nothing when the user cancels.
    virtual QPrinter *askForPrinter(const QString &title, int flags) = 0;
    virtual std::optional<QString> askForSaveName(const QString &title, int flags, const QString &proposed)
        = 0;

private:
    void cancelled() const;

    QPrinter *m_printer = nullptr;
};
