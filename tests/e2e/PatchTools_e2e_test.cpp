// The maker's tools against the updater: archives from zvn_patch_builder unpack with the
// updater's extraction (and with the Info-ZIP unzip of its peers), its stand-in publishing
// appends a readable line, and zvn_dbtool databases are the ones the upgrade scripts change.
#include "common/UpdaterConfig.h"
#include "tests/support/TempClient.h"
#include "tests/support/ZipFixture.h"
#include "updater/core/Archive.h"
#include "updater/core/PatchSignature.h"
#include "updater/core/SqlScript.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zvntest;

namespace {

// Taken from the build settings, so these tests use the same default password the build gives the
// builder and the updater.
const QString kPassword = QString::fromLatin1(zvn::build::kArchivePassword);

// exitCode stays -1 when the tool did not finish within the wait or ended by a crash, so a test
// expecting 0 or exactly 1 cannot pass by accident.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the named tool from ZVN_TOOLS_DIR, optionally in workDir, and waits up to 120 s; on a
// timeout it returns at once with the process error text in err and out left empty.
ToolRun runTool(const QString &tool, const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(ZVN_TOOLS_DIR "/") + tool, args);
    ToolRun run;
    if (!p.waitForFinished(120000)) {
        run.err = p.errorString();
        return run;
    }
    // A crash exit reports -1 rather than whatever exitCode() holds at that point.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both channels are read only after the process has finished; they stay separate because the
    // default channel mode is kept.
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

class PatchToolsTest : public ::testing::Test {
protected:
    // Each test gets a patch folder under src whose UpdateList.lst names two copies and one
    // script. The second copy's source has a space and non-ASCII characters and is quoted. The
    // script path starts with a backslash. The files those entries name exist beside the list.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + QLatin1Char('/');
        src = root + QStringLiteral("src/");
        ASSERT_TRUE(writeTestFile(src + QStringLiteral("UpdateList.lst"),
                                  "[copy]\r\ncnt=2\r\ncopy1=bin\\tool.dll-bin\\tool.dll\r\n"
                                  "copy2=\"res\\说明 1.txt\"-res\\说明.txt\r\n"
                                  "[upddb]\r\ncnt=1\r\nupddb1=\\sql\\up.sql\r\n"));
        ASSERT_TRUE(writeTestFile(src + QStringLiteral("bin/tool.dll"), QByteArray(200000, 'd')));
        ASSERT_TRUE(writeTestFile(src + QStringLiteral("res/说明 1.txt"), QByteArray("说明")));
        ASSERT_TRUE(writeTestFile(src + QStringLiteral("sql/up.sql"), "ALTER TABLE t ADD COLUMN note TEXT\r\ngo\r\n"));
        // Gives the source tree a folder with no files in it.
        ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("empty")));
    }

    // Prefixes every entry of src's tree with the patch folder name and adds that folder itself as
    // "patch/", then sorts; for example "bin/tool.dll" becomes "P20240101/bin/tool.dll". This is
    // the layout expected once an archive is unpacked.
    QStringList expectedTree(const QString &patch) const
    {
        QStringList tree;
        for (const QString &name : listTree(src))
            tree << patch + QLatin1Char('/') + name;
        tree << patch + QLatin1Char('/');
        tree.sort();
        return tree;
    }

    QTemporaryDir tmp;
    QString root;
    QString src;
};

