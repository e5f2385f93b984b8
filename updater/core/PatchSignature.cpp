#include "updater/core/PatchSignature.h"

#include "common/UpdateLog.h"
#include "platform/Files.h"
#include "updater/core/DeployJournal.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateDecision.h"

#include <QFile>
#include <QUrl>

#include <sodium.h>

#include <optional>

namespace zvn::upd {

QString fSignaturePath(const QString &archivePath)
{
    return archivePath + QStringLiteral(".sig");
}

bool fVerifyPatchFile(const QString &archivePath, const QByteArray &signature, const QByteArray &publicKey)
{
    if (signature.size() != kPatchSignatureBytes || publicKey.size() != kPatchPublicKeyBytes)
        return false;
    if (sodium_init() < 0)
        return false;

    QFile file(platform::resolvePath(archivePath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The archive is mapped rather than read, so that a large one costs no memory of its own.
    const qint64 size = file.size();
    const uchar *bytes = nullptr;
    if (size > 0) {
        bytes = file.map(0, size);
        if (!bytes)
            return false;
    }
    static const unsigned char kNothing = 0;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       bytes ? bytes : &kNothing, static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

bool fCheckPatchSignature(const QString &archivePath, bool downloadedNow, const StepReport &report,
                          int connectTimeoutMs)
{
    const QByteArray key = patchPublicKey();
    if (key.isEmpty())
        return true;

    const QString signaturePath = fSignaturePath(archivePath);
    bool haveSignature = platform::fileExists(signaturePath) && !downloadedNow;
    if (!haveSignature) {
        // A signature left from an earlier archive must not stand in for this one's.
        if (platform::pathExists(signaturePath))
            platform::deleteFile(signaturePath);
        report.pumpEvents();
        const QUrl url(fGetServerPath() + gLatestPatch.downuri + QStringLiteral(".sig"));
        haveSignature = fDownloadArchive(url, signaturePath, kPatchSignatureBytes, report.pump, connectTimeoutMs)
            == DownloadOutcome::Complete;
    }
    if (haveSignature) {
        const std::optional<QByteArray> signature = platform::readFile(signaturePath);
        if (signature && fVerifyPatchFile(archivePath, *signature, key))
            return true;
    }

    // Refused before anything is unpacked: the next run downloads both afresh. What an earlier
    // try of the refused archive did is no guide to the next one: its journal goes too.
    platform::deleteFile(archivePath);
    platform::deleteFile(signaturePath);
    if (platform::pathExists(DeployJournal::pathFor(archivePath)))
        platform::deleteFile(DeployJournal::pathFor(archivePath));
    report.setStatus(QStringLiteral("离线更新失败，无法更新！"));
    pWriteLog(QStringLiteral("E006A-下载更新包发生异常"));
    return false;
}

}  // namespace zvn::upd
