// Signed patches end to end: zvn_patch_builder signs with the development key and publishes to
// the stand-in, and a client built with that key (this binary's core) deploys only what the
// key signed. Whatever it refuses leaves the client folder as it was, with nothing unpacked.
#include "tests/e2e/PublishedPatch.h"

#include "updater/core/PatchSignature.h"

#include <QFile>

using zvntest::ZipItem;

namespace {

const QString kRefusedLog = QStringLiteral("E006A-下载更新包发生异常");

// A patch that copies a new listening.dat and replaces the main application: what an attacker
// would like clients to run.
const QString kCopyList = QStringLiteral("[copy]\ncnt=2\ncopy1=lib\\listening.dat-lib\\listening.dat\n"
                                         "copy2=KW.exe-KW.exe\n");
const QList<ZipItem> kCopyFiles{{QStringLiteral("lib/listening.dat"), "unit 1-12"},
                                {QStringLiteral("KW.exe"), "another main application"}};

class SignedPatchE2E : public zvntest::PublishedPatchTest {
protected:
    void SetUp() override
    {
        PublishedPatchTest::SetUp();
        ASSERT_EQ(zvn::upd::patchPublicKey().size(), zvn::upd::kPatchPublicKeyBytes) << "built with the development key";
    }

    void expectRefused(const QStringList &before)
    {
        EXPECT_EQ(client.logLines().value(client.logLines().size() - 1), kRefusedLog);
        EXPECT_EQ(ui.info, QStringLiteral("离线更新失败，无法更新！"));
        EXPECT_EQ(clientFiles(), before) << "nothing in the client folder changed";
        for (const QString &entry : updateFolder()) {
            EXPECT_TRUE(entry == QLatin1String("upd.log"))
                << entry.toStdString() << ": the archive and its signature are removed, nothing is unpacked";
        }
    }
};

}  // namespace

TEST_F(SignedPatchE2E, SignedArchiveIsDeployed)
{
    publish(QStringLiteral("P1"), patchFolder(QStringLiteral("P1"), kCopyList, kCopyFiles), QStringLiteral("201401010800"));
    ASSERT_TRUE(QFile::exists(standin.root() + QStringLiteral("/P1.zip.sig")));

    EXPECT_TRUE(runUpdate());

    EXPECT_EQ(client.read(QStringLiteral("lib/listening.dat")), QByteArray("unit 1-12"));
    EXPECT_EQ(client.read(QStringLiteral("KW.exe")), QByteArray("another main application"));
    EXPECT_TRUE(client.exists(QStringLiteral("update/P1.zip")));
    EXPECT_EQ(client.read(QStringLiteral("update/P1.zip.sig")), zvntest::readTestFile(standin.root() + QStringLiteral("/P1.zip.sig")));
    EXPECT_EQ(requested().filter(QStringLiteral("/dl/P1.zip")).size(), 2) << requested().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(client.logLines().last(), QStringLiteral("I014"));
}

// What was done to the published archive before the client fetched it.
enum class Spoiled { Unsigned, SignatureOfAnotherArchive, ByteFlippedAfterSigning };

class RefusedPatchE2E : public SignedPatchE2E, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(RefusedPatchE2E, ArchiveTheKeyDidNotSignIsRefused)
{
    const QString archive = publish(QStringLiteral("P1"), patchFolder(QStringLiteral("P1"), kCopyList, kCopyFiles),
                                    QStringLiteral("201401010800"), GetParam() != Spoiled::Unsigned);
    if (GetParam() == Spoiled::SignatureOfAnotherArchive) {
        const QString other = publish(QStringLiteral("Q1"), patchFolder(QStringLiteral("Q1"), QStringLiteral("[copy]\ncnt=0\n"), {}),
                                      QStringLiteral("201301020000"));
        QFile::remove(archive + QStringLiteral(".sig"));
        ASSERT_TRUE(QFile::copy(other + QStringLiteral(".sig"), archive + QStringLiteral(".sig")));
    } else if (GetParam() == Spoiled::ByteFlippedAfterSigning) {
        QByteArray bytes = zvntest::readTestFile(archive);
        bytes[bytes.size() / 2] = static_cast<char>(bytes.at(bytes.size() / 2) ^ 0x20);
        ASSERT_TRUE(zvntest::writeTestFile(archive, bytes));
    }
    const QStringList before = clientFiles();

    EXPECT_FALSE(runUpdate());

    expectRefused(before);
    EXPECT_EQ(requested().filter(QStringLiteral("/dl/P1.zip.sig")).size(), 1) << "the signature was asked for";
}

INSTANTIATE_TEST_SUITE_P(Spoiled, RefusedPatchE2E,
                         ::testing::Values(Spoiled::Unsigned, Spoiled::SignatureOfAnotherArchive,
                                           Spoiled::ByteFlippedAfterSigning),
                         [](const ::testing::TestParamInfo<Spoiled> &info) {
                             switch (info.param) {
                             case Spoiled::Unsigned: return std::string("Unsigned");
                             case Spoiled::SignatureOfAnotherArchive: return std::string("SignatureOfAnotherArchive");
                             case Spoiled::ByteFlippedAfterSigning: return std::string("ByteFlippedAfterSigning");
                             }
                             return std::string();
                         });

TEST_F(SignedPatchE2E, ArchiveReplacedOnDiskBeforeTheRetryIsRefused)
{
    // The first run downloads and verifies the archive; its deployment then fails at the first
    // copy (the target's folder would be a file), so the archive stays on disk for the next start.
    const QString list = QStringLiteral("[copy]\ncnt=1\ncopy1=lib\\listening.dat-KW.exe\\listening.dat\n");
    publish(QStringLiteral("P1"), patchFolder(QStringLiteral("P1"), list, kCopyFiles), QStringLiteral("201401010800"));
    const QStringList before = clientFiles();
    EXPECT_FALSE(runUpdate());
    EXPECT_EQ(client.logLines().last(), QStringLiteral("I009-i=1"));
    ASSERT_TRUE(client.exists(QStringLiteral("update/P1.zip")));
    ASSERT_TRUE(client.exists(QStringLiteral("update/P1.zip.sig")));
    EXPECT_EQ(clientFiles(), before);

    // Replaced on disk by a well-formed archive of the same name that would deploy.
    const QString forged = scratch.path() + QStringLiteral("/forged/P1.zip");
    ASSERT_TRUE(runBuilder({patchFolder(QStringLiteral("forged"), kCopyList, kCopyFiles), forged}));
    QFile::remove(client.file(QStringLiteral("update/P1.zip")));
    ASSERT_TRUE(QFile::copy(forged, client.file(QStringLiteral("update/P1.zip"))));
    const int requestsBefore = requested().size();

    EXPECT_FALSE(runUpdate());

    expectRefused(before);
    EXPECT_EQ(requested().size(), requestsBefore) << "the archive on disk was checked, not fetched again";
}
