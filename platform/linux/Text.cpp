// The ANSI code page on Linux.
#include "platform/Text.h"

#include <QStringDecoder>

namespace platform {

// The ANSI code page of this system is UTF-8 whatever the locale says. Files made on the
// Chinese Windows systems the suite comes from are in code page 936: text that is not valid
// UTF-8 is read in GB18030, its superset.
QByteArray toAnsi(const QString &text)
{
    return text.toUtf8();
}

QString fromAnsi(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("GB18030", QStringDecoder::Flag::Stateless);
    if (!legacy.isValid())
        return text;
    return legacy.decode(bytes);
}

QString ansiEncodingName()
{
    return QStringLiteral("utf-8");
}

}  // namespace platform
