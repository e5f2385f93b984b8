// The handler of the scheme "local": local://<drive letter>/<path> answers with that file (its
// type from the MIME database) or with a listing of that folder. Only regular files are served,
// streamed; anything else (a FIFO, a device, a missing path, an unknown drive) is "not found".
// Requests arrive on the window thread, so nothing here may block.
#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace zvn::browser {

class LocalSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit LocalSchemeHandler(QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

}  // namespace zvn::browser
