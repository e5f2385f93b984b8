/*
 * Runs three reachability checks and stores each result in its own slot of FStatusList: 0 for the
 * probe site, 1 for a given URL and 2 for the update service. CheckAllType runs all three and ands
 * them into FConnInternet. FConnInternet starts true and is only ever and-ed, so after one failed
 * run it stays false for the life of the single instance.
 */
#include "updater/core/InternetCheck.h"

#include "platform/NetworkProbe.h"
#include "updater/core/ZorvanClient.h"
#include "zvn_build_settings.h"

namespace zvn::upd {

namespace {

// A connection test of the URL's host and port; any error counts as unreachable.
bool canConnect(const QString &url)
{
    try {
        return platform::checkConnection(url);
    } catch (...) {
        return false;
    }
}

}  // namespace

TInternetCheck::TInternetCheck()
    : FStatusList{false, false, false}, FConnInternet(true)
{
}

bool TInternetCheck::InternetQuery()
{
    FStatusList[0] = canConnect(QString::fromUtf8(zvn::build::kProbeUrl));
    return FStatusList[0];
}

bool TInternetCheck::InternetWebSite(const QString &aUrl)
{
    FStatusList[1] = canConnect(aUrl);
    return FStatusList[1];
}

bool TInternetCheck::InternetWebService()
{
    bool answered = false;
    try {
        const std::shared_ptr<ZorvanClientInterface> service = fBindServiceClient();
        // The service counts as answering only when binding the client and calling getSystemTime
        // both succeed and the text is non-empty; any exception counts as no answer.
        answered = !service->getSystemTime().isEmpty();
    } catch (...) {
        answered = false;
    }
    FStatusList[2] = answered;
    return answered;
}

void TInternetCheck::CheckAllType(const QString &aUrl)
{
    // Every stage runs, whatever the earlier ones gave.
    const bool local = InternetQuery();
    const bool site = InternetWebSite(aUrl);
    const bool service = InternetWebService();
    // A failed stage in an earlier call keeps this false, even if every stage passes now.
    FConnInternet = FConnInternet && local && site && service;
}

TInternetCheck &gInternetCheck()
{
    // Built on the first call and shared by every later caller.
    static TInternetCheck check;
    return check;
}

}  // namespace zvn::upd
