/*
 * Wraps the platform layer's file, volume, settings-store and launcher calls in the installer's
 * own names and text formats. Space figures travel as locale-formatted gigabyte text:
 * gigabytesText writes them with spaceTextLocale, and readGigabytesText and freeMegabytesOf parse
 * them back with the same locale, so both sides must agree. Failures in writing settings or
 * launchers surface as zvn::Error carrying the platform's reason.
 */
#include "setup/core/InstallHelpers.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "platform/Files.h"
#include "platform/Launchers.h"
#include "platform/SettingsStore.h"
#include "platform/KnownFolders.h"
#include "platform/Volumes.h"

#include <cfenv>
#include <cmath>

namespace zvn::setup {

namespace {

// Every "//" becomes "/" ("\" already turned into "/").
QString collapseSeparators(const QString &path)
{
    QString result = platform::toInternalPath(path);
    // A single replace pass turns "///" into "//", so it repeats until no pair remains: "a////b"
    // becomes "a//b", then "a/b".
    while (result.contains(QStringLiteral("//")))
        result.replace(QStringLiteral("//"), QStringLiteral("/"));
    return result;
}

// Rounds to the nearest integer, ties to the even one.
double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, so the mode is set to nearest-even for this
    // call and the caller's mode is restored afterwards: 2.5 gives 2, 3.5 gives 4.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double result = std::nearbyint(value);
    std::fesetround(previous);
    return result;
}

}  // namespace

quint32 FolderSize(const QString &folder, qint64 &dirBytes)
{
    dirBytes += platform::sizeOfFilesIn(folder);
    // The running total stays whole in dirBytes across calls; only the returned value is cut to 32
    // bits.
    return static_cast<quint32>(dirBytes);
}

QLocale spaceTextLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString gigabytesText(qint64 bytes, const QLocale &locale)
{
    const double gigabytes = double(bytes) / 1024.0 / 1024.0 / 1024.0;
    // Example: 32,480,690,176 bytes are exactly 30.25 gigabytes, 3025 hundredths after rounding,
    // and the shortest form writes "30.25".
    const double hundredths = roundHalfEven(gigabytes * 100.0) / 100.0;
    return locale.toString(hundredths, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> readGigabytesText(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

qint32 freeMegabytesOf(const QString &totalF, const QLocale &locale)
{
    const std::optional<double> gigabytes = readGigabytesText(totalF, locale);
    if (!gigabytes || !std::isfinite(*gigabytes))
        return 0;
    // Example: "30.25" gives 30976 megabytes; values beyond about ±9.2e18 return 0 before the
    // qint64 conversion, which they would overflow.
    const double megabytes = roundHalfEven(*gigabytes * 1024.0);
    if (megabytes >= 9.2e18 || megabytes <= -9.2e18)
        return 0;
    return static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(megabytes) & 0xFFFFFFFF));
}

SpaceTexts GetHardDiskPartitionInfo(const QString &path)
{
    const std::optional<platform::VolumeInfo> volume = platform::volumeOf(path);
    const qint64 free = volume ? volume->freeBytes : 0;
    const qint64 total = volume ? volume->totalBytes : 0;
    return SpaceTexts{gigabytesText(free), gigabytesText(total)};
}

bool CopyOneFile(const QString &source, const QString &target)
{
    return platform::copyEntry(collapseSeparators(source), collapseSeparators(target));
}

bool SetFileNormal(const QString &folder)
{
    return platform::makeWritable(folder, true);
}

void WriteRegistryValue(const QString &apath, const QString &akey, const QString &akeyval)
{
    // Only the key path is trimmed before the emptiness test, so a value name made of spaces is
    // still written.
    if (apath.trimmed().isEmpty() || akey.isEmpty())
        return;
    QString reason;
    if (!platform::writeSettingsValue(apath, akey, akeyval, &reason))
        throw zvn::Error(QStringLiteral("写入注册表失败（") + apath + QLatin1Char('\\') + akey +
                         QStringLiteral("）：") + reason);
}

void pCreateShortcut(const QString &afilename, const QString &aDisc, const QString &alinkname, bool ifDesktop,
                     const QString &icoFilename)
{
    platform::Launcher launcher;
    launcher.name = alinkname;
    launcher.comment = aDisc;
    launcher.target = platform::toInternalPath(afilename);
    launcher.workingFolder = folderPart(launcher.target);
    const QString icon = platform::toInternalPath(icoFilename);
    // An entry without an icon field names the installation folder itself: no icon then.
    if (!icon.isEmpty() && !icon.endsWith(QLatin1Char('/')) && platform::entryKind(icon) != platform::EntryKind::Folder)
        launcher.icon = icon;
    // The launcher goes into the desktop folder or the applications-menu folder, and writeLauncher
    // also receives ifDesktop.
    const QString folder = platform::knownFolder(ifDesktop ? platform::KnownFolder::Desktop
                                                             : platform::KnownFolder::Applications);
    QString reason;
    if (!platform::writeLauncher(folder, launcher, ifDesktop, &reason))
        throw zvn::Error(QStringLiteral("创建快捷方式失败（") + alinkname + QStringLiteral("）：") + reason);
}

}  // namespace zvn::setup
