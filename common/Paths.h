// Path rules shared by the programs. Paths are texts with "/" separators (a path read from a
// data file goes through platform::toInternalPath once, where it is read); folders are written
// with a trailing "/" where they are meant to be extended by concatenation.
#pragma once

#include <QString>

#include <optional>

namespace zvn {

// The part after the last separator ("/" or "\"): the whole text when there is none.
QString fileNamePart(const QString &path);
// The part up to and including the last separator; empty when there is none.
QString folderPart(const QString &path);

// The path without one leading "\" or "/".
QString fTrimPathHead(const QString &path);
// folder + relative, with every "\" turned into "/", exactly one "/" between the two, and one
// leading separator of relative dropped.
QString fJoinPath(const QString &folder, const QString &relative);

// Creates the folder with all missing parents unless it exists. True when it exists afterwards.
bool forceFolder(const QString &folder);
// Creates the folder of a file, with all missing parents, unless it exists.
void pForceFileDir(const QString &filePath);
// Removes every file and sub-folder and then the folder itself. A link is removed as a link and
// never followed. True when the folder no longer exists.
bool fDeleteDirectory(const QString &folder);

// A path meant relative to a folder, checked and normalised: "\" and "/" both separate,
// empty and "." components vanish, ".." goes back one component. nullopt when the path would
// leave the folder or name the folder itself: empty, rooted ("/x", "\x", "//server/x"),
// drive-qualified ("C:x", "C:\x"), holding a NUL, or climbing above the folder with "..".
// Both the archive extraction and the patch instructions go through this one check.
std::optional<QString> relativeInside(const QString &relative);

}  // namespace zvn
