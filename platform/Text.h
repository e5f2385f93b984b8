// The system's ANSI code page: the encoding of text files without a byte-order mark.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);
// The ANSI code page's name as web content names an encoding ("utf-8", "gbk", ...): the
// encoding a browser assumes for a page that names none.
QString ansiEncodingName();

}  // namespace platform
