#include "common/TextUtil.h"

#include "platform/Text.h"

#include <QStringDecoder>

namespace zvn {

namespace {

// Blanks and control characters end an unquoted part; NUL ends the text.
bool isSpaceOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

}  // namespace

QStringList fSplitDelimited(const QString &text, QChar delimiter)
{
    const QChar quote = QLatin1Char('"');
    QStringList parts;
    qsizetype n = text.indexOf(QChar(0));
    if (n < 0)
        n = text.size();
    qsizetype p = 0;
    const auto skipSpaces = [&] {
        while (p < n && isSpaceOrControl(text.at(p)))
            ++p;
    };

    skipSpaces();
    while (p < n) {
        QString part;
        if (text.at(p) == quote) {
            // Quoted part: runs to the matching quote; a doubled quote stands for one.
            ++p;
            while (p < n) {
                if (text.at(p) == quote) {
                    if (p + 1 < n && text.at(p + 1) == quote) {
                        part += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                part += text.at(p);
                ++p;
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isSpaceOrControl(text.at(p)) && text.at(p) != delimiter)
                ++p;
            part = text.mid(start, p - start);
        }
        parts.append(part);
        skipSpaces();
        if (p < n && text.at(p) == delimiter) {
            if (p + 1 >= n)
                parts.append(QString());  // a delimiter at the very end adds an empty part
            ++p;
            skipSpaces();
        }
    }
    return parts;
}

QString fDecodeTextFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.mid(2));
    }
    return platform::fromAnsi(bytes);
}

QStringList fSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

}  // namespace zvn
