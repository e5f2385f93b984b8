// The ANSI code page on Linux: UTF-8, with GB18030 for the bytes of Chinese Windows systems.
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

}  // namespace platform
