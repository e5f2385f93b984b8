// The INI reader and writer on any file content: every settings, instruction and record file
// of the client goes through them. Beyond not crashing: a value written is the value read back.
#include "common/IniFile.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zvn::ini;
    const QString path = zvnfuzz::scratchFolder() + QStringLiteral("fuzz.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            zvnfuzz::fail("cannot write the input file");
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    // Every section and key the file names.
    const IniDocument document = IniDocument::load(path);
    const QStringList sections = readSections(path);
    for (const QString &section : sections) {
        for (const QString &key : readSectionKeys(path, section)) {
            if (document.readString(section, key, QString(), 8).size() > 7)
                zvnfuzz::fail("a value longer than its buffer", section + QLatin1Char('/') + key);
            document.readInteger(section, key, 0);
        }
    }

    // Writing into the file keeps it readable and gives back what was written.
    const QString section = sections.isEmpty() ? QStringLiteral("copy") : sections.first();
    if (!writeString(path, section, QStringLiteral("cnt"), QStringLiteral("42")))
        return 0;
    if (readInteger(path, section, QStringLiteral("cnt"), -1) != 42)
        zvnfuzz::fail("a written value does not read back", section);
    if (!writeString(path, QStringLiteral("zvn fuzz"), QStringLiteral("k"), QStringLiteral("v w")))
        return 0;
    if (readString(path, QStringLiteral("ZVN FUZZ"), QStringLiteral("K"), QString()) != QLatin1String("v w"))
        zvnfuzz::fail("a value written into a new section does not read back");
    return 0;
}
