/*
 * Reads an INI file by decoding its bytes and splitting them into lines, then finds sections and
 * keys by scanning those lines with case-insensitive names. IniDocument::load walks the lines once
 * into a hash of first sections and first keys. The free read functions build such a document on
 * every call. readSectionKeys and readSections scan the raw lines instead, so repeated sections
 * and keys stay visible to them. writeString edits the same line list in memory and writes all of
 * it back, re-encoded in the encoding the file was read in.
 */
#include "common/IniFile.h"

#include "common/TextFile.h"
#include "platform/Files.h"

#include <QFileInfo>
#include <QSet>

#include <limits>
#include <optional>

namespace zvn::ini {

namespace {

// The decoded lines of a file together with the encoding they came from, so that a write can
// re-encode in the same one.
struct IniText {
    TextEncoding encoding = TextEncoding::Ansi;
    QStringList lines;
};

bool isBlank(QChar c)
{
    // Only these six ASCII characters count as blanks; other Unicode whitespace stays part of
    // names and values.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

// An empty optional when platform::readFile gives no bytes; every caller treats that as a missing
// file.
std::optional<IniText> loadText(const QString &path)
{
    const std::optional<QByteArray> bytes = platform::readFile(path);
    if (!bytes)
        return std::nullopt;
    const DecodedText decoded = decodeTextFile(*bytes);
    return IniText{decoded.encoding, fSplitLines(decoded.text)};
}

// A section header: "[" name "]" after leading blanks; the name runs to the last "]".
std::optional<QString> sectionName(const QString &line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Takes the last ']', so "[a]b]" names "a]b". With no ']' the line is not a header, and "[]"
    // names an empty section. Blanks inside the brackets are kept in the name.
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return std::nullopt;
    return t.mid(1, close - 1);
}

struct KeyLine {
    QString name;
    std::optional<QString> value;  // none when the line has no "="
};

KeyLine parseKeyLine(const QString &line)
{
    const QString t = trimBlanks(line);
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {t, std::nullopt};
    return {trimBlanks(t.left(eq)), trimBlanks(t.mid(eq + 1))};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line index of the first section header with that name, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    const QString wanted = trimBlanks(section);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionName(lines.at(i));
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

// Index one past the last line of the section starting at header.
qsizetype sectionEnd(const QStringList &lines, qsizetype header)
{
    // The next header ends the section; without one the section runs to the end of the file.
    qsizetype i = header + 1;
    while (i < lines.size() && !sectionName(lines.at(i)))
        ++i;
    return i;
}

bool isKeyLine(const QString &line)
{
    // Any non-blank line counts as a key line, including lines without "=" such as one starting
    // with ';'.
    const QString t = trimBlanks(line);
    return !t.isEmpty();
}

qsizetype findKey(const QStringList &lines, qsizetype header, const QString &key)
{
    const QString wanted = trimBlanks(key);
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (!isKeyLine(lines.at(i)))
            continue;
        if (sameName(parseKeyLine(lines.at(i)).name, wanted))
            return i;
    }
    return -1;
}

QString stripQuotes(const QString &value)
{
    // Both ends must carry the same quote character, so "'a\"" stays as it is, and a single quote
    // character alone is kept.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool parseInteger(QString text, int &result)
{
    text = trimBlanks(text);
    // A "0x" prefix becomes "$" only at the very start of the text, so "-0x10" is rejected while
    // "-$10" reads as -16.
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')))
        text = QLatin1Char('$') + text.mid(2);
    bool negative = false;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i >= text.size())
        return false;
    bool ok = false;
    const qlonglong magnitude = text.mid(i).toLongLong(&ok, base);
    // Rejects a second sign, which toLongLong would otherwise accept, as in "+-5".
    if (!ok || text.mid(i).startsWith(QLatin1Char('+')) || text.mid(i).startsWith(QLatin1Char('-')))
        return false;
    const qlonglong value = negative ? -magnitude : magnitude;
    // Decimal values must fit in int: "3000000000" is refused, and the caller gets its default.
    if (base == 10 && (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()))
        return false;
    if (base == 16) {
        // Hexadecimal is read as the 32-bit pattern it names.
        if (magnitude > 0xFFFFFFFFLL)
            return false;
        // Example: "$80000000" gives the bit pattern -2147483648, and "$FFFFFFFF" gives -1.
        result = static_cast<int>(static_cast<quint32>(magnitude));
        if (negative)
            result = -result;
        return true;
    }
    result = static_cast<int>(value);
    return true;
}

}  // namespace

IniDocument IniDocument::load(const QString &path)
{
    IniDocument doc;
    const std::optional<IniText> ini = loadText(path);
    if (!ini)
        return doc;
    QSet<QString> seen;
    QHash<QString, std::optional<QString>> *current = nullptr;  // null: before the first section, or a repeat
    for (const QString &line : ini->lines) {
        if (const std::optional<QString> name = sectionName(line)) {
            const QString folded = name->toCaseFolded();
            // A repeated header leaves current null, so its keys are skipped even when the first
            // section of that name lacks them.
            current = nullptr;
            if (!seen.contains(folded)) {
                seen.insert(folded);
                current = &doc.m_sections[folded];
            }
            continue;
        }
        if (!current || !isKeyLine(line))
            continue;
        const KeyLine parsed = parseKeyLine(line);
        const QString key = parsed.name.toCaseFolded();
        // Quotes are stripped here, once, so each look-up returns the stored text as it is.
        if (!current->contains(key))
            current->insert(key, parsed.value ? std::optional<QString>(stripQuotes(*parsed.value)) : std::nullopt);
    }
    return doc;
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &defaultValue,
                                int bufferChars) const
{
    QString result = defaultValue;
    // Both names are trimmed and case-folded as in load, so "  Install " finds "[install]".
    const auto sectionIt = m_sections.constFind(trimBlanks(section).toCaseFolded());
    if (sectionIt != m_sections.constEnd()) {
        const auto keyIt = sectionIt->constFind(trimBlanks(key).toCaseFolded());
        if (keyIt != sectionIt->constEnd() && keyIt->has_value())
            result = **keyIt;
    }
    // Example: bufferChars 5 turns "abcdefg" into "abcd"; bufferChars 1 gives an empty string.
    if (bufferChars > 0 && result.size() > bufferChars - 1)
        result.truncate(bufferChars - 1);
    return result;
}

int IniDocument::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // The empty default makes a missing or valueless key fail to parse, so such a key also yields
    // defaultValue.
    int value = 0;
    return parseInteger(readString(section, key, QString()), value) ? value : defaultValue;
}

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &defaultValue, int bufferChars)
{
    // Reads and parses the whole file again on every call.
    return IniDocument::load(path).readString(section, key, defaultValue, bufferChars);
}

