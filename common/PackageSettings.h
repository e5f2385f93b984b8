// The installation package's settings file "Resource/Install.qvr", read by the installer (the
// package's copy) and the uninstaller (the installed copy); neither ever writes it. Every value
// is read afresh from the file when it is asked for, so a reader kept for the whole run and a
// short-lived second one on the same file see the same values.
//
// Also here: the colour text of the link labels, the delimited copy and shortcut entries, the
// client version and the window captions built from these values.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zvn {

// ---- colour text --------------------------------------------------------------------------------

// Hexadecimal digits from the first character on; the first other character ends the number.
// Kept in 16 bits, like the field it fills; an empty text gives 0.
qint16 HexToInt(const QString &text);
// The two digits of channel "R" (characters 1-2), "G" (3-4) or "B" (5-6), either case, converted
// by HexToInt; any other letter gives 0.
qint16 GetRGBValue(const QString &colourText, QChar channel);
// The colour of a colour text: the low byte of each channel.
struct RgbColour {
    int red = 0;
    int green = 0;
    int blue = 0;
};
RgbColour colourOfText(const QString &colourText);
// The same as the one number red + green * 256 + blue * 65536.
int colourValueOfText(const QString &colourText);

// ---- entries --------------------------------------------------------------------------------------

// A copy entry (ins1): the source folder relative to the package folder and the target tail
// appended to the installation folder. Both with "/" separators.
struct CopyEntry {
    QString source;
    QString target;
};
// nullopt when the entry has fewer than two fields.
std::optional<CopyEntry> parseCopyEntry(const QString &entry);

// A shortcut entry: the target program and the icon (path tails appended to the installation
// folder, "/" separators) and the shortcut name (also its description). Missing fields are
// empty.
struct ShortcutEntry {
    QString target;
    QString name;
    QString icon;
};
ShortcutEntry parseShortcutEntry(const QString &entry);

// ---- the settings file -------------------------------------------------------------------------

class PackageSettings {
public:
    // The reader of baseFolder + "Resource/Install.qvr".
    static PackageSettings under(const QString &baseFolder);
    explicit PackageSettings(const QString &path) : m_path(path) {}

    QString path() const { return m_path; }

    QString title() const;            // [installtitle] title
    QString installDir() const;       // [install] installDir
    QString runName() const;          // [install] runName
    QString ins1() const;             // [install] ins1, the copy entry as written
    int backgroundIndex() const;      // [Background] index, default 2
    int bannerCnt() const;            // [Background] cnt, default 3
    int isSwitch() const;             // [Background] IsSwitch, default 1
    int switchTickCount() const;      // [Background] SwitchTickCount, default 800
    QString lblColor() const;         // [Font] lblColor, default "10bbbb"
    QString regPath() const;          // [reg] regPath
    QString regKey() const;           // [reg] regkey
    QString regKeyVal() const;        // [reg] regkeyval
    QString startExe() const;         // [start] StartExe, "/" separators
    QString startTxt() const;         // [start] StartTxt, "/" separators

    // The numbered lists. The count is read at each call; an entry that reads as empty is
    // skipped and the list goes on with the next number.
    QStringList deskShortcuts() const;  // [Deskshortcut] Deskshortcnt, Deskshortcut1...
    QStringList quickStarts() const;    // [QuickStart] Quickcnt, QuickStart1...
    QStringList delDirs() const;        // [DelDir] DelDirCnt, DelDir1..., "/" separators

private:
    QString text(const char *section, const char *key, const QString &defaultValue = QString()) const;
    int integer(const char *section, const char *key, int defaultValue) const;
    QStringList numbered(const char *section, const char *countKey, const char *baseWord) const;

    QString m_path;
};

// [version] version of a client settings file ("data/System.ini"); empty when missing.
QString readClientVersion(const QString &systemIniPath);

// A wizard's window caption: title + "(V" + version + ")  " + suffix, outer blanks removed.
QString wizardCaption(const QString &title, const QString &version, const QString &suffix);
inline QString installerCaption(const QString &title, const QString &version)
{
    return wizardCaption(title, version, QStringLiteral("安装向导"));
}
inline QString uninstallerCaption(const QString &title, const QString &version)
{
    return wizardCaption(title, version, QStringLiteral("卸载向导"));
}

}  // namespace zvn
