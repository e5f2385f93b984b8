// The browser control of the portal's windows: a web view on the runtime's profile with the
// operations and events the windows use. Load, GetUrl, GetSource and LoadString act on the
// main frame; loadEnd comes for every finished load, whatever its outcome (an HTTP error page or
// a refused connection ends a load too); downloads and pop-ups go to the handlers set here.
#pragma once

#include <QString>
#include <QWebEngineView>

#include <functional>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace zvn::browser {

class BrowserRuntime;

// One download as the handlers see it. Valid while the download handlers run.
class DownloadItem {
public:
    explicit DownloadItem(QWebEngineDownloadRequest *request) : m_request(request) {}

    // The name the server or the page suggests for the file.
    QString suggestedName() const;
    // Goes on with the download into downloadPath; a file of that name is replaced (the user
    // has been asked). Without this call the download is cancelled.
    void Cont(const QString &downloadPath);

    bool IsInProgress() const;
    bool isComplete() const;
    // 0 to 100 from the byte counts; 0 while the total is unknown.
    int GetPercentComplete() const;
    // Where the file is (being) saved.
    QString fullPath() const;

    static int percentOf(qint64 received, qint64 total);

private:
    QWebEngineDownloadRequest *m_request;
};

class BrowserView : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserView(BrowserRuntime &runtime, QWidget *parent = nullptr);
    ~BrowserView() override;

    // Navigates the main frame. An empty address loads nothing; an absolute file path is opened
    // as a file.
    void Load(const QString &url);
    // The main frame's address as the engine spells it ("about:blank" before any load).
    QString GetUrl() const;
    // The main frame's source arrives later in visitor, on the window thread (never after this
    // browser is gone).
    void GetSource(std::function<void(const QString &source)> visitor);
    // Shows text as the main frame's page, with url as its base address (may be empty).
    void LoadString(const QString &text, const QString &url);

    // Shows the developer tools of this browser in devTools.
    void ShowDevTools(QWebEngineView *devTools);

    // A page asks for a new window at targetUrl. The handler returns true when it has dealt with
    // it (no window opens); without a handler, or when it returns false, the page opens in a
    // window of its own.
    void setPopupHandler(std::function<bool(const QString &targetUrl)> handler);

    // Downloads started by this browser's pages: before calls Cont on the item (or not, which
    // cancels the download); updated follows every progress report up to the end. Without
    // handlers every download is cancelled.
    void setDownloadHandlers(std::function<void(DownloadItem &item)> before,
                             std::function<void(DownloadItem &item)> updated);

    BrowserRuntime &runtime() const { return m_runtime; }

signals:
    // A load of the main frame has finished, successfully or not. httpStatusCode: the status of
    // an HTTP response, 0 when there was none.
    void loadEnd(int httpStatusCode);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onDownloadRequested(QWebEngineDownloadRequest *request);

    BrowserRuntime &m_runtime;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_lastStatusCode = 0;
    std::function<bool(const QString &)> m_popupHandler;
    std::function<void(DownloadItem &)> m_beforeDownload;
    std::function<void(DownloadItem &)> m_downloadUpdated;
};

}  // namespace zvn::browser
