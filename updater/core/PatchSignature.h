// Signed patch archives. A client built with a patch public key deploys an archive only when
// the Ed25519 signature of the archive's bytes, published beside it as <downuri>.sig and kept
// beside it on disk as <archive>.sig, is valid for that key. The check runs right before each
// deployment, so an archive changed on disk after its download is refused too. A client built
// without a key does none of this.
#pragma once

#include "updater/core/Download.h"
#include "updater/core/StepReport.h"

#include <QByteArray>
#include <QString>

namespace zvn::upd {

// A detached signature is exactly this many raw bytes; a public key this many.
inline constexpr int kPatchSignatureBytes = 64;
inline constexpr int kPatchPublicKeyBytes = 32;

// The public key of this build, decoded; empty when the build takes unsigned patches. The
// programs get the build setting ZVN_PATCH_PUBLIC_KEY (updater/core/PatchKey.cpp).
QByteArray patchPublicKey();

// The signature file of an archive: archive path + ".sig".
QString fSignaturePath(const QString &archivePath);

// True when signature is a valid Ed25519 signature by publicKey of the whole content of the
// file. False for a missing or unreadable file and for a signature or key of the wrong size.
bool fVerifyPatchFile(const QString &archivePath, const QByteArray &signature, const QByteArray &publicKey);

// The check before a deployment, a no-op (true) without a key. Downloads the signature of
// gLatestPatch (<server path><downuri>.sig) when the archive came with this run's download or
// no signature lies beside it, then verifies the archive. A refused archive and its signature
// are removed and the step fails as a failed download: status "离线更新失败，无法更新！", log
// "E006A-下载更新包发生异常", false.
bool fCheckPatchSignature(const QString &archivePath, bool downloadedNow, const StepReport &report,
                          int connectTimeoutMs = kDownloadConnectTimeoutMs);

}  // namespace zvn::upd
