// Launchers: the freedesktop ".desktop" files that stand for program shortcuts on the desktop and
// in the application menu.
#pragma once

#include <QString>

#include <optional>

namespace platform {

struct Launcher {
    QString name;           // the shown name, and the file name without ".desktop"
    QString comment;        // the description
    QString target;         // the program (or document) started
    QString workingFolder;  // the folder it starts in
    QString icon;           // an icon file; empty for none
};

// A launcher name is a file name: empty, ".", "..", or holding "/", "\" or a control character is
// refused (a name from a package must never reach another folder).
bool isUsableLauncherName(const QString &name);

// One argument of an Exec line, quoted by the Desktop Entry rules: in double quotes, with '"',
// '`', '$' and '\' escaped by '\', and '%' doubled.
QString quoteExecArgument(const QString &argument);
// The content of the launcher file (a Desktop Entry of type Application), UTF-8 when written.
QString launcherText(const Launcher &launcher);

// Writes folder + "/" + name + ".desktop" (replacing a file of that name; the folder is created
// when missing). A desktop launcher is marked executable, and trusted where the desktop keeps
// such a mark, so that it starts without a question. False, with the reason in error, when the
// name is unusable or the file cannot be written.
bool writeLauncher(const QString &folder, const Launcher &launcher, bool onDesktop, QString *error = nullptr);

// The path a launcher of that name has in folder.
QString launcherPath(const QString &folder, const QString &name);

// The program a launcher's text starts: the first argument of the Exec key of its
// [Desktop Entry] group, unquoted and unescaped by the Desktop Entry rules. nullopt when the text
// has no such key or its first argument is empty or badly quoted.
std::optional<QString> launcherProgramOfText(const QString &text);
// The same for a launcher file (read as UTF-8); nullopt also when it cannot be read.
std::optional<QString> launcherProgram(const QString &path);

}  // namespace platform
