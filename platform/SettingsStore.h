// The suite's settings store, where an installation records itself for other programs: one
// machine-wide INI file (KnownFolder::SystemSettings + "/Zorvan/ZorvanClient.conf"), or the
// user's own one (KnownFolder::UserSettings + the same name) when the machine-wide one cannot
// be written, as in an installation by a user without administrator rights. A key path such as
// "SOFTWARE\Zorvan\KW" is a group of that file ("\" and "/" both separate).
#pragma once

#include <QString>

#include <optional>

namespace platform {

// Writes one text value. False, with the reason in error, when the key path or the name is empty
// or unusable, or when neither file can be written (the write is synced and its status checked).
bool writeSettingsValue(const QString &keyPath, const QString &name, const QString &value,
                        QString *error = nullptr);
// Reads a value back: the machine-wide file first, then the user's. nullopt when neither has it.
std::optional<QString> readSettingsValue(const QString &keyPath, const QString &name);
// The two files (machine-wide and user's).
QString settingsStoreFile(bool machineWide);

}  // namespace platform
