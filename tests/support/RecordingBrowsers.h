// The two browsers of the portal's links, as a list of what was loaded where ("main <url>",
// "logon <url>"), for the tests of the portal's flows.
#pragma once

#include "portal/core/Links.h"

#include <QStringList>

namespace zvntest {

class RecordingBrowsers : public zvn::portal::LinkBrowsers {
public:
    void load(zvn::portal::LinkBrowser browser, const QString &url) override
    {
        events.append((browser == zvn::portal::LinkBrowser::Main ? QStringLiteral("main ")
                                                                  : QStringLiteral("logon "))
                      + url);
    }
    // Loads and anything else a test records, in order.
    QStringList events;
};

}  // namespace zvntest
