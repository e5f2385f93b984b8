/*
 * Reads an installation package's settings file and turns its text into colours, copy entries and
 * shortcut entries. Each PackageSettings accessor reads one section and key through the INI
 * functions, so every call reads the file again. Numbered lists are taken from a single load of
 * the file instead. Path values from the file go through platform::toInternalPath before they are
 * returned. readClientVersion and wizardCaption supply the version and caption text shown
 * alongside these settings.
 */
#include "common/PackageSettings.h"

#include "common/IniFile.h"
#include "common/TextUtil.h"
#include "platform/Files.h"

namespace zvn {

// ---- colour text --------------------------------------------------------------------------------

qint16 HexToInt(const QString &text)
{
    // Stops at the first character that is not a hex digit, so "1G" gives 1 and an empty text
    // gives 0. More than four digits wrap within 16 bits, and "FFFF" comes back as -1.
    quint16 value = 0;
    for (const QChar c : text) {
        int digit = -1;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        if (digit < 0)
            break;
        value = static_cast<quint16>(value * 16 + digit);
    }
    return static_cast<qint16>(value);
}

qint16 GetRGBValue(const QString &colourText, QChar channel)
{
    // Lower-case channel letters are raised to upper case by subtracting 32, so 'r' and 'R' select
    // the same channel.
    const char16_t letter = channel.unicode() >= 'a' && channel.unicode() <= 'z' ? channel.unicode() - 32
                                                                                : channel.unicode();
    qsizetype start = -1;
    if (letter == 'R')
        start = 0;
    else if (letter == 'G')
        start = 2;
    else if (letter == 'B')
        start = 4;
    if (start < 0)
        return 0;
    // Two characters from the channel's offset: R at 0, G at 2, B at 4. A short text gives empty
    // pieces, which read as 0.
    return HexToInt(colourText.mid(start, 2));
}

RgbColour colourOfText(const QString &colourText)
{
    const auto low = [&](char channel) { return GetRGBValue(colourText, QLatin1Char(channel)) & 0xFF; };
    return RgbColour{low('R'), low('G'), low('B')};
}

int colourValueOfText(const QString &colourText)
{
    // Red fills the lowest byte: "10bbbb" gives 16 + 187*256 + 187*65536 = 12303120.
    const RgbColour colour = colourOfText(colourText);
    return colour.red + colour.green * 256 + colour.blue * 65536;
}

// ---- entries --------------------------------------------------------------------------------------

std::optional<CopyEntry> parseCopyEntry(const QString &entry)
{
    // Fewer than two fields give no entry; fields after the second are ignored.
    const QStringList fields = fSplitDelimited(entry);
    if (fields.size() < 2)
        return std::nullopt;
    return CopyEntry{platform::toInternalPath(fields.at(0)), platform::toInternalPath(fields.at(1))};
}

ShortcutEntry parseShortcutEntry(const QString &entry)
{
    // Never fails: missing fields come back empty through QStringList::value.
    const QStringList fields = fSplitDelimited(entry);
    ShortcutEntry shortcut;
    shortcut.target = platform::toInternalPath(fields.value(0));
    shortcut.name = fields.value(1);
    shortcut.icon = platform::toInternalPath(fields.value(2));
    return shortcut;
}

// ---- the settings file -------------------------------------------------------------------------

PackageSettings PackageSettings::under(const QString &baseFolder)
{
    // Concatenated directly, so baseFolder must already end in "/".
    return PackageSettings(baseFolder + QStringLiteral("Resource/Install.qvr"));
}

QString PackageSettings::text(const char *section, const char *key, const QString &defaultValue) const
{
    // Each call reads the settings file again.
    return ini::readString(m_path, QLatin1String(section), QLatin1String(key), defaultValue);
}

int PackageSettings::integer(const char *section, const char *key, int defaultValue) const
{
    return ini::readInteger(m_path, QLatin1String(section), QLatin1String(key), defaultValue);
}

QStringList PackageSettings::numbered(const char *section, const char *countKey, const char *baseWord) const
{
    // One reading of the file for the whole list: the count and the entries come from the same
    // state of the file.
    const ini::IniDocument doc = ini::IniDocument::load(m_path);
    const QString sectionName = QLatin1String(section);
    // A missing or unparseable count gives 0 and so an empty list; numbering starts at 1.
    const int count = doc.readInteger(sectionName, QLatin1String(countKey), 0);
    QStringList entries;
    for (int i = 1; i <= count; ++i) {
        const QString entry = doc.readString(sectionName, QLatin1String(baseWord) + QString::number(i), QString());
        // Missing or empty entries are skipped, so with a count of 3 and entry 2 absent the list
        // holds two entries.
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

// Missing keys give empty text, or the default passed in each accessor below.
QString PackageSettings::title() const { return text("installtitle", "title"); }
QString PackageSettings::installDir() const { return text("install", "installDir"); }
QString PackageSettings::runName() const { return text("install", "runName"); }
QString PackageSettings::ins1() const { return text("install", "ins1"); }
int PackageSettings::backgroundIndex() const { return integer("Background", "index", 2); }
int PackageSettings::bannerCnt() const { return integer("Background", "cnt", 3); }
int PackageSettings::isSwitch() const { return integer("Background", "IsSwitch", 1); }
int PackageSettings::switchTickCount() const { return integer("Background", "SwitchTickCount", 800); }
QString PackageSettings::lblColor() const { return text("Font", "lblColor", QStringLiteral("10bbbb")); }
QString PackageSettings::regPath() const { return text("reg", "regPath"); }
QString PackageSettings::regKey() const { return text("reg", "regkey"); }
QString PackageSettings::regKeyVal() const { return text("reg", "regkeyval"); }
QString PackageSettings::startExe() const { return platform::toInternalPath(text("start", "StartExe")); }
QString PackageSettings::startTxt() const { return platform::toInternalPath(text("start", "StartTxt")); }

QStringList PackageSettings::deskShortcuts() const
{
    return numbered("Deskshortcut", "Deskshortcnt", "Deskshortcut");
}

QStringList PackageSettings::quickStarts() const
{
    return numbered("QuickStart", "Quickcnt", "QuickStart");
}

QStringList PackageSettings::delDirs() const
{
    QStringList folders = numbered("DelDir", "DelDirCnt", "DelDir");
    // Converted after reading, like the other path fields.
    for (QString &folder : folders)
        folder = platform::toInternalPath(folder);
    return folders;
}

QString readClientVersion(const QString &systemIniPath)
{
    // Empty when the file or the [version] entry is missing.
    return ini::readString(systemIniPath, QStringLiteral("version"), QStringLiteral("version"), QString());
}

QString wizardCaption(const QString &title, const QString &version, const QString &suffix)
{
    // Example: "Game", "1.2" and "Setup" give "Game(V1.2)  Setup". With an empty suffix, trimming
    // removes the two trailing spaces.
    return (title + QStringLiteral("(V") + version + QStringLiteral(")  ") + suffix).trimmed();
}

}  // namespace zvn
