// The four-part file version carried inside an executable, found without loading the file:
// a PE file's fixed version record (VS_FIXEDFILEINFO of its RT_VERSION resource) or the note
// that the suite stamps into its own ELF programs (owner "ZVN", type 1, four 32-bit numbers).
//
// fileVersion() formats what readExecutableVersion() finds; the version stamping tool rewrites
// the record in place at the offsets reported here.
#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace platform {

// Four-part file version ("%d.%d.%d.%d") of an executable: a PE file's fixed version record,
// or the version note of the suite's own ELF programs. Empty when the file is missing or has
// no version record.
QString fileVersion(const QString &path);

}  // namespace platform

namespace platform::exe {

// Owner name and note type of the version note.
inline constexpr char kVersionNoteOwner[] = "ZVN";
inline constexpr quint32 kVersionNoteType = 1;

enum class VersionFormat {
    Pe,   // dwFileVersionMS (major << 16 | minor) and dwFileVersionLS (release << 16 | build)
    Elf,  // four 32-bit numbers in the file's byte order
};

struct VersionRecord {
    std::array<quint32, 4> parts{};  // major, minor, release, build
    VersionFormat format = VersionFormat::Elf;
    qint64 offset = 0;               // file offset of the numbers (PE: dwFileVersionMS)
    bool bigEndian = false;
};

// Reads the version record of an open, seekable file. nullopt when the file is neither a PE
// nor an ELF file, is damaged, or carries no version record.
std::optional<VersionRecord> readExecutableVersion(QIODevice &file);

// Rewrites the numbers of a record found by readExecutableVersion in a file opened for
// reading and writing. PE numbers are limited to 16 bits each. False on a write error or
// when a number does not fit.
bool writeExecutableVersion(QIODevice &file, const VersionRecord &record,
                            const std::array<quint32, 4> &parts);

// "%d.%d.%d.%d".
QString formatVersion(const std::array<quint32, 4> &parts);

}  // namespace platform::exe
