// INI files as the whole suite reads and writes them: every settings, instruction and record
// file goes through these functions, never through QSettings (its format differs).
//
// Reading: section and key names are compared without regard to case; the value is the text
// after the first "=" with surrounding blanks removed, and a value wholly enclosed in one pair
// of matching quotes (' or ") loses them; the first matching section and key win; a missing
// file, section or key gives the caller's default. A file with a UTF-16 or UTF-8 byte-order
// mark is read in that encoding, any other in the ANSI code page.
//
// Writing: replaces the key's value in place, adds the key at the end of its section, or adds
// the section at the end of the file; creates a missing file (ANSI code page); keeps every
// other line and the file's encoding; lines end with CR LF.
//
// Every call opens and closes the file: nothing is cached.
#pragma once

#include <QString>
#include <QStringList>

namespace zvn::ini {

// bufferChars > 0 caps the value to bufferChars - 1 characters, as a fixed read buffer does.
QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &defaultValue, int bufferChars = 0);
// The value as a whole number (optional sign, decimal digits, or hexadecimal written "0x" or
// "$"); anything else, and a missing value, gives the default.
int readInteger(const QString &path, const QString &section, const QString &key, int defaultValue);
// Key names of a section in file order (first section of that name), empty when none.
QStringList readSectionKeys(const QString &path, const QString &section);
// Section names in file order.
QStringList readSections(const QString &path);

// False when the file cannot be read or written.
bool writeString(const QString &path, const QString &section, const QString &key, const QString &value);
bool writeInteger(const QString &path, const QString &section, const QString &key, int value);

// Parsing and rewriting of the file text, separated from the file access for reuse and tests.
QString decodeIniBytes(const QByteArray &bytes);

}  // namespace zvn::ini
