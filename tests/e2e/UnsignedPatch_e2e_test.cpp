// A client built without a patch key (the suite's default) deploys an unsigned archive from the
// stand-in exactly as before signatures existed, and never asks for a signature.
#include "tests/e2e/PublishedPatch.h"

#include "updater/core/PatchSignature.h"

using zvntest::ZipItem;

namespace {

using UnsignedPatchE2E = zvntest::PublishedPatchTest;

}  // namespace

TEST_F(UnsignedPatchE2E, ClientWithoutAKeyDeploysUnsignedArchives)
{
    if (!zvn::upd::patchPublicKey().isEmpty())
        GTEST_SKIP() << "this build sets ZVN_PATCH_PUBLIC_KEY";
    const QString list = QStringLiteral("[copy]\ncnt=1\ncopy1=lib\\listening.dat-lib\\listening.dat\n");
    const QList<ZipItem> files{{QStringLiteral("lib/listening.dat"), "unit 1-12"}};
    publish(QStringLiteral("P1"), patchFolder(QStringLiteral("P1"), list, files), QStringLiteral("201401010800"), false);

    EXPECT_TRUE(runUpdate());

    EXPECT_EQ(client.read(QStringLiteral("lib/listening.dat")), QByteArray("unit 1-12"));
    EXPECT_EQ(updateFolder(), QStringList({QStringLiteral("P1.zip"), QStringLiteral("upd.log"), QStringLiteral("updateNotes.cfg")}));
    EXPECT_EQ(client.logLines(),
              QStringList({QStringLiteral("I017-cnt=1"), QStringLiteral("I002-DeployTime =201301010000"),
                           QStringLiteral("I004-com  :201401010800"),
                           QStringLiteral("I008-关闭已经打开的进程"), QStringLiteral("I009"), QStringLiteral("I010"),
                           QStringLiteral("I011"), QStringLiteral("I012"), QStringLiteral("I014")}));
    EXPECT_TRUE(requested().filter(QStringLiteral(".sig")).isEmpty()) << "no signature is asked for";
}
