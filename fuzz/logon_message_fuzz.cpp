// The portal's reading of a logon result page: the tags removed, the rest decoded as Base64 in
// the ANSI code page, and the message judged.
#include "fuzz/FuzzSupport.h"
#include "portal/core/LogonMessage.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(zvnfuzz::bytesOf(data, size));
    const QString message = zvn::portal::decodeLogonMessage(source);
    // Four Base64 characters make at most three bytes, and a byte at most one character.
    if (message.size() > source.size() * 3 / 4 + 3)
        zvnfuzz::fail("a message longer than its source could hold", message);
    const bool success = zvn::portal::isLogonSuccess(message);
    if (success && message.size() < QStringLiteral("{\"flag\":\"success\"}").size())
        zvnfuzz::fail("a success from a message too short to hold one", message);
    // The judgement reads the text alone: the same text, the same answer.
    if (zvn::portal::isLogonSuccess(message) != success)
        zvnfuzz::fail("two judgements of one message differ", message);
    return 0;
}
