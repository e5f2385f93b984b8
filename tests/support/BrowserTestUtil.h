// Helpers of the browser tests (the embedded browser in the test's own process): a browser
// runtime that keeps nothing on disk, waiting for load ends, running script in a page and
// acting on a page with real input once it has painted.
#pragma once

#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"

#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <memory>

namespace zvntest {

// The value of script in page (an invalid value after ms without an answer).
inline QVariant evalJs(QWebEnginePage *page, const QString &script, int ms = 10000)
{
    // The answer may come after this function has returned (or never): the state it writes
    // must outlive the call.
    struct State {
        QVariant value;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    page->runJavaScript(script, [state, guard = QPointer<QEventLoop>(&loop)](const QVariant &value) {
        state->value = value;
        state->done = true;
        if (guard)
            guard->quit();
    });
    if (!state->done)
        loop.exec();
    return state->value;
}

// Waits until the page has painted twice, so that input reaches it.
inline bool waitForFrames(QWebEnginePage *page)
{
    evalJs(page, QStringLiteral("window.__frames = 0; requestAnimationFrame(() => requestAnimationFrame(() => "
                                "window.__frames = 1)); 0"));
    return QTest::qWaitFor([page] { return evalJs(page, QStringLiteral("window.__frames")).toInt() == 1; }, 5000);
}

// Loads url into view and waits for its load end; the status code of the end, or -1 when none
// came.
inline int loadAndWait(zvn::browser::BrowserView &view, const QString &url, int ms = 15000)
{
    QSignalSpy ends(&view, &zvn::browser::BrowserView::loadEnd);
    view.Load(url);
    if (!ends.wait(ms))
        return -1;
    return ends.last().first().toInt();
}

// Visible top-level windows, the given ones left out.
inline int visibleWindows()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            ++count;
    }
    return count;
}

}  // namespace zvntest
