/*
 * Builds the developer-tools window: a top-level widget filled, with no margins, by one browser
 * view that the main window's browser shows its tools in.
 */
#include "portal/ui/TfrmDevTools.h"

#include "portal/browser/BrowserView.h"

#include <QVBoxLayout>

namespace zvn::portal {

TfrmDevTools::TfrmDevTools(browser::BrowserRuntime &runtime, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDevTools"));
    setWindowTitle(QStringLiteral("开发者调试工具"));
    resize(833, 436);
    ChromiumDevTools = new browser::BrowserView(runtime, this);
    ChromiumDevTools->setObjectName(QStringLiteral("ChromiumDevTools"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChromiumDevTools);
}

TfrmDevTools::~TfrmDevTools()
{
    // Deleting the view here removes it before QWidget's own destructor deletes the remaining
    // children.
    delete ChromiumDevTools;
    ChromiumDevTools = nullptr;
}

}  // namespace zvn::portal
