// Signed patch archives with the development patch key (this binary links the updater core
// with that key): the signature is fetched beside the archive, checked before every
// deployment, and an archive that fails the check is removed with its signature before
// anything is unpacked.
#include "tests/support/CannedHttpServer.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempClient.h"
#include "tests/support/ZipFixture.h"

#include "common/SystemInfo.h"
#include "updater/core/Deploy.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/PatchSignature.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sodium.h>

using namespace zvn::upd;

namespace {

// The status text the window must show after a refusal; expectRefused compares ui.info with it
// exactly.
const QString kRefusedStatus = QStringLiteral("离线更新失败，无法更新！");
// Expected as the last line of upd.log after a refusal; a verified archive adds no line, so this
// line is the only trace the check leaves.
const QString kRefusedLog = QStringLiteral("E006A-下载更新包发生异常");

// The secret half of the development key: the last line of its key file.
QByteArray devSecretKey()
{
    // ZVN_SOURCE_DIR is pasted as a string literal before the relative path, so the key is read
    // from the source tree.
    QFile file(QStringLiteral(ZVN_SOURCE_DIR "/sample/patch-signing/dev-signing.key"));
    // An unreadable key file gives an empty key, and sign() then returns an empty signature, which
    // the size assertions in SetUp and in the free test catch.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // trimmed() drops the final newline first, so the last element is the key line and not an
    // empty string; earlier lines are ignored.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // The base64 text decodes to the raw libsodium secret key, whose length sign() checks against
    // crypto_sign_SECRETKEYBYTES.
    return QByteArray::fromBase64(lines.last().trimmed());
}

// Returns a detached libsodium signature of bytes, 64 bytes long on success. The default argument
// is evaluated at each call, so the key file is read again every time.
QByteArray sign(const QByteArray &bytes, const QByteArray &secretKey = devSecretKey())
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // On a failed init or a key of the wrong length a null array comes back; passed to serve(),
    // that null array means no signature reply is registered.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    // The length out-pointer is null because a detached signature always has crypto_sign_BYTES
    // bytes.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// A freshly generated key pair of which only the secret half is kept, so signatures made with it
// do not match the linked public key.
QByteArray otherSecretKey()
{
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    if (sodium_init() >= 0)
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
    return sk;
}

// bytes is taken by value, so the caller's array is untouched; the lowest bit of byte at is
// toggled, e.g. flipped(good, 10) changes only byte 10 of the 64-byte signature. at must be a
// valid index.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = static_cast<char>(bytes.at(at) ^ 0x01);
    return bytes;
}

