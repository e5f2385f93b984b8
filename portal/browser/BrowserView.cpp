/*
 * Wraps a web view around a page of the runtime's shared profile and turns the engine's signals
 * into the portal's calls and events. Load status is tracked from loadingChanged into
 * m_lastStatusCode, and loadEnd reads it through a queued call after loadFinished. New-window
 * requests go to the pop-up handler or open a child view. The profile's download signal reaches
 * every view, so each keeps only its own page's requests and hands them to the download handlers.
 * A shared m_alive flag lets callbacks that outlive the view see that it is gone.
 */
#include "portal/browser/BrowserView.h"

#include "portal/browser/BrowserRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

#include <algorithm>

namespace zvn::browser {

// ---- DownloadItem -----------------------------------------------------------------------------

QString DownloadItem::suggestedName() const
{
    return m_request->suggestedFileName();
}

// QFileInfo::absolutePath resolves a relative path against the current directory; accept starts
// the download into that folder and name.
void DownloadItem::Cont(const QString &downloadPath)
{
    const QFileInfo target(downloadPath);
    m_request->setDownloadDirectory(target.absolutePath());
    m_request->setDownloadFileName(target.fileName());
    m_request->accept();
}

bool DownloadItem::IsInProgress() const
{
    return m_request->state() == QWebEngineDownloadRequest::DownloadInProgress;
}

bool DownloadItem::isComplete() const
{
    return m_request->state() == QWebEngineDownloadRequest::DownloadCompleted;
}

int DownloadItem::GetPercentComplete() const
{
    return percentOf(m_request->receivedBytes(), m_request->totalBytes());
}

QString DownloadItem::fullPath() const
{
    return QDir(m_request->downloadDirectory()).filePath(m_request->downloadFileName());
}

// E.g. received 512 of 2048 gives 25; integer division gives 99 for 2047 of 2048; received at or
// past total clamps to 100.
int DownloadItem::percentOf(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    if (received >= total)
        return 100;
    return static_cast<int>(received * 100 / total);
}

// ---- BrowserView ------------------------------------------------------------------------------

BrowserView::BrowserView(BrowserRuntime &runtime, QWidget *parent) : QWebEngineView(parent), m_runtime(runtime)
{
    // The page is a child of the view and is deleted explicitly in the destructor.
    auto *webPage = new QWebEnginePage(runtime.profile(), this);
    setPage(webPage);
    connect(webPage, &QWebEnginePage::loadingChanged, this, &BrowserView::onLoadingChanged);
    // The engine tells how a load ended right after it reports the end: the load end goes out once
    // both are known, for every finished load.
    connect(webPage, &QWebEnginePage::loadFinished, this, [this](bool) {
        // The queued call reads m_lastStatusCode when it runs, after the following loadingChanged
        // has set it, not when loadFinished fired.
        QMetaObject::invokeMethod(this, [this] { emit loadEnd(m_lastStatusCode); }, Qt::QueuedConnection);
    });
    connect(webPage, &QWebEnginePage::newWindowRequested, this, &BrowserView::onNewWindowRequested);
    // Every view hears every download of the shared profile; onDownloadRequested keeps only this
    // page's.
    connect(&runtime, &BrowserRuntime::downloadRequested, this, &BrowserView::onDownloadRequested);
}

BrowserView::~BrowserView()
{
    // Source requests still pending are answered while the page goes; nobody must hear them.
    *m_alive = false;
    // Handlers are cleared before the page goes, so signals sent while it is torn down call
    // nothing.
    m_popupHandler = nullptr;
    m_beforeDownload = nullptr;
    m_downloadUpdated = nullptr;
    delete page();
}

void BrowserView::Load(const QString &url)
{
    if (url.isEmpty())
        return;
    // fromUserInput turns "example.com" into an http address and an absolute path into a file
    // address.
    load(QUrl::fromUserInput(url));
}

QString BrowserView::GetUrl() const
{
    const QUrl current = page()->url();
    return current.isEmpty() ? QStringLiteral("about:blank") : current.toString(QUrl::FullyEncoded);
}

void BrowserView::GetSource(std::function<void(const QString &source)> visitor)
{
    // The lambda holds its own copy of the shared flag, so it can check it after the view is
    // deleted.
    page()->toHtml([alive = m_alive, visitor = std::move(visitor)](const QString &source) {
        if (*alive && visitor)
            visitor(source);
    });
}

void BrowserView::LoadString(const QString &text, const QString &url)
{
    setHtml(text, QUrl(url));
}

void BrowserView::ShowDevTools(QWebEngineView *devTools)
{
    page()->setDevToolsPage(devTools->page());
}

void BrowserView::setPopupHandler(std::function<bool(const QString &targetUrl)> handler)
{
    m_popupHandler = std::move(handler);
}

void BrowserView::setDownloadHandlers(std::function<void(DownloadItem &item)> before,
                                      std::function<void(DownloadItem &item)> updated)
{
    m_beforeDownload = std::move(before);
    m_downloadUpdated = std::move(updated);
}

void BrowserView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const QString scheme = info.url().scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // E.g. an https 404 gives 404 from the HTTP domain; a plain https success gives 200; a file or
    // local page gives 0; a refused http connection gives 0. Starts and stops reset it to 0.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_lastStatusCode = 0;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Only an HTTP response has a status; other failures (a refused connection) have none.
        m_lastStatusCode = web && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                               ? info.errorCode()
                               : (web && info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? 200 : 0);
        break;
    }
}

void BrowserView::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    const QString target = request.requestedUrl().toString(QUrl::FullyEncoded);
    // A handler returning true ends the request here; no window opens.
    if (m_popupHandler && m_popupHandler(target))
        return;
    // A window of its own, owned by this browser and gone with it.
    auto *popup = new BrowserView(m_runtime, this);
    popup->setWindowFlag(Qt::Window);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const QRect wanted = request.requestedGeometry();
    popup->resize(wanted.width() > 0 && wanted.height() > 0 ? wanted.size() : QSize(800, 600));
    request.openIn(popup->page());
    popup->show();
}

void BrowserView::onDownloadRequested(QWebEngineDownloadRequest *request)
{
    // A request another slot already accepted or cancelled is no longer in the Requested state and
    // is left alone.
    if (request->page() != page() || request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    if (!m_beforeDownload) {
        request->cancel();
        return;
    }
    // The item wraps the request without owning it and is valid only during the handler call.
    DownloadItem item(request);
    const std::shared_ptr<bool> alive = m_alive;
    // The handler may ask the user in a dialog of its own, while events go on.
    m_beforeDownload(item);
    // Uses the local copy of the flag, since the view may be gone by now. A handler that never
    // called Cont leaves the state at Requested, which cancels.
    if (!*alive || request->state() == QWebEngineDownloadRequest::DownloadRequested) {
        request->cancel();
        return;
    }
    // The connections use this view as context, so they drop when it is deleted; the direct report
    // call gives the handler the starting state.
    const auto report = [this, request] {
        if (!m_downloadUpdated)
            return;
        DownloadItem updated(request);
        m_downloadUpdated(updated);
    };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, report);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, report);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, report);
    report();
}

}  // namespace zvn::browser
