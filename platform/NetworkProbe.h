// Reachability of a network address.
#pragma once

#include <QString>

namespace platform {

// The time the system itself gives a connection attempt (about 21 s).
inline constexpr int kConnectionCheckTimeoutMs = 21000;

// Can a TCP connection to the URL's host and port (80 for http without one, 443 for https) be
// opened within timeoutMs?
bool checkConnection(const QString &url, int timeoutMs = kConnectionCheckTimeoutMs);

}  // namespace platform
