#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWidget;

// The files one page offers: each is saved into the download directory under a name nothing has yet, listed
// in the Downloads window, and counted until it ends, whether completed, cancelled or failed. A failed one
// leaves no partial file behind.
class PageDownloads : public QObject
{
    Q_OBJECT
public:
    // Takes the downloads of `page`; the Downloads window belongs to `window`.
    PageDownloads(QWebEnginePage *page, QString directory, QWidget *window);

    int running() const { return static_cast<int>(m_running.size()); }
    void cancelAll();

signals:
    // The download last reported: 0 to 100.
    void progress(int percent);
    // A download ended: completed, cancelled or failed.
    void ended();
    // A download failed, with the error number and description the window reports.
    void failed(int errorNumber, const QString &description);

private:
    void take(QWebEngineDownloadRequest *download);
    void finish(QWebEngineDownloadRequest *download);

    QPointer<QWebEnginePage> m_page;
    QString m_directory;
    QPointer<QWidget> m_window;
    QPointer<DownloadsWindow> m_list;
    QSet<QWebEngineDownloadRequest *> m_running;
};
