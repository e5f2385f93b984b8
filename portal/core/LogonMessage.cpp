#include "portal/core/LogonMessage.h"

#include "platform/Text.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace zvn::portal {

const QStringList &logonPageTags()
{
    static const QStringList tags = {
        QStringLiteral("<html>"),
        QStringLiteral("</html>"),
        QStringLiteral("<head>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("</body>"),
        QStringLiteral("<div id=\"loginmsg\" name=\"loginmsg\" style=\"display:none\">"),
        QStringLiteral("</div>"),
    };
    return tags;
}

QString decodeLogonMessage(const QString &source)
{
    QString text = source;
    for (const QString &tag : logonPageTags())
        text.remove(tag, Qt::CaseSensitive);
    // Without the strict option every byte outside the alphabet (line breaks, the letters of a
    // tag left in the text, the bytes of other characters) and every "=" is skipped.
    const QByteArray decoded = QByteArray::fromBase64(platform::toAnsi(text), QByteArray::Base64Encoding);
    return platform::fromAnsi(decoded);
}

bool isLogonSuccess(const QString &LogonMsg)
{
    if (LogonMsg.size() < 2)
        return false;
    const QString inner = LogonMsg.mid(1, LogonMsg.size() - 2);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(inner.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue flag = document.object().value(QLatin1String("flag"));
    // The expected flag is the lower-case form of "Success"; the received value is compared as
    // it is, so "Success" or "SUCCESS" from the service is no logon.
    return flag.isString() && flag.toString() == QStringLiteral("Success").toLower();
}

}  // namespace zvn::portal