// Prepares a client whose c/b.dll holds old-b, an encrypted p1.zip that replaces it, the archive's
// signature, and a local HTTP server that answers 404 until serve() registers replies. Updater
// globals are reset in SetUp and TearDown because fGetUpdate reads them.
class PatchSignatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys.fakeProcesses().fakeWindows().fakeShell();
        zvn::gSystemInfo().setFilename(client.file(QStringLiteral("data/System.ini")));
        resetUpdaterGlobals();
        gLatestPatch = TPatchInfo{};
        report = reportTo(ui);
        // The old value of this shared status flag is saved and restored in TearDown, so forcing
        // it true here does not leak into other tests.
        m_savedStage0 = gInternetCheck().FStatusList[0];
        gInternetCheck().FStatusList[0] = true;
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=0\n[log]\ndebug=1\n"));
        client.write(QStringLiteral("c/b.dll"), "old-b");

        // The patch copies a\b.dll over c\b.dll.
        const QString served = scratch.path() + QStringLiteral("/p1.zip");
        // writeZip returns an error text that is empty on success; the archive holds the p1
        // folder, the copy instruction in UpdateList.lst and the new b.dll, encrypted with the
        // build's archive password.
        const QString made = zvntest::writeZip(
            served,
            {{QStringLiteral("p1/"), {}, true},
             {QStringLiteral("p1/UpdateList.lst"), "[copy]\r\ncnt=1\r\ncopy1=a\\b.dll-c\\b.dll\r\n"},
             {QStringLiteral("p1/a/b.dll"), "new-b"}},
            zvntest::ZipCrypt::TradPkware, QByteArray(zvn::build::kArchivePassword), true);
        ASSERT_TRUE(made.isEmpty()) << qPrintable(made);
        // The bytes read back from disk are the ones served and signed, so the signature covers
        // the encrypted archive as a whole.
        archive = zvntest::readTestFile(served);
        ASSERT_FALSE(archive.isEmpty());
        signature = sign(archive);
        // The fixture's signature must have the size the updater expects, otherwise every fixture
        // test stops here.
        ASSERT_EQ(signature.size(), kPatchSignatureBytes);

        ASSERT_TRUE(server.listen());
        // Any target without its own reply gets this 404, which is how an unpublished signature
        // reaches the updater.
        server.setReply(404, "text/plain", "not found");
        // The port is known only after listen(), so System.ini is written afterwards;
        // DownloadUrl=files is why every request target starts with /files/.
        client.writeText(QStringLiteral("data/System.ini"),
                         QStringLiteral("[config]\nServeIP=127.0.0.1\nServePort=%1\nDownloadUrl=files\n").arg(server.port()));
        // downuri is the name requested from the server (/files/p1.zip), while gPatchFile is the
        // local path in the client's update folder.
        gLatestPatch.downuri = QStringLiteral("p1.zip");
        gLatestPatch.khdsjb_mc = QStringLiteral("p1.zip");
        gPatchFile = client.file(QStringLiteral("update/p1.zip"));
    }

    void TearDown() override
    {
        zvn::gSystemInfo().setFilename(QString());
        gInternetCheck().FStatusList[0] = m_savedStage0;
        gLatestPatch = TPatchInfo{};
        resetUpdaterGlobals();
    }

    // A null servedSignature leaves whatever reply /files/p1.zip.sig already had, the 404 default
    // or one from an earlier call; an empty but non-null array is served as an empty body.
    void serve(const QByteArray &served, const QByteArray &servedSignature)
    {
        server.setReplyFor("/files/p1.zip", 200, "application/zip", served);
        if (!servedSignature.isNull())
            server.setReplyFor("/files/p1.zip.sig", 200, "application/octet-stream", servedSignature);
    }
    // Targets in the order received, accumulated over every fGetUpdate call in the test.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> list;
        for (const auto &request : server.requests())
            list.append(request.target);
        return list;
    }
    // The state after a refused archive: refusal line last in the log, refusal text in the window,
    // archive and signature deleted, no p1 folder unpacked, c/b.dll still old-b, and no
    // updateNotes.cfg recording the patch.
    void expectRefused()
    {
        // value() yields an empty string when the log is empty, so a missing log fails the
        // comparison instead of indexing out of range.
        EXPECT_EQ(client.logLines().value(client.logLines().size() - 1), kRefusedLog);
        EXPECT_EQ(ui.info, kRefusedStatus);
        EXPECT_FALSE(client.exists(QStringLiteral("update/p1.zip"))) << "the archive is removed";
        EXPECT_FALSE(client.exists(QStringLiteral("update/p1.zip.sig"))) << "its signature is removed";
        EXPECT_FALSE(client.exists(QStringLiteral("update/p1"))) << "nothing was unpacked";
        EXPECT_EQ(client.read(QStringLiteral("c/b.dll")), QByteArray("old-b"));
        EXPECT_FALSE(client.exists(QStringLiteral("update/updateNotes.cfg")));
    }

    QTemporaryDir scratch;
    TempClient client;
    zvntest::FakeSystem sys;
    zvntest::RecordingUi ui;
    StepReport report;
    zvntest::CannedHttpServer server;
    QByteArray archive;
    QByteArray signature;

private:
    bool m_savedStage0 = false;
};

}  // namespace

// Calls fVerifyPatchFile directly with the linked public key: one good signature, then single
// changes to signature, key or file that must each fail.
TEST(PatchSignature, VerifiesTheWholeFileWithTheKey)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.zip");
    const QByteArray bytes = QByteArrayLiteral("PK\x03\x04 some archive bytes");
    ASSERT_TRUE(zvntest::writeTestFile(file, bytes));
    // The key length is asserted first so the cases below cannot fail merely because no key was
    // linked in.
    const QByteArray key = patchPublicKey();
    ASSERT_EQ(key.size(), kPatchPublicKeyBytes) << "the development key is linked in";
    const QByteArray good = sign(bytes);

    EXPECT_TRUE(fVerifyPatchFile(file, good, key));
    // Each case changes one input: one signature bit, the signed bytes, the signing key, 63 or 65
    // signature bytes, an empty signature, or a key cut to 31 bytes.
    struct Case {
        const char *what;
        QByteArray signature;
        QByteArray key;
    } cases[] = {
        {"flipped signature bit", flipped(good, 10), key},
        {"signature of other bytes", sign(bytes + "x"), key},
        {"signed with another key", sign(bytes, otherSecretKey()), key},
        {"short signature", good.left(63), key},
        {"long signature", good + "x", key},
        {"empty signature", QByteArray(), key},
        {"short key", good, key.left(31)},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(fVerifyPatchFile(file, c.signature, c.key)) << c.what;

    // Only the file's last byte changes while the signature stays, so passing would mean the file
    // was not read to its end.
    ASSERT_TRUE(zvntest::writeTestFile(file, flipped(bytes, bytes.size() - 1)));
    EXPECT_FALSE(fVerifyPatchFile(file, good, key)) << "a byte of the file changed";
    EXPECT_FALSE(fVerifyPatchFile(dir.path() + QStringLiteral("/missing.zip"), good, key));
    ASSERT_TRUE(zvntest::writeTestFile(file, QByteArray()));
    // The empty file is accepted with the signature of zero bytes, so emptiness alone is no reason
    // to refuse.
    EXPECT_TRUE(fVerifyPatchFile(file, sign(QByteArray()), key)) << "an empty file has a signature too";
}

