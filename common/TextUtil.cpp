#include "common/TextUtil.h"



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

}  // namespace zvn
