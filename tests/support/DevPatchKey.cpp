// The development patch key (sample/patch-signing/dev-signing.key.pub) in place of the build's:
// the updater core of the tests of signed patches (zvn_updater_core_devkey). The programs take
// their key from the build setting only (updater/core/PatchKey.cpp).
#include "updater/core/PatchSignature.h"

namespace zvn::upd {

QByteArray patchPublicKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(ZVN_DEV_PATCH_PUBLIC_KEY));
}

}  // namespace zvn::upd
