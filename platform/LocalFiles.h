// Local files as a page or a picture loader names them: drive letters, and opening a file for one
// read with the system's reason when it cannot be opened. Opening never blocks, whatever the
// path names (a FIFO or a device is reported, not read).
#pragma once

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The folder that a drive letter names, with a trailing "/"; empty when the letter names no
// drive on this machine. Here "c" (in either case) names the file system root.
QString driveRoot(QChar letter);

struct OpenedEntry {
    enum class Kind {
        Missing,  // nothing there, or a path through something that is not a folder
        Denied,   // there, but not readable by this user
        Folder,
        File,     // a regular file
        Other,    // a FIFO, a device or a socket
    };
    Kind kind = Kind::Missing;
    // Open for reading (blocking reads, as usual for a file) when kind is File, else null.
    std::unique_ptr<QFile> file;
    // The system's reason when the entry could not be opened.
    QString reason;
};

// Opens the entry at path (resolved without regard to case, as Files.h does) to look at it and,
// when it is a regular file, to read it.
OpenedEntry openEntry(const QString &path);

// The bytes of a regular file; nullopt with the system's reason (such as "No such file or
// directory" or "Is a directory") when it cannot be opened or read.
std::optional<QByteArray> readRegularFile(const QString &path, QString &reason);

}  // namespace platform
