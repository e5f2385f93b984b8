// The installer's small helpers: measuring the client tree and a volume's free space, copying
// one file or folder, clearing "read-only", recording a value in the settings store and making a
// launcher. Each reaches the machine through platform/.
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zvn::setup {

// ---- sizes ------------------------------------------------------------------------------------

// Adds the sizes of the files directly in folder (not of its sub-folders) to dirBytes; returns
// the low 32 bits of the new total.
quint32 FolderSize(const QString &folder, qint64 &dirBytes);

// The rule by which space texts are written and read back: the system's decimal separator, no
// group separators.
QLocale spaceTextLocale();
// Bytes as gigabytes with two decimals (rounded to the nearest hundredth, ties to even), in the
// shortest decimal text: 30.25, 30.1, 30, 0.
QString gigabytesText(qint64 bytes, const QLocale &locale = spaceTextLocale());
// A space text read back as a number; nullopt when it is none.
std::optional<double> readGigabytesText(const QString &text, const QLocale &locale = spaceTextLocale());
// The free megabytes of a free-space text: gigabytes x 1024, rounded, the low 32 bits as a signed
// number; 0 when the text is no number.
qint32 freeMegabytesOf(const QString &totalF, const QLocale &locale = spaceTextLocale());

struct SpaceTexts {
    QString TotalF;  // free space in gigabytes
    QString TotalS;  // total size in gigabytes
};
// The free space and size of the volume that holds path; both "0" when it cannot be asked.
SpaceTexts GetHardDiskPartitionInfo(const QString &path);

// ---- files --------------------------------------------------------------------------------------

// Copies a file, link or folder (with its contents) to target, creating missing folders and
// replacing what is there. Doubled separators in either path count as one. True on success.
bool CopyOneFile(const QString &source, const QString &target);

// Clears "read-only" on everything under folder: the owner gets write permission, every other
// permission (execute bits included) stays, links are not followed. Nothing else is run or
// written. False when a permission could not be changed.
bool SetFileNormal(const QString &folder);

// ---- settings store and launchers -----------------------------------------------------------

// Records value name akey = akeyval under the key path apath of the settings store (the
// registry's counterpart). Nothing is written for an empty key path or value name. Raises
// zvn::Error with the reason when the value cannot be written.
void WriteRegistryValue(const QString &apath, const QString &akey, const QString &akeyval);

// Makes the launcher alinkname for the program afilename, described by aDisc, with the icon
// icoFilename and the program's folder as working folder: on the desktop (ifDesktop) or in the
// application menu. Raises zvn::Error with the reason when the name is unusable (it must be a
// plain file name) or the launcher cannot be written.
void pCreateShortcut(const QString &afilename, const QString &aDisc, const QString &alinkname, bool ifDesktop,
                     const QString &icoFilename);

}  // namespace zvn::setup
