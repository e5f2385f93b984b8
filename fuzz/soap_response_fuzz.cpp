// The answer of the update service: a SOAP envelope whose body's first element carries the
// result in "return", or a fault. Anything else raises zvn::Error.
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "updater/core/ZorvanClient.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QString result = zvn::upd::TZorvanSoapClient::fReadResponse(zvnfuzz::bytesOf(data, size));
        if (result.size() > static_cast<qsizetype>(size))
            zvnfuzz::fail("a result longer than the answer");
    } catch (const zvn::Error &) {
    }
    return 0;
}
