/*
 * Builds the Downloads window and its rows. DownloadsWindow::add reuses the row whose download id
 * matches or makes a new one. Each row listens to its current QWebEngineDownloadRequest through
 * follow, which routes the request's signals to update. update turns the request's state and byte
 * counts into the state text, the progress value and which buttons are enabled. A row holds the
 * request only through a QPointer, so once the request is gone the row stops updating and keeps
 * its last text, while Open and Show in folder still work from the stored path.
 */
#include "components/downloads/downloadswindow.h"

#include "components/downloads/downloadfailure.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace {

QPushButton *namedButton(
    const QString &text, const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    return button;
}

QString dataSize(qint64 bytes)
{
    // Uses one decimal in the user's locale; in an English locale, 1536 bytes shows as "1.5 KiB".
    return QLocale().formattedDataSize(bytes, 1);
}

} // namespace

DownloadRow::DownloadRow(QWebEngineDownloadRequest *download, QWidget *parent)
    : QWidget(parent), m_id(download->id()),
      m_filePath(QDir(download->downloadDirectory()).filePath(download->downloadFileName())),
      m_name(new QLabel(download->downloadFileName(), this)), m_state(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_cancel(namedButton(QStringLiteral("&Cancel"), QStringLiteral("cmdDownloadCancel"),
          QStringLiteral("Cancel the download of %1").arg(download->downloadFileName()), this)),
      m_open(namedButton(QStringLiteral("&Open"), QStringLiteral("cmdDownloadOpen"),
          QStringLiteral("Open %1").arg(download->downloadFileName()), this)),
      m_showInFolder(namedButton(QStringLiteral("Show in &folder"), QStringLiteral("cmdDownloadShowInFolder"),
          QStringLiteral("Show the folder of %1").arg(download->downloadFileName()), this))
{
    setObjectName(QStringLiteral("DownloadRow"));
    m_name->setObjectName(QStringLiteral("lblDownloadName"));
    // Plain text, so a file name containing markup characters shows as it is.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_state->setObjectName(QStringLiteral("lblDownloadState"));
    m_state->setTextFormat(Qt::PlainText);
    m_progress->setObjectName(QStringLiteral("prgDownload"));
    m_progress->setAccessibleName(QStringLiteral("Progress of %1").arg(download->downloadFileName()));
    // Percent; update fills it with whole numbers.
    m_progress->setRange(0, 100);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_name, 0, 0, 1, 3);
    layout->addWidget(m_progress, 1, 0, 1, 3);
    layout->addWidget(m_state, 2, 0, 1, 3);
    layout->addWidget(m_cancel, 0, 3);
    layout->addWidget(m_open, 1, 3);
    layout->addWidget(m_showInFolder, 2, 3);
    // The text spans columns 0 to 2 and takes all extra width, so the buttons in column 3 stay at
    // their own size.
    layout->setColumnStretch(0, 1);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The QPointer is null once the request is destroyed, and Cancel then does nothing.
        if (m_download)
            m_download->cancel();
    });
    connect(m_open, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_filePath)); });
    connect(m_showInFolder, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_filePath).absolutePath())); });
    follow(download);
}

void DownloadRow::follow(QWebEngineDownloadRequest *download)
{
    // Cuts the old request's connections first, so a stale request can no longer overwrite what
    // the row shows.
    if (m_download)
        disconnect(m_download, nullptr, this, nullptr);
    m_download = download;
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::downloadFileNameChanged, this, [this] {
        // The engine can rename the file after the row exists; the path and label follow the new
        // name.
        m_filePath = QDir(m_download->downloadDirectory()).filePath(m_download->downloadFileName());
        m_name->setText(m_download->downloadFileName());
    });
    // Shows the new request's state at once instead of waiting for its first signal.
    update();
}

void DownloadRow::update()
{
    // The request is gone, so the row keeps its last state.
    if (!m_download)
        return;
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    QString state;
    switch (m_download->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        // A total of 0 or less means the size is unknown, so only the received amount shows.
        state = total > 0 ? QStringLiteral("Saving: %1 of %2").arg(dataSize(received), dataSize(total))
                          : QStringLiteral("Saving: %1").arg(dataSize(received));
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        state = QStringLiteral("Saved: %1").arg(dataSize(received));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        state = QStringLiteral("Cancelled");
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        state = QStringLiteral("Failed: %1")
                    .arg(downloadFailureReason(
                        m_download->interruptReason(), m_download->interruptReasonString()));
        break;
    }
    m_state->setText(state);
    m_state->setAccessibleName(state);
    const bool completed = m_download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    const bool running = m_download->state() == QWebEngineDownloadRequest::DownloadRequested
        || m_download->state() == QWebEngineDownloadRequest::DownloadInProgress;
    // Integer percent in 64 bits: 750 of 1000 bytes gives 75.
    if (total > 0)
        m_progress->setValue(static_cast<int>(100 * received / total));
    // A completed download shows full even when its total was unknown; a cancelled or failed one
    // drops to empty.
    if (completed)
        m_progress->setValue(100);
    else if (!running)
        m_progress->setValue(0);
    // Cancel only while saving; Open and Show in folder only once the file is complete.
    m_cancel->setEnabled(running);
    m_open->setEnabled(completed);
    m_showInFolder->setEnabled(completed);
}

DownloadsWindow::DownloadsWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmDownloads"));
    setWindowTitle(QStringLiteral("Downloads"));
    setAccessibleName(QStringLiteral("Downloads"));
    // The page keeps the keyboard: Esc still stops, and typing still goes to the page.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The program ends with its frame, never waiting for this window.
    setAttribute(Qt::WA_QuitOnClose, false);

    // It gets no parent here; setWidget below hands it to the scroll area.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("lstDownloads"));
    m_rows = new QVBoxLayout(list);
    // Must stay the last item: add inserts each row at count minus one.
    m_rows->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(480, 300);
}

DownloadRow *DownloadsWindow::add(QWebEngineDownloadRequest *download)
{
    // findChildren searches recursively, so it reaches the rows inside the scroll area's list.
    for (DownloadRow *row : findChildren<DownloadRow *>()) {
        if (row->downloadId() == download->id()) {
            row->follow(download);
            return row;
        }
    }
    // Parented to this window first; insertWidget then moves it into the list.
    auto *row = new DownloadRow(download, this);
    // Before the stretch that keeps the rows at the top.
    m_rows->insertWidget(m_rows->count() - 1, row);
    // Placed only while hidden, that is on first use or after the user closed it, so a visible
    // window stays where the user moved it. With the owner's frame right at 1000, bottom at 800
    // and the window at 480 by 300, it goes to x 496 and y 452.
    if (isHidden() && parentWidget()) {
        // In the owner's lower right corner, clear of its toolbar and address box.
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.right() - width() - 24, owner.bottom() - height() - 48);
    }
    // Shows without activation because of the attribute set in the constructor; raise brings it
    // above other windows.
    show();
    raise();
    return row;
}
