// The system's ANSI code page: the encoding of text files without a byte-order mark and of the
// names in ZIP archives without the UTF-8 flag.
//
// Text written here is UTF-8. Files made on a Chinese Windows system (patches, instruction
// files, settings, scripts) are in that system's ANSI code page, 936: bytes that are not valid
// UTF-8 are read as GB18030, the superset of code page 936.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

enum class AnsiEncoding {
    Utf8,     // what this system writes; also every text of plain ASCII
    Gb18030,  // code page 936 of Chinese Windows, and its superset
};

// UTF-8 when the bytes are valid UTF-8, else GB18030.
AnsiEncoding ansiEncodingOf(const QByteArray &bytes);

// The bytes decoded by the rule of ansiEncodingOf.
QString fromAnsi(const QByteArray &bytes);
// New text: UTF-8.
QByteArray toAnsi(const QString &text);

QString decodeAnsi(const QByteArray &bytes, AnsiEncoding encoding);
QByteArray encodeAnsi(const QString &text, AnsiEncoding encoding);

// The ANSI code page's name as web content names an encoding ("utf-8", "gbk", ...): the
// encoding a browser assumes for a page that names none.
QString ansiEncodingName();

}  // namespace platform
