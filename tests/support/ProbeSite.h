// The probe site of the network check in tests. The test build is configured with
// -DZVN_PROBE_URL=http://127.0.0.1:<port>/ (47981 unless scripts/common.sh is told otherwise); a
// ProbeSite listens on that port so that the local network stage passes. With any other probe address the tests that need it skip, so that no
// test reaches beyond 127.0.0.1.
#pragma once

#include <QString>
#include <QTcpServer>

namespace zvntest {

class ProbeSite {
public:
    // True when the build's probe address is http://127.0.0.1:<port>/ (or localhost).
    static bool isLoopback();
    static quint16 port();
    // Why the probe cannot be used in tests (empty when it can).
    static QString unusableReason();

    // Makes the probe reachable: listens on its port, or finds a listener already there (another
    // test process holding it). False when neither works within a few seconds.
    bool ensureUp();
    // Makes sure nothing listens on the probe port now; false when another process holds it.
    bool ensureDown();

private:
    QTcpServer m_server;
};

}  // namespace zvntest
