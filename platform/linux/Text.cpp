// The ANSI code page on Linux. The ANSI code page of this system is UTF-8 whatever the locale
// says. Files made on the Chinese Windows systems the suite comes from are in code page 936:
// text that is not valid UTF-8 is read in GB18030, its superset.
#include "platform/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

const char *const kGb18030 = "GB18030";

}  // namespace

AnsiEncoding ansiEncodingOf(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return utf8.hasError() ? AnsiEncoding::Gb18030 : AnsiEncoding::Utf8;
}

QString fromAnsi(const QByteArray &bytes)
{
    return decodeAnsi(bytes, ansiEncodingOf(bytes));
}

QByteArray toAnsi(const QString &text)
{
    return text.toUtf8();
}

QString decodeAnsi(const QByteArray &bytes, AnsiEncoding encoding)
{
    if (encoding == AnsiEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder gb(kGb18030, QStringDecoder::Flag::Stateless);
    return gb.decode(bytes);
}

QByteArray encodeAnsi(const QString &text, AnsiEncoding encoding)
{
    if (encoding == AnsiEncoding::Utf8)
        return text.toUtf8();
    QStringEncoder gb(kGb18030, QStringEncoder::Flag::Stateless);
    return gb.encode(text);
}

QString ansiEncodingName()
{
    return QStringLiteral("utf-8");
}

}  // namespace platform
