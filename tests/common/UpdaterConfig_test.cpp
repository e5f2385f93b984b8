/*
 * Tests reading ZvnCntUpd.exe.cfg into the values gCfg() returns, and writing single keys back to
 * the file. pReadCfg fills every missing key from one of two default sets, the plain one or
 * CfgDefaults::Finisher. Tests that use TempClient::writeCfg check gCfg() right after without
 * calling pReadCfg. The last tests show that the writers change only the file; gCfg() keeps the
 * values it read.
 */
#include "common/UpdaterConfig.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvn;

TEST(UpdaterConfig, MissingFileGivesEveryDefault)
{
    TempClient client;
    // -9999 is the value that switches logging off, so nothing is logged until the file has been
    // read.
    EXPECT_EQ(gCfg().debug, -9999) << "logging is off before the file is read";
    pReadCfg();
    const UpdaterConfig &c = gCfg();
    EXPECT_EQ(c.ZvnUpdExe, QStringLiteral("ZvnCntUpd.exe"));
    EXPECT_EQ(c.ZvnUpdNewExe, QStringLiteral("ZvnCntUpdNew.exe"));
    EXPECT_EQ(c.ZvnUpdExExe, QStringLiteral("ZvnCntUpdEx.exe"));
    EXPECT_EQ(c.logo, QStringLiteral("Resource\\Logo.ico"));
    EXPECT_EQ(c.MainUpgrage, QStringLiteral("1"));
    EXPECT_EQ(c.ComUpgrage, QStringLiteral("2"));
    EXPECT_EQ(c.Runned, QStringLiteral("0"));
    EXPECT_EQ(c.backgroundPath[0], QStringLiteral("pic\\Upgrage\\imgBg1.png"));
    EXPECT_EQ(c.backgroundPath[3], QStringLiteral("pic\\Upgrage\\imgBg4.png"));
    EXPECT_EQ(c.ConfirmBackgroud, QStringLiteral("pic\\Upgrage\\confirm\\Backgroud.png"));
    EXPECT_EQ(c.ConfirmYesOver, QStringLiteral("pic\\Upgrage\\confirm\\yes_Over.png"));
    EXPECT_EQ(c.ForceUpd, 0);
    EXPECT_EQ(c.ConnNetFail, 5);
    EXPECT_EQ(c.UpdFail, 5);
    EXPECT_EQ(c.debug, 1);
    EXPECT_EQ(c.Size, 4);
    // Without an ExeFile key the name is empty, the sign that there is no main application to
    // start.
    EXPECT_EQ(fGetMainAppName(), QString()) << "no ExeFile: the main application cannot be started";
    EXPECT_FALSE(client.exists(QStringLiteral("ZvnCntUpd.exe.cfg"))) << "reading never creates the file";
}

TEST(UpdaterConfig, FinisherDefaultsLeaveThePicturesAndTypeCodesEmpty)
{
    TempClient client;
    // The Finisher set keeps the program names, Runned and Size but leaves the pictures and type
    // codes empty.
    pReadCfg(CfgDefaults::Finisher);
    const UpdaterConfig &c = gCfg();
    EXPECT_EQ(c.ZvnUpdExe, QStringLiteral("ZvnCntUpd.exe"));
    EXPECT_EQ(c.ZvnUpdNewExe, QStringLiteral("ZvnCntUpdNew.exe"));
    EXPECT_TRUE(c.logo.isEmpty());
    EXPECT_TRUE(c.MainUpgrage.isEmpty());
    EXPECT_TRUE(c.ComUpgrage.isEmpty());
    EXPECT_TRUE(c.backgroundPath[1].isEmpty());
    EXPECT_TRUE(c.ConfirmNoOver.isEmpty());
    EXPECT_EQ(c.Runned, QStringLiteral("0"));
    EXPECT_EQ(c.Size, 4);
}

TEST(UpdaterConfig, CountdownsAndIntegers)
{
    struct Case {
        const char *tickSection;
        int conn, info, main, fail;
    };
    // A usable AllTickCount (3 or -1 here) sets all four countdowns and overrides the single keys.
    // With 0 or a non-number, each key is read on its own. An explicit 0 is kept, while a
    // non-number falls back to 5.
    const Case cases[] = {
        {"AllTickCount=3\nConnNetFail=9\nUpdFail=1\n", 3, 3, 3, 3},
        {"AllTickCount=0\nConnNetFail=9\nGetUpdInfFail=8\nUpdMain=0\nUpdFail=abc\n", 9, 8, 0, 5},
        {"UpdFail=abc\n", 5, 5, 5, 5},
        {"AllTickCount=x\nConnNetFail=2\n", 2, 5, 5, 5},
        {"AllTickCount=-1\n", -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        // A new TempClient in each case gives every case its own file and fresh values.
        TempClient client;
        client.writeCfg(QStringLiteral("[TickCount]\n") + QString::fromUtf8(c.tickSection));
        EXPECT_EQ(gCfg().ConnNetFail, c.conn) << c.tickSection;
        EXPECT_EQ(gCfg().GetUpdInfFail, c.info) << c.tickSection;
        EXPECT_EQ(gCfg().UpdMain, c.main) << c.tickSection;
        EXPECT_EQ(gCfg().UpdFail, c.fail) << c.tickSection;
    }
}

TEST(UpdaterConfig, ValuesAreTrimmedAndKeptInMemory)
{
    TempClient client;
    // "ZVNUPDEXE" matching ZvnUpdExe, and [app] matching [App], show that keys and sections are
    // found whatever their case. Values are trimmed, and Size=abc falls back to 4.
    client.writeCfg(QStringLiteral("[app]\nZVNUPDEXE =  Upd.exe  \nRunned=1\nExeFile= Main.exe \n"
                                   "[offline]\nForceUpd=1\n[log]\ndebug=0\nSize=abc\n"));
    EXPECT_EQ(gCfg().ZvnUpdExe, QStringLiteral("Upd.exe"));
    EXPECT_EQ(gCfg().Runned, QStringLiteral("1"));
    EXPECT_EQ(gCfg().ForceUpd, 1);
    EXPECT_EQ(gCfg().debug, 0) << "only -9999 turns logging off";
    EXPECT_EQ(gCfg().Size, 4);
    EXPECT_EQ(fGetMainAppName(), QStringLiteral("Main.exe"));

    // The file changes after reading, but the values read earlier stay until the next read.
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), QStringLiteral("[App]\nRunned=2\n"));
    EXPECT_EQ(gCfg().Runned, QStringLiteral("1")) << "later changes to the file do not change the values";
}

TEST(UpdaterConfig, WritersUpdateTheFileOnly)
{
    TempClient client;
    client.writeCfg(QStringLiteral("[App]\nRunned=1\nExeFile=KW.exe\n[offline]\nForceUpd=1\n"));
    pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("2"));
    pWriteCfgInteger(QStringLiteral("offline"), QStringLiteral("ForceUpd"), 0);
    // Writers rewrite only the named key. Other keys and sections stay in place, and every line
    // ends in CRLF.
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")),
              QByteArray("[App]\r\nRunned=2\r\nExeFile=KW.exe\r\n[offline]\r\nForceUpd=0\r\n"));
    EXPECT_EQ(gCfg().Runned, QStringLiteral("1"));
}

TEST(UpdaterConfig, WriteIntoAMissingFileCreatesIt)
{
    TempClient client;
    // A missing file is created with the section header and the key.
    pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("1"));
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")), QByteArray("[App]\r\nRunned=1\r\n"));
}
