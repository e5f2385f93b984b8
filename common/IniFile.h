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
// the section at the end of the file; creates a missing file (ANSI code page, UTF-8); keeps
// every other line and the file's encoding (a file from a Chinese Windows system stays in
// GB18030); lines end with CR LF.
//
// Every call opens and closes the file: nothing is cached.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvn::ini {

// A file read once for many look-ups (an instruction file with thousands of entries). The
// values follow the same rules as readString and readInteger; later changes to the file are
// not seen.
class IniDocument {
public:
    // An empty document when the file is missing or unreadable.
    static IniDocument load(const QString &path);

    QString readString(const QString &section, const QString &key, const QString &defaultValue,
                       int bufferChars = 0) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

private:
    // First section of each name (case-folded) -> its first value of each key (case-folded).
    // A key line without "=" has no value: it hides later lines of that key but reads as the
    // default.
    QHash<QString, QHash<QString, std::optional<QString>>> m_sections;
};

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

}  // namespace zvn::ini