// Default (traditional) and AES archives unpack with the updater's extraction into a folder
// named like the patch; the traditional one also with "unzip -P".
TEST_F(PatchToolsTest, BuiltArchivesUnpackWithTheUpdater)
{
    // Both passes write the same archive path, so the AES build replaces the traditional one; each
    // pass unpacks into its own folder so the trees never mix.
    for (const bool aes : {false, true}) {
        SCOPED_TRACE(aes ? "AES" : "traditional");
        // The test expects the unpacked top folder to be "P20240101", the archive's name without
        // ".v2.zip".
        const QString archive = root + QStringLiteral("out/P20240101.v2.zip");
        QStringList args{src, archive};
        if (aes)
            args << QStringLiteral("--aes");
        const ToolRun run = runTool(QStringLiteral("zvn_patch_builder"), args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        const QString dest = root + (aes ? QStringLiteral("aes/") : QStringLiteral("trad/"));
        ASSERT_TRUE(zvn::upd::fUnZipFile(archive, kPassword, dest));
        EXPECT_EQ(listTree(dest), expectedTree(QStringLiteral("P20240101")));
        EXPECT_EQ(readTestFile(dest + QStringLiteral("P20240101/res/说明 1.txt")), QByteArray("说明"));
        // A wrong password must make the extraction fail; it targets a separate folder so it
        // cannot disturb the tree just checked.
        EXPECT_FALSE(zvn::upd::fUnZipFile(archive, QStringLiteral("wrong"), root + QStringLiteral("w/")));

        // Info-ZIP unzip handles only the traditional encryption, so only that archive is also
        // checked with it.
        if (!aes) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-P"), kPassword, archive,
                                                  QStringLiteral("-d"), root + QStringLiteral("unzip")});
            ASSERT_TRUE(unzip.waitForFinished(60000));
            EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
            EXPECT_EQ(readTestFile(root + QStringLiteral("unzip/P20240101/bin/tool.dll")), QByteArray(200000, 'd'));
        }
    }

    // Another password given on the command line is the one the archive carries.
    const QString other = root + QStringLiteral("other.zip");
    // With --password the default password no longer opens the archive and the given one does.
    ASSERT_EQ(runTool(QStringLiteral("zvn_patch_builder"), {src, other, QStringLiteral("--password"), QStringLiteral("zz9zz")}).exitCode, 0);
    EXPECT_FALSE(zvn::upd::fUnZipFile(other, kPassword, root + QStringLiteral("o1/")));
    EXPECT_TRUE(zvn::upd::fUnZipFile(other, QStringLiteral("zz9zz"), root + QStringLiteral("o2/")));
}

