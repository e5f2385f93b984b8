// The splitter of copy and move entries and of archive names, and the path rules the parts then
// go through (the trim of a leading separator, the join to a folder, the check that a path stays
// inside its folder).
#include "common/Paths.h"
#include "common/TextUtil.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(zvnfuzz::bytesOf(data, size));
    for (const QChar delimiter : {QLatin1Char('-'), QLatin1Char('.')}) {
        const QStringList parts = zvn::fSplitDelimited(text, delimiter);
        if (parts.size() > text.size() + 1)
            zvnfuzz::fail("more parts than the text could hold");
        for (const QString &part : parts) {
            if (part.size() > text.size())
                zvnfuzz::fail("a part longer than the text");
            const QString trimmed = zvn::fTrimPathHead(part);
            const QString joined = zvn::fJoinPath(QStringLiteral("C:/client/"), trimmed);
            if (!joined.startsWith(QLatin1String("C:/client/")) || joined.contains(QLatin1Char('\\')))
                zvnfuzz::fail("a joined path left its folder's form", joined);
            zvn::relativeInside(trimmed);
        }
    }
    return 0;
}
