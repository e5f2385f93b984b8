// The developer-tools window: an ordinary resizable window holding the tools of the main browser.
#pragma once

#include <QWidget>

namespace zvn::browser {
class BrowserRuntime;
class BrowserView;
}  // namespace zvn::browser

namespace zvn::portal {

class TfrmDevTools : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDevTools(browser::BrowserRuntime &runtime, QWidget *parent = nullptr);
    ~TfrmDevTools() override;

    browser::BrowserView *ChromiumDevTools = nullptr;
};

}  // namespace zvn::portal
