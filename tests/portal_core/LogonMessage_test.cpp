// The logon message of a result page: tag removal, Base64 decoding and the judgement.
#include "portal/core/LogonMessage.h"

#include <gtest/gtest.h>

using namespace zvn::portal;

namespace {

// The div must match this text exactly, double quotes included, for the message to be found.
const QString kDiv = QStringLiteral("<div id=\"loginmsg\" name=\"loginmsg\" style=\"display:none\">");

// The Base64 of the UTF-8 bytes, so non-Latin text survives decoding.
QString base64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The optional text is placed between each pair of tags to check which whitespace the decoder
// skips.
QString resultPage(const QString &message, const QString &between = QString())
{
    return QStringLiteral("<html>") + between + QStringLiteral("<head></head>") + between + QStringLiteral("<body>")
           + between + kDiv + base64(message) + QStringLiteral("</div>") + between + QStringLiteral("</body>")
           + between + QStringLiteral("</html>");
}

}  // namespace

TEST(LogonMessage, DecodesTheHiddenMessage)
{
    const QString message = QStringLiteral("[{\"flag\":\"success\",\"msg\":\"登录成功\"}]");
    EXPECT_EQ(decodeLogonMessage(resultPage(message)), message);
    EXPECT_EQ(decodeLogonMessage(resultPage(message, QStringLiteral("\r\n  "))), message)
        << "line breaks between the tags are skipped";
}

// Tags are removed only in this exact lower-case form. An upper-case <HTML> stays in and its
// letters join the Base64 input, so the decoded text differs and is not a success. A div written
// with single quotes is not recognised either.
TEST(LogonMessage, TagsAreRemovedOnlyAsWritten)
{
    const QString message = QStringLiteral("[{\"flag\":\"success\"}]");
    QString upper = resultPage(message);
    upper.replace(QStringLiteral("<html>"), QStringLiteral("<HTML>"));
    EXPECT_NE(decodeLogonMessage(upper), message) << "the letters of an upper-case tag spoil the decoding";
    EXPECT_FALSE(isLogonSuccess(decodeLogonMessage(upper)));

    QString otherDiv = resultPage(message);
    otherDiv.replace(kDiv, QStringLiteral("<div id='loginmsg' name='loginmsg' style='display:none'>"));
    EXPECT_FALSE(isLogonSuccess(decodeLogonMessage(otherDiv)));
}

// As the cases show, the first and last characters are dropped whatever they are, and the rest
// must be a JSON object. Its flag must be the string success with exact case and no spaces; a bare
// object, a nested array, a number, a boolean or an empty or partial text all fail.
TEST(LogonMessage, Judgement)
{
    struct Case {
        const char *message;
        bool success;
    } cases[] = {
        {"[{\"flag\":\"success\"}]", true},
        {"x{\"flag\":\"success\",\"user\":\"王老师\"}y", true},
        {"[{\"flag\":\"Success\"}]", false},
        {"[{\"flag\":\"SUCCESS\"}]", false},
        {"[{\"flag\":\" success\"}]", false},
        {"[{\"flag\":\"fail\"}]", false},
        {"[{\"user\":\"success\"}]", false},
        {"[{\"flag\":1}]", false},
        {"[{\"flag\":true}]", false},
        {"[[\"success\"]]", false},
        {"{\"flag\":\"success\"}", false},
        {"[not json]", false},
        {"", false},
        {"[", false},
        {"[]", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isLogonSuccess(QString::fromUtf8(c.message)), c.success) << c.message;
}
