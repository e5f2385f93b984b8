// The service's patch list: one character, a JSON object, one character. A reply that cannot
// be read raises zvn::Error and leaves both records as they were.
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "updater/core/PatchInfo.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zvn::upd::TPatchInfo;
    TPatchInfo latest;
    latest.khdsjb_fbsj = QStringLiteral("201301010000");
    TPatchInfo main;
    main.downuri = QStringLiteral("untouched");
    try {
        zvn::upd::fReadPatchList(QString::fromUtf8(zvnfuzz::bytesOf(data, size)), latest, main);
    } catch (const zvn::Error &) {
        if (latest.khdsjb_fbsj != QLatin1String("201301010000") || main.downuri != QLatin1String("untouched"))
            zvnfuzz::fail("a refused patch list changed the records");
    }
    return 0;
}