// Publishing appends one JSON line per run with the stand-in's members.
TEST_F(PatchToolsTest, PublishesToTheStandinPatchList)
{
    const QString manifest = root + QStringLiteral("www/patches.jsonl");
    const QString archive = root + QStringLiteral("www/P7.zip");
    ToolRun run = runTool(QStringLiteral("zvn_patch_builder"),
                          {src, archive, QStringLiteral("--manifest"), manifest, QStringLiteral("--time"),
                           QStringLiteral("202401020930"), QStringLiteral("--description"), QStringLiteral("修复"),
                           QStringLiteral("--downuri"), QStringLiteral("files/P7.zip")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = runTool(QStringLiteral("zvn_patch_builder"),
                  {src, root + QStringLiteral("www/M1.zip"), QStringLiteral("--manifest"), manifest,
                   QStringLiteral("--time"), QStringLiteral("202402010000"), QStringLiteral("--type"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // trimmed() drops the final newline, so split yields exactly one entry per published line.
    const QList<QByteArray> lines = readTestFile(manifest).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    // Without --type the line carries "2"; with --type 1 it carries "1".
    EXPECT_EQ(first.value(QStringLiteral("sjblb_no")).toString(), QStringLiteral("2"));
    EXPECT_EQ(first.value(QStringLiteral("khdsjb_mc")).toString(), QStringLiteral("P7.zip"));
    EXPECT_EQ(first.value(QStringLiteral("downuri")).toString(), QStringLiteral("files/P7.zip"));
    EXPECT_EQ(first.value(QStringLiteral("khdsjb_fbsj")).toString(), QStringLiteral("202401020930"));
    EXPECT_EQ(first.value(QStringLiteral("khdsjb_sm")).toString(), QStringLiteral("修复"));
    // size is the byte size of the archive as written on disk.
    EXPECT_EQ(first.value(QStringLiteral("size")).toInteger(), QFileInfo(archive).size());
    const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
    EXPECT_EQ(second.value(QStringLiteral("sjblb_no")).toString(), QStringLiteral("1"));
    // Without --downuri the download path defaults to the archive's own file name.
    EXPECT_EQ(second.value(QStringLiteral("downuri")).toString(), QStringLiteral("M1.zip"));

    // A release time that is not twelve digits publishes nothing.
    run = runTool(QStringLiteral("zvn_patch_builder"),
                  {src, root + QStringLiteral("www/P8.zip"), QStringLiteral("--manifest"), manifest,
                   QStringLiteral("--time"), QStringLiteral("2024-01-01")});
    // A time such as "2024-01-01" makes the builder exit nonzero. It writes no archive, and the
    // manifest keeps its two lines.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("www/P8.zip")));
    EXPECT_EQ(readTestFile(manifest).trimmed().split('\n').size(), 2);
}

// keygen makes a key pair; --sign writes the archive's signature beside it, which the public
// key verifies; an archive built again without --sign loses the old signature.
TEST_F(PatchToolsTest, SignsArchivesWithAKeyOfItsOwnMaking)
{
    const QString key = root + QStringLiteral("keys/maker.key");
    QDir().mkpath(root + QStringLiteral("keys"));
    // keygen writes the secret key at the given path and the public key beside it as "<path>.pub".
    ToolRun run = runTool(QStringLiteral("zvn_patch_builder"), {QStringLiteral("keygen"), key});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Masks the group and other read and write bits; any one left set fails the check.
    EXPECT_EQ(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions()) << "the secret key is readable by its owner only";
    const QByteArray publicKeyText = readTestFile(key + QStringLiteral(".pub")).trimmed();
    // keygen also prints the public key on stdout; it is base64 text that decodes to
    // kPatchPublicKeyBytes bytes.
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(publicKeyText))) << run.out.toStdString();
    const QByteArray publicKey = QByteArray::fromBase64(publicKeyText);
    ASSERT_EQ(publicKey.size(), zvn::upd::kPatchPublicKeyBytes);
    const QByteArray secretFile = readTestFile(key);
    // A second keygen on the same path must fail and leave the secret key's bytes untouched.
    EXPECT_NE(runTool(QStringLiteral("zvn_patch_builder"), {QStringLiteral("keygen"), key}).exitCode, 0);
    EXPECT_EQ(readTestFile(key), secretFile) << "an existing key is never replaced";

    const QString archive = root + QStringLiteral("www/P9.zip");
    // --sign writes "<archive>.sig" holding the raw signature of kPatchSignatureBytes bytes, which
    // fVerifyPatchFile accepts with the decoded public key.
    run = runTool(QStringLiteral("zvn_patch_builder"), {src, archive, QStringLiteral("--sign"), key});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray signature = readTestFile(archive + QStringLiteral(".sig"));
    EXPECT_EQ(signature.size(), zvn::upd::kPatchSignatureBytes);
    EXPECT_TRUE(zvn::upd::fVerifyPatchFile(archive, signature, publicKey));

    // A key file that is not one refuses the build before anything is written.
    ASSERT_TRUE(writeTestFile(root + QStringLiteral("keys/bad.key"), "# nothing here\nAAAA\n"));
    // The file holds only a comment line and a short base64 line, so the build fails and P10.zip
    // is never created.
    run = runTool(QStringLiteral("zvn_patch_builder"),
                  {src, root + QStringLiteral("www/P10.zip"), QStringLiteral("--sign"), root + QStringLiteral("keys/bad.key")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("www/P10.zip")));

    // Rebuilding the same archive path without --sign removes the earlier .sig.
    run = runTool(QStringLiteral("zvn_patch_builder"), {src, archive});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".sig"))) << "the old signature would not match";
}

