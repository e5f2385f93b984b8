// The settings store on Linux: an INI file in the machine's XDG configuration folder, or in the
// user's.
#include "platform/SettingsStore.h"

#include "platform/KnownFolders.h"

#include <QSettings>
#include <QStringList>

namespace platform {

namespace {

// A path relative to the settings folder; it begins with '/' so it can be appended directly.
const QString kStoreName = QStringLiteral("/Zorvan/ZorvanClient.conf");

// The key path as a group: "\" and "/" both separate; empty components vanish. Empty when
// nothing is left.
QString groupOf(const QString &keyPath)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Both separators become '/' and empty parts vanish, so "\A//B\" becomes "A/B".
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

bool usableName(const QString &name)
{
    // A name holding a separator would nest below the group instead of being a key in it.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("无法写入");
    case QSettings::FormatError:
        return QStringLiteral("格式错误");
    case QSettings::NoError:
        break;
    }
    return QString();
}

}  // namespace

QString settingsStoreFile(bool machineWide)
{
    // The machine-wide file lives under the first absolute XDG_CONFIG_DIRS entry (or /etc/xdg);
    // the user's lives under the config home.
    return knownFolder(machineWide ? KnownFolder::SystemSettings : KnownFolder::UserSettings) + kStoreName;
}

bool writeSettingsValue(const QString &keyPath, const QString &name, const QString &value, QString *error)
{
    const QString group = groupOf(keyPath);
    if (group.isEmpty() || !usableName(name)) {
        if (error)
            *error = QStringLiteral("注册表路径或键名无效");
        return false;
    }
    QString lastError;
    // The machine-wide store is tried first and the user's second; the first successful write
    // wins. When both fail, the error holds the later attempt's message.
    for (const bool machineWide : {true, false}) {
        const QString file = settingsStoreFile(machineWide);
        QSettings settings(file, QSettings::IniFormat);
        if (!settings.isWritable()) {
            lastError = file + QStringLiteral(" 无法写入");
            continue;
        }
        settings.setValue(group + QLatin1Char('/') + name, value);
        // sync forces the write to disk, so the status check below reflects this attempt.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            lastError = file + QLatin1Char(' ') + statusText(settings.status());
            continue;
        }
        return true;
    }
    if (error)
        *error = lastError;
    return false;
}

std::optional<QString> readSettingsValue(const QString &keyPath, const QString &name)
{
    const QString group = groupOf(keyPath);
    if (group.isEmpty() || !usableName(name))
        return std::nullopt;
    // Reads use the same order, so a machine-wide value hides a user value under the same key.
    for (const bool machineWide : {true, false}) {
        QSettings settings(settingsStoreFile(machineWide), QSettings::IniFormat);
        const QVariant value = settings.value(group + QLatin1Char('/') + name);
        if (value.isValid())
            return value.toString();
    }
    return std::nullopt;
}

}  // namespace platform