TEST_F(PatchSignatureTest, SignedArchiveIsDownloadedWithItsSignatureAndDeployed)
{
    serve(archive, signature);

    EXPECT_TRUE(fGetUpdate(report));

    // The archive is fetched first and its signature second.
    EXPECT_EQ(targets(), QList<QByteArray>({"/files/p1.zip", "/files/p1.zip.sig"}));
    EXPECT_EQ(client.read(QStringLiteral("c/b.dll")), QByteArray("new-b"));
    EXPECT_EQ(client.read(QStringLiteral("update/p1.zip")), archive) << "the archive is kept";
    EXPECT_EQ(client.read(QStringLiteral("update/p1.zip.sig")), signature) << "and its signature beside it";
    // No partly downloaded signature is left under the .download name.
    EXPECT_FALSE(client.exists(QStringLiteral("update/p1.zip.sig.download")));
    EXPECT_EQ(client.logLines(), QStringList({QStringLiteral("I008-关闭已经打开的进程"), QStringLiteral("I009"),
                                              QStringLiteral("I010"), QStringLiteral("I011"), QStringLiteral("I012"),
                                              QStringLiteral("I014")}))
        << "a verified archive adds no line to the log";
}

TEST_F(PatchSignatureTest, DownloadedArchivesWithoutAValidSignatureAreRefused)
{
    const struct Case {
        const char *what;
        QByteArray served;
        QByteArray signature;  // null: the server has none
    } cases[] = {
        {"no signature published", archive, QByteArray()},
        {"signature of another archive", archive, sign(archive + "other")},
        {"byte flipped after signing", flipped(archive, archive.size() / 2), signature},
        {"signed with another key", archive, sign(archive, otherSecretKey())},
        {"signature of the wrong size", archive, signature + signature},
        {"empty signature", archive, QByteArray("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A signature left from an earlier archive must not stand in for the fetched one.
        client.write(QStringLiteral("update/p1.zip.sig"), signature);
        serve(c.served, c.signature);
        // serve() skips a null signature and the previous case's reply would still stand, so the
        // 404 is set here explicitly.
        if (c.signature.isNull())
            server.setReplyFor("/files/p1.zip.sig", 404, "text/plain", "not found");

        EXPECT_FALSE(fGetUpdate(report));

        // endsWith, because requests accumulate over the cases; the signature is still requested
        // last even when it turns out bad.
        EXPECT_TRUE(targets().endsWith("/files/p1.zip.sig"));
        expectRefused();
        // Removing the log gives the next case a fresh log, so its refusal line is checked on its
        // own.
        QFile::remove(client.file(QStringLiteral("update/upd.log")));
    }
}

TEST_F(PatchSignatureTest, ArchiveOnDiskIsVerifiedAgainBeforeEachDeployment)
{
    // Verified and kept on disk: deployed again without a download.
    client.write(QStringLiteral("update/p1.zip"), archive);
    client.write(QStringLiteral("update/p1.zip.sig"), signature);
    EXPECT_TRUE(fGetUpdate(report));
    // An archive with its signature already on disk causes no request at all.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(client.read(QStringLiteral("c/b.dll")), QByteArray("new-b"));

    // Changed on disk after it was verified: refused at the next run, nothing fetched.
    client.write(QStringLiteral("c/b.dll"), "old-b");
    QFile::remove(client.file(QStringLiteral("update/updateNotes.cfg")));
    // The good signature stays on disk and only the archive changes, so the refusal shows the
    // check runs again before this deployment.
    client.write(QStringLiteral("update/p1.zip"), flipped(archive, archive.size() / 2));
    EXPECT_FALSE(fGetUpdate(report));
    EXPECT_TRUE(server.requests().isEmpty());
    expectRefused();
}

TEST_F(PatchSignatureTest, ArchiveOnDiskWithoutItsSignatureFetchesIt)
{
    // An archive laid into the update folder by hand: its signature comes from the server.
    client.write(QStringLiteral("update/p1.zip"), archive);
    // The served archive body is junk; the expected target list proves it is never requested.
    serve("must not be fetched", signature);
    EXPECT_TRUE(fGetUpdate(report));
    EXPECT_EQ(targets(), QList<QByteArray>({"/files/p1.zip.sig"}));
    EXPECT_EQ(client.read(QStringLiteral("c/b.dll")), QByteArray("new-b"));

    // Without a server the archive cannot be checked and is refused.
    client.write(QStringLiteral("c/b.dll"), "old-b");
    QFile::remove(client.file(QStringLiteral("update/updateNotes.cfg")));
    // The signature fetched in the first run is deleted and the server answers 404, so no
    // signature can be found anywhere.
    QFile::remove(client.file(QStringLiteral("update/p1.zip.sig")));
    server.setReplyFor("/files/p1.zip.sig", 404, "text/plain", "not found");
    EXPECT_FALSE(fGetUpdate(report));
    expectRefused();
}
