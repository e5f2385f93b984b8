// The service's web pages as the portal sees them, for tests and the demo: a logon page (a form
// with user name and password), the logon result page that carries the Base64 message in its
// hidden div, a page for every address of the portal's settings, a report to download and a
// link that opens a new window. Everything lives under /portal/.
#pragma once

#include "tools/standin/StandinService.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zvn::standin {

struct PortalAccount {
    QString user;
    QString password;
    // The "flag" of the logon message for this account ("success" for a good logon; other
    // values, such as "Success", to try the portal's judgement).
    QString flag = QStringLiteral("success");
};

struct PortalOptions {
    QList<PortalAccount> accounts;
    // Line breaks between the tags of the result page.
    bool resultLineBreaks = false;
    // The logon page fills in and sends this account by itself (demo without a display).
    std::optional<PortalAccount> autoLogon;
    // The report is sent in pieces over this many milliseconds (0: at once).
    int downloadMs = 0;
};

class PortalPages {
public:
    explicit PortalPages(PortalOptions options);

    // The reply to a request under /portal/; none for any other path. cookie: the request's
    // Cookie header.
    std::optional<StandinReply> handle(const QByteArray &method, const QString &path, const QByteArray &body,
                                       const QByteArray &cookie) const;

    // Parses "NAME:PASSWORD[:FLAG]"; none when it has no name or no password.
    static std::optional<PortalAccount> parseAccount(const QString &text);
    // The result page, exactly as the portal reads it: the Base64 of "[" + json + "]" in the
    // hidden div, nothing else.
    static QByteArray resultPage(const QByteArray &json, bool lineBreaks);
    // The report offered for download.
    static QByteArray report();

private:
    const PortalAccount *account(const QString &user) const;
    StandinReply logonPage() const;
    StandinReply checkLogon(const QByteArray &body) const;
    StandinReply resultFor(const QString &user) const;

    PortalOptions FOptions;
};

}  // namespace zvn::standin
