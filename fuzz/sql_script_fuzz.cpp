// Database upgrade scripts from a patch: decoded by their byte-order mark, split into lines and
// then into the statement blocks the runner executes.
#include "common/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "updater/core/SqlScript.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = zvn::fSplitLines(zvn::decodeTextFile(zvnfuzz::bytesOf(data, size)).text);
    qsizetype previous = -1;
    for (const zvn::upd::ScriptBlock &block : zvn::upd::fSplitScriptBlocks(lines)) {
        if (block.separatorLine <= previous || block.separatorLine >= lines.size())
            zvnfuzz::fail("a block ends at a line out of order");
        previous = block.separatorLine;
        if (!block.text.isEmpty() && !block.text.endsWith(QLatin1String("\r\n")))
            zvnfuzz::fail("a block's last line has no line end");
    }
    return 0;
}
