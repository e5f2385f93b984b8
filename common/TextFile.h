// Text files: a byte-order mark selects the encoding; a file without one is in the ANSI code
// page (UTF-8, or GB18030 for the bytes of a Chinese Windows system: platform/Text.h). INI files
// and database scripts are read through this one decoder, and INI files are written back in the
// encoding they were read in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zvn {

enum class TextEncoding {
    Ansi,     // no byte-order mark, valid UTF-8 (what new files are written in)
    Gb18030,  // no byte-order mark, not valid UTF-8: code page 936 of Chinese Windows
    Utf8Bom,
    Utf16Le,
    Utf16Be,
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::Ansi;
    QString text;  // without the byte-order mark
};

DecodedText decodeTextFile(const QByteArray &bytes);
// The bytes of a file holding text in that encoding, its byte-order mark included; always bytes
// that decodeTextFile reads back as text.
QByteArray encodeTextFile(const QString &text, TextEncoding encoding);

// Lines of a text; they end at CR LF, LF or CR, and a final line break starts no further line.
QStringList fSplitLines(const QString &text);

}  // namespace zvn
