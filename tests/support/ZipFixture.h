// Archives for tests: written with libzip (plain, AES or traditional encryption) or with the
// Info-ZIP "zip" program, as patch makers do.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvntest {

struct ZipItem {
    QString name;     // stored exactly as given ("\" and ".." included)
    QByteArray data;  // file content; ignored for folders
    bool folder = false;
};

enum class ZipCrypt { None, Aes256, TradPkware };

// Writes the archive with libzip. Stored (not deflated) when store is true, so tests can find
// and damage an entry's bytes. Returns an empty text on success, else libzip's message.
QString writeZip(const QString &archivePath, const QList<ZipItem> &items, ZipCrypt crypt,
                 const QByteArray &password, bool store = false);

// Runs "zip -q -r -P <password> <archive> <paths...>" in workDir. Returns an empty text on
// success, else the program's output.
QString runInfoZip(const QString &workDir, const QString &archivePath, const QByteArray &password,
                   const QStringList &paths);

// Writes a file, creating its folders. False on failure.
bool writeTestFile(const QString &path, const QByteArray &data);
// Writes a file under folder whose relative path is given as the bytes the file system keeps
// ("/"-separated), creating its folders: names in another code page than UTF-8, as a folder
// copied from a Chinese Windows system holds them. False on failure.
bool writeTestFileNamedInBytes(const QString &folder, const QByteArray &relative, const QByteArray &data);
// The file's bytes, or a null array when it cannot be read.
QByteArray readTestFile(const QString &path);
// Every file and folder below root, relative, "/"-separated, folders with a trailing "/",
// sorted.
QStringList listTree(const QString &root);

}  // namespace zvntest
