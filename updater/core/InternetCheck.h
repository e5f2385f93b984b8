// The three-stage network check: the internet at all (probe site), the download server, and
// the update service.
#pragma once

#include <QString>

namespace zvn::upd {

class TInternetCheck {
public:
    TInternetCheck();

    // Stage 0: can the probe site be reached? Also stored in FStatusList[0].
    bool InternetQuery();
    // Stage 1: can aUrl be reached? Also stored in FStatusList[1].
    bool InternetWebSite(const QString &aUrl);
    // Stage 2: does the update service answer getSystemTime with a non-empty text?
    bool InternetWebService();
    // Runs the three stages in order, always all three, and and-s their results into
    // FConnInternet.
    void CheckAllType(const QString &aUrl);

    bool FStatusList[3];
    bool FConnInternet;
};

// The program's one instance.
TInternetCheck &gInternetCheck();

}  // namespace zvn::upd