// A patch the clients could not deploy is refused before an archive is written.
TEST_F(PatchToolsTest, RefusesBrokenPatchFolders)
{
    // A default-constructed QByteArray is null while a literal is not, so isNull() below tells "no
    // list file" apart from a given list.
    struct Case {
        const char *what;
        QByteArray list;  // null: no UpdateList.lst at all
    };
    const Case cases[] = {
        {"no UpdateList.lst", QByteArray()},
        {"copy source missing", "[copy]\r\ncnt=1\r\ncopy1=bin\\gone.dll-bin\\gone.dll\r\n"},
        {"copy without target", "[copy]\r\ncnt=1\r\ncopy1=bin\\tool.dll\r\n"},
        {"script missing", "[upddb]\r\ncnt=1\r\nupddb1=sql\\gone.sql\r\n"},
        {"new updater announced, not carried", "[update]\r\nupdateEx=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list is removed before every case so no case inherits an earlier case's list.
        QFile::remove(src + QStringLiteral("UpdateList.lst"));
        if (!c.list.isNull()) {
            ASSERT_TRUE(writeTestFile(src + QStringLiteral("UpdateList.lst"), c.list));
        }
        const QString archive = root + QStringLiteral("bad.zip");
        const ToolRun run = runTool(QStringLiteral("zvn_patch_builder"), {src, archive});
        // Each refusal exits with exactly 1, writes "error:" to stderr and leaves no archive.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("error:"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(archive));
    }
}

// A database created by zvn_dbtool is the client's database: an upgrade script adds a column
// the tool then shows; another key cannot read it.
TEST(DbToolTest, CreatedDatabaseTakesUpgradeScripts)
{
    TempClient client;
    // The updater globals are reset at the start and end so debug=1 and other global state do not
    // leak into other tests.
    zvn::upd::resetUpdaterGlobals();
    zvn::gCfg().debug = 1;
    ASSERT_TRUE(writeTestFile(client.file(QStringLiteral("init.sql")),
                              "CREATE TABLE t(v TEXT);\nINSERT INTO t VALUES('一');\n"));
    const QString db = client.file(QStringLiteral("data/KW.db"));
    ToolRun run = runTool(QStringLiteral("zvn_dbtool"),
                          {QStringLiteral("--create"), db, QStringLiteral("--sql"), client.file(QStringLiteral("init.sql"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Creating over an existing database must fail.
    EXPECT_NE(runTool(QStringLiteral("zvn_dbtool"), {QStringLiteral("--create"), db}).exitCode, 0)
        << "an existing database is never replaced";

    ASSERT_TRUE(writeTestFile(client.file(QStringLiteral("update/up.sql")),
                              "ALTER TABLE t ADD COLUMN note TEXT DEFAULT '新'\r\ngo\r\n"));
    // The upgrade script is run by the updater's own script runner, not by the tool.
    EXPECT_TRUE(zvn::upd::fExecSqlScript(client.file(QStringLiteral("update/up.sql"))));

    run = runTool(QStringLiteral("zvn_dbtool"),
                  {QStringLiteral("--db"), db, QStringLiteral("--header"), QStringLiteral("--query"),
                   QStringLiteral("SELECT v, note FROM t")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --header prints the column names first, with "|" between columns; the column default fills
    // in the row that existed before the script ran.
    EXPECT_EQ(run.out, QStringLiteral("v|note\n一|新\n"));

    QString otherKey = QString::fromLatin1(zvn::build::kDatabaseKey);
    // Sets the first character to 'x', or to 'y' when it already is 'x', so this key always
    // differs from the build key.
    otherKey[0] = otherKey[0] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    run = runTool(QStringLiteral("zvn_dbtool"),
                  {QStringLiteral("--db"), db, QStringLiteral("--key"), otherKey, QStringLiteral("--query"),
                   QStringLiteral("SELECT 1")});
    // With a wrong key the query exits with 1 and prints nothing on stdout.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    zvn::upd::resetUpdaterGlobals();
}

}  // namespace
