/*
 * Tests two text helpers. fSplitDelimited is driven by a table of texts and expected parts, using
 * its default delimiter '-' unless one is passed. fIsNewerText is checked on pairs, showing it
 * compares code units as text, not numbers.
 */
#include "common/TextUtil.h"

#include <gtest/gtest.h>

using zvn::fSplitDelimited;

TEST(SplitDelimited, FollowsTheQuotingAndBlankRules)
{
    // The parts are a QStringList, so an empty list means that no parts were found at all.
    struct Case {
        const char *text;
        QStringList parts;
    };
    // Empty and all-blank text give no parts, yet a lone delimiter gives two empty parts, so a
    // delimiter always closes a part.
    const Case cases[] = {
        {"a\\b.dll-c\\b.dll", {"a\\b.dll", "c\\b.dll"}},
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"a-", {"a", ""}},
        {"-", {"", ""}},
        {"-b", {"", "b"}},
        {"a--b", {"a", "", "b"}},
        // a blank ends a part; runs of blanks are skipped, also around the delimiter
        {"my file.txt-x.txt", {"my", "file.txt", "x.txt"}},
        {"  a  -  b  ", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        // quotes keep blanks and delimiters; a doubled quote stands for one
        {"\"my file.txt\"-\"new-dir\\x.txt\"", {"my file.txt", "new-dir\\x.txt"}},
        {"\"say \"\"hi\"\"\"-b", {"say \"hi\"", "b"}},
        {"\"unterminated-x", {"unterminated-x"}},
        {"\"a\"b-c", {"a", "b", "c"}},
        {"\"\"-x", {"", "x"}},
        // a quote inside an unquoted part is an ordinary character
        {"a\"b-c", {"a\"b", "c"}},
        {"a-b-c", {"a", "b", "c"}},
        {"中文-路径", {"中文", "路径"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fSplitDelimited(QString::fromUtf8(c.text)), c.parts) << c.text;
}

TEST(SplitDelimited, OtherDelimiters)
{
    EXPECT_EQ(fSplitDelimited(QStringLiteral("patch20.zip"), QLatin1Char('.')),
              (QStringList{QStringLiteral("patch20"), QStringLiteral("zip")}));
    // A trailing delimiter adds an empty last part, as it does with '-'.
    EXPECT_EQ(fSplitDelimited(QStringLiteral("a,b,"), QLatin1Char(',')),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
}

TEST(NewerText, ComparesCodeUnitByCodeUnit)
{
    using zvn::fIsNewerText;
    EXPECT_TRUE(fIsNewerText(QStringLiteral("201401010000"), QStringLiteral("201301010000")));
    // Equal texts are not newer, so the result is strictly greater-than.
    EXPECT_FALSE(fIsNewerText(QStringLiteral("201301010000"), QStringLiteral("201301010000")));
    // The empty string is smaller than any other, so it is never newer.
    EXPECT_FALSE(fIsNewerText(QString(), QStringLiteral("201301010000")));
    // '3' is greater than '2' at the first code unit, so length does not matter once the texts
    // differ.
    EXPECT_TRUE(fIsNewerText(QStringLiteral("3"), QStringLiteral("201301010000")));
    // When one text is the other plus more characters, the longer one is newer.
    EXPECT_TRUE(fIsNewerText(QStringLiteral("2013010100001"), QStringLiteral("201301010000")));
    EXPECT_TRUE(fIsNewerText(QStringLiteral("1.0.0.9"), QStringLiteral("1.0.0.10")));
    // 'a' is code 0x61 and 'B' is 0x42, so the lower-case letter is greater.
    EXPECT_TRUE(fIsNewerText(QStringLiteral("a"), QStringLiteral("B")));  // no case folding
}
