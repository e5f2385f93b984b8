/*
 * Tests TSystemInfo against a System.ini inside a TempClient folder. The first test covers a
 * missing file: the getters give defaults and the first read creates the data folder but not the
 * file. The second test writes the file, reads trimmed values, then rewrites it. Because the
 * getters reflect the new contents at once, each getter reads the file anew rather than keeping an
 * earlier value.
 */
#include "common/SystemInfo.h"
#include "tests/support/TempClient.h"

#include "zvn_build_settings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvn;

TEST(SystemInfo, MissingFileGivesDefaultsAndCreatesTheDataFolder)
{
    TempClient client;
    TSystemInfo info;
    // The name is given with a backslash, and the later checks find the folder under "data" with a
    // slash.
    info.setFilename(client.file(QStringLiteral("data\\System.ini")));
    ASSERT_FALSE(client.exists(QStringLiteral("data")));
    // The expected host comes from the build settings, so the test follows whatever host the build
    // was configured with.
    const QString host = QString::fromUtf8(build::kDefaultServiceHost);
    EXPECT_EQ(info.ServerIP(), host);
    EXPECT_TRUE(QDir(client.file(QStringLiteral("data"))).exists()) << "the first read creates the data folder";
    EXPECT_FALSE(client.exists(QStringLiteral("data/System.ini")));
    EXPECT_EQ(info.ServerPort(), QStringLiteral("9998"));
    EXPECT_EQ(info.DownloadUrl(), QString());
    // The default URL is put together from the default host and the default port 9998.
    EXPECT_EQ(info.defURL(), QStringLiteral("http://") + host + QStringLiteral(":9998/Zorvan/webservice/ZorvanClient"));
    EXPECT_EQ(info.defWSDL(), info.defURL() + QStringLiteral("?wsdl"));
    EXPECT_EQ(info.defSvc(), QStringLiteral("ZorvanClientService"));
    EXPECT_EQ(info.defPrt(), QStringLiteral("ZorvanClientPort"));
    EXPECT_EQ(info.DeployTime(), QStringLiteral("201301010000"));
    EXPECT_EQ(info.UploadType(), 0);
}

TEST(SystemInfo, ValuesAreTrimmedAndReadAfreshEachTime)
{
    TempClient client;
    TSystemInfo info;
    info.setFilename(client.file(QStringLiteral("data/System.ini")));
    // The keys are spelled ServeIP and ServePort in the file; blanks around the equals sign and
    // the values are dropped on reading.
    client.writeText(QStringLiteral("data/System.ini"),
                     QStringLiteral("[config]\nServeIP =   10.1.2.3   \nServePort=8080\ndefURL=  http://h:1/ws  \n"
                                    "DownloadUrl=/down\nUploadType=3\n[version]\nDeployTime=201601010800\nversion=2.1\n"));
    EXPECT_EQ(info.ServerIP(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(info.ServerPort(), QStringLiteral("8080"));
    EXPECT_EQ(info.defURL(), QStringLiteral("http://h:1/ws"));
    EXPECT_EQ(info.DownloadUrl(), QStringLiteral("/down"));
    EXPECT_EQ(info.UploadType(), 3);
    EXPECT_EQ(info.DeployTime(), QStringLiteral("201601010800"));

    // The rewritten file has no ServePort, so the port falls back to 9998 instead of keeping 8080
    // from the earlier read.
    client.writeText(QStringLiteral("data/System.ini"), QStringLiteral("[version]\nDeployTime=201701010000\n"));
    EXPECT_EQ(info.DeployTime(), QStringLiteral("201701010000"));
    EXPECT_EQ(info.ServerPort(), QStringLiteral("9998"));
}
