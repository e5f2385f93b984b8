/*
 * Points the platform's program folder at one temporary folder shared by all fuzz targets and
 * silences the update log; setUp must run before anything else, and fail aborts so the fuzzer
 * records the failing input.
 */
#include "fuzz/FuzzSupport.h"

#include "common/UpdaterConfig.h"
#include "platform/System.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace zvnfuzz {

namespace {

QTemporaryDir &scratch()
{
    // A function-local static, made on the first call and removed with its contents when the
    // process exits.
    static QTemporaryDir dir;
    return dir;
}

class ScratchSystem : public platform::System {
public:
    QString programFolder() override { return scratchFolder(); }
};

}  // namespace

void setUp()
{
    if (!scratch().isValid())
        fail("no scratch folder");
    static ScratchSystem system;
    platform::setSystem(&system);
    zvn::gCfg().debug = -9999;  // the update log's off switch
}

QString scratchFolder()
{
    return scratch().path() + QLatin1Char('/');
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace zvnfuzz
