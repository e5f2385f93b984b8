// The patch public key of the programs: the build setting ZVN_PATCH_PUBLIC_KEY (Base64 of the
// 32-byte key, checked when the build is configured). The tests of signed patches link a
// development key in place of this file.
#include "updater/core/PatchSignature.h"

#include "zvn_build_settings.h"

namespace zvn::upd {

QByteArray patchPublicKey()
{
    return QByteArray::fromBase64(QByteArray(zvn::build::kPatchPublicKey));
}

}  // namespace zvn::upd
