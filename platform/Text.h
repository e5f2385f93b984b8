// The system's ANSI code page: the encoding of text files without a byte-order mark.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);

}  // namespace platform
