// The logon result: the service's result page carries a Base64-encoded JSON message in a hidden
// div; the portal strips the page's tags, decodes the rest and judges its "flag".
#pragma once

#include <QString>
#include <QStringList>

namespace zvn::portal {

// The texts removed from the page source, one after the other, matching case exactly.
const QStringList &logonPageTags();

// The logon message held by a result page's source: every occurrence of each tag of
// logonPageTags() removed (nothing else: other tags, attributes and line breaks stay), the rest
// turned into bytes in the ANSI code page and decoded as Base64, skipping every character
// outside the Base64 alphabet and "=", and the bytes read back in the ANSI code page.
QString decodeLogonMessage(const QString &source);

// True when the message, with its first and last character dropped, is a JSON object whose
// member "flag" is the string "success" exactly. Anything else (another flag, no flag, a flag
// that is no string, no JSON object at all) is a failed logon.
bool isLogonSuccess(const QString &LogonMsg);

}  // namespace zvn::portal
