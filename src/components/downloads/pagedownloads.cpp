#include "components/downloads/pagedownloads.h"

#include "components/downloads/downloadfailure.h"
#include "components/downloads/downloadswindow.h"
#include "core/apperror.h"

#include <QDir>
#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// The engine's reasons below this one are the file's; from it on, the network's, the server's or the user's.
constexpr int FirstNetworkReason = QWebEngineDownloadRequest::NetworkFailed;

QString reasonText(const QWebEngineDownloadRequest *download)
{
    return downloadFailureReason(download->interruptReason(), download->interruptReasonString());
}

// The engine counts an interrupted download as one that may be resumed; nothing here resumes it, so it has
// ended as well.
bool hasEnded(const QWebEngineDownloadRequest *download)
{
    return download->isFinished() || download->state() == QWebEngineDownloadRequest::DownloadInterrupted;
}

} // namespace

PageDownloads::PageDownloads(QWebEnginePage *page, QString directory, QWidget *window)
    : QObject(page), m_page(page), m_directory(std::move(directory)), m_window(window)
{
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this,
        [this](QWebEngineDownloadRequest *download) {
            // The whole page saved (the context menu's Save page) is not offered: its action is hidden.
            if (download->page() == m_page && !download->isSavePageDownload())
                take(download);
        });
}

void PageDownloads::take(QWebEngineDownloadRequest *download)
{
    // The engine gives the file a name that nothing in the directory has yet ("report (1).bin").
    download->setDownloadDirectory(m_directory);
    for (QWebEngineDownloadRequest *earlier : std::as_const(m_running)) {
        if (earlier->id() == download->id()) {
            // The engine resumes a download it lost the connection of with a new request: the same file.
            disconnect(earlier, nullptr, this, nullptr);
            m_running.remove(earlier);
            download->setDownloadFileName(earlier->downloadFileName());
            break;
        }
    }
    m_running.insert(download);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this, download] {
        if (download->totalBytes() > 0)
            emit progress(static_cast<int>(100 * download->receivedBytes() / download->totalBytes()));
    });
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] {
        if (hasEnded(download))
            finish(download);
    });
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this, download] {
        if (hasEnded(download))
            finish(download);
    });
    connect(download, &QObject::destroyed, this, [this, download] {
        if (m_running.remove(download))
            emit ended();
    });
    if (!m_list)
        m_list = new DownloadsWindow(m_window);
    m_list->add(download);
    download->accept();
    if (hasEnded(download))
        finish(download);
}

void PageDownloads::finish(QWebEngineDownloadRequest *download)
{
    if (!m_running.remove(download))
        return;
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        emit progress(100);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // The name was free when the download began: what lies there now is its partial file, under that name
        // or under the one the engine writes to until the end (kept for a resume after a full disk).
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".download"));
        if (download->interruptReason() < FirstNetworkReason)
            emit failed(ErrorNumber::PathFileAccessError,
                QStringLiteral("Cannot write the file %1: %2.").arg(path, reasonText(download)));
        else
            emit failed(ErrorNumber::TransferFailed,
                QStringLiteral("The download of %1 failed: %2.")
                    .arg(download->downloadFileName(), reasonText(download)));
        break;
    default:
        break;
    }
    emit ended();
}

void PageDownloads::cancelAll()
{
    const QSet<QWebEngineDownloadRequest *> running = m_running;
    for (QWebEngineDownloadRequest *download : running)
        download->cancel();
}