int readInteger(const QString &path, const QString &section, const QString &key, int defaultValue)
{
    return IniDocument::load(path).readInteger(section, key, defaultValue);
}

QStringList readSectionKeys(const QString &path, const QString &section)
{
    QStringList keys;
    const std::optional<IniText> ini = loadText(path);
    if (!ini)
        return keys;
    // Names come back as spelled in the file, trimmed, with duplicates kept and no case folding.
    const qsizetype header = findSection(ini->lines, section);
    if (header < 0)
        return keys;
    const qsizetype end = sectionEnd(ini->lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (isKeyLine(ini->lines.at(i)))
            keys.append(parseKeyLine(ini->lines.at(i)).name);
    }
    return keys;
}

QStringList readSections(const QString &path)
{
    QStringList sections;
    if (const std::optional<IniText> ini = loadText(path)) {
        for (const QString &line : ini->lines) {
            // A repeated section is listed each time it appears, with any blanks inside its
            // brackets kept.
            if (const std::optional<QString> name = sectionName(line))
                sections.append(*name);
        }
    }
    return sections;
}

bool writeString(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // A missing file leaves ini empty with ANSI encoding, so the write creates a file holding just
    // the new section and key.
    const QString file = platform::resolvePath(path);
    IniText ini;
    if (platform::pathExists(file)) {
        const QFileInfo info(file);
        // A file without its owner's write permission is read-only, for every user: the
        // counterpart of the read-only attribute, which binds administrators too.
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
            return false;
        std::optional<IniText> loaded = loadText(file);
        if (!loaded)
            return false;
        ini = std::move(*loaded);
    }

    const QString keyName = trimBlanks(key);
    const QString newLine = keyName + QLatin1Char('=') + value;
    const qsizetype header = findSection(ini.lines, section);
    if (header < 0) {
        // A new section is appended right after the last line, with no blank line before it.
        ini.lines.append(QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']'));
        ini.lines.append(newLine);
    } else {
        // Only the first section of that name is searched, so a key held only by a later repeat of
        // the section is added to the first one.
        const qsizetype line = findKey(ini.lines, header, keyName);
        if (line >= 0) {
            // Keep the key as the file spells it; replace only its value.
            ini.lines[line] = parseKeyLine(ini.lines.at(line)).name + QLatin1Char('=') + value;
        } else {
            // After the last non-blank line of the section, before the blank lines that
            // separate it from the next one.
            qsizetype insertAt = sectionEnd(ini.lines, header);
            while (insertAt > header + 1 && trimBlanks(ini.lines.at(insertAt - 1)).isEmpty())
                --insertAt;
            ini.lines.insert(insertAt, newLine);
        }
    }

    // All lines, untouched ones included, are written back joined with CR LF and ending in one.
    const QString text = ini.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return platform::writeFileAtomically(file, encodeTextFile(text, ini.encoding));
}

bool writeInteger(const QString &path, const QString &section, const QString &key, int value)
{
    // Written in decimal, which readInteger reads back.
    return writeString(path, section, key, QString::number(value));
}

}  // namespace zvn::ini
