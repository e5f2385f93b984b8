/*
 * Converts between file bytes and text. decodeTextFile picks the encoding from a byte-order mark
 * or, without one, from the platform's classification of the bytes, and returns it with the text
 * so encodeTextFile can write the text back in the same form. fSplitLines then breaks a decoded
 * text into lines.
 */
#include "common/TextFile.h"

#include "platform/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zvn {

namespace {

QString decodeUtf16(const QByteArray &bytes, QStringDecoder::Encoding encoding)
{
    // Stateless, since a whole file is decoded in one call.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeUtf16(const QString &text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

}  // namespace

DecodedText decodeTextFile(const QByteArray &bytes)
{
    // The marks are stripped before decoding, so a file holding only a mark gives an empty text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {TextEncoding::Utf8Bom, QString::fromUtf8(bytes.mid(3))};
    if (bytes.startsWith("\xFF\xFE"))
        return {TextEncoding::Utf16Le, decodeUtf16(bytes.mid(2), QStringDecoder::Utf16LE)};
    if (bytes.startsWith("\xFE\xFF"))
        return {TextEncoding::Utf16Be, decodeUtf16(bytes.mid(2), QStringDecoder::Utf16BE)};
    // Bytes the platform does not class as GB18030 are decoded as UTF-8 and reported as Ansi.
    if (platform::ansiEncodingOf(bytes) == platform::AnsiEncoding::Gb18030)
        return {TextEncoding::Gb18030, platform::decodeAnsi(bytes, platform::AnsiEncoding::Gb18030)};
    return {TextEncoding::Ansi, platform::decodeAnsi(bytes, platform::AnsiEncoding::Utf8)};
}

QByteArray encodeTextFile(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16Le:
        return QByteArray("\xFF\xFE") + encodeUtf16(text, QStringEncoder::Utf16LE);
    case TextEncoding::Utf16Be:
        return QByteArray("\xFE\xFF") + encodeUtf16(text, QStringEncoder::Utf16BE);
    case TextEncoding::Gb18030: {
        // GB18030 bytes that happen to be valid UTF-8 (a text of mojibake can do that) would be
        // read back as UTF-8, that is as another text: such a text is written in UTF-8.
        const QByteArray bytes = platform::encodeAnsi(text, platform::AnsiEncoding::Gb18030);
        if (platform::ansiEncodingOf(bytes) == platform::AnsiEncoding::Gb18030)
            return bytes;
        break;
    }
    case TextEncoding::Ansi:
        break;
    }
    // Ansi text, and GB18030 text that would not read back as GB18030, go through the platform's
    // ANSI encoder without a mark.
    return platform::toAnsi(text);
}

QStringList fSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Example: "a\r\nb\rc\n" gives "a", "b" and "c", because the LF right after a CR is
        // skipped; "\n\n" gives two empty lines.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // A final break leaves start at n, so no empty line is added; an empty text gives no lines.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

}  // namespace zvn
