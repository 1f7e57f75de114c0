#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWebEngineDownloadRequest;

// One download in the Downloads window: its file name, its size and state, a progress bar, and Cancel, Open
// and Show in folder. It follows the request until the request ends, then keeps what it showed last.
class DownloadRow : public QWidget
{
    Q_OBJECT
public:
    DownloadRow(QWebEngineDownloadRequest *download, QWidget *parent);

    // Follows the engine's new request for the same download: it asks again each time it resumes one.
    void follow(QWebEngineDownloadRequest *download);
    quint32 downloadId() const { return m_id; }
    // The saved file's full path.
    QString filePath() const { return m_filePath; }

private:
    void update();

    QPointer<QWebEngineDownloadRequest> m_download;
    quint32 m_id;
    QString m_filePath;
    QLabel *m_name;
    QLabel *m_state;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
};

// The Downloads window: a row for every download of the session, newest last. It is a window of its own
// beside the browser window, which owns it; it shows without taking the keyboard from the page.
class DownloadsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadsWindow(QWidget *owner);

    // Adds a row for the download and brings the window up; a download resumed keeps its row.
    DownloadRow *add(QWebEngineDownloadRequest *download);

private:
    QVBoxLayout *m_rows;
};
