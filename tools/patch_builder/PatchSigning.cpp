/*
 * Creates, stores and loads Ed25519 signing keys with libsodium and signs archives with them. A
 * key file from writeSecretKeyFile holds two "#" lines, the second showing the public key, then
 * the Base64 secret key, which is the only line readSecretKeyFile uses. A generated or loaded
 * SigningKey goes to signArchive, which signs the whole archive in memory and writes the 64-byte
 * detached signature to the path that signaturePathOf gives. Every function here that calls
 * libsodium initialises it first.
 */
#include "tools/patch_builder/PatchSigning.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace zvn::patch {

namespace {

const QByteArray kKeyFileHeader = QByteArrayLiteral("# zvn patch signing key (secret): keep this file private.");
const QByteArray kPublicKeyLine = QByteArrayLiteral("# public key (ZVN_PATCH_PUBLIC_KEY): ");

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

bool initSodium()
{
    // sodium_init returns 1 when it was already initialised, so only a negative result is a
    // failure, and repeated calls are allowed.
    return sodium_init() >= 0;
}

}  // namespace

SigningKey generateSigningKey()
{
    SigningKey key;
    if (!initSodium()) {
        key.error = QStringLiteral("the crypto library cannot be initialised");
        return key;
    }
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(key.publicKey.data()),
                        reinterpret_cast<unsigned char *>(key.secretKey.data()));
    return key;
}

QString writeSecretKeyFile(const QString &path, const SigningKey &key)
{
    QFile file(path);
    // Created readable by the owner only, and never over an existing key.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
    // The layout is a header line, a comment line with the public key, then the Base64 secret key;
    // the reader skips the "#" lines.
    const QByteArray text = kKeyFileHeader + '\n' + kPublicKeyLine + key.publicKey.toBase64() + '\n'
        + key.secretKey.toBase64() + '\n';
    if (file.write(text) != text.size() || !file.flush()) {
        // A short write removes the partial file, so a later attempt is not refused by NewOnly.
        file.remove();
        return QStringLiteral("cannot write %1").arg(path);
    }
    return QString();
}

SigningKey readSecretKeyFile(const QString &path)
{
    SigningKey key;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        key.error = QStringLiteral("cannot read the key file %1: %2").arg(path, file.errorString());
        return key;
    }
    QByteArray encoded;
    // The first line that is neither blank nor a "#" comment is taken as the key; later lines are
    // ignored.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            encoded = line;
            break;
        }
    }
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Any Base64 error, or a decoded length other than the 64-byte secret key size, rejects the
    // file.
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES) {
        key.error = QStringLiteral("%1 is not a secret key file of zvn_patch_builder keygen").arg(path);
        return key;
    }
    if (!initSodium()) {
        key.error = QStringLiteral("the crypto library cannot be initialised");
        return key;
    }
    key.secretKey = decoded.decoded;
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    // The public key is copied out of the secret key's second half, so at this point it is only as
    // sound as the file.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(key.publicKey.data()), bytesOf(key.secretKey));
    // The secret key carries its public half: both must belong to one key pair.
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_ed25519_sk_to_seed(seed, bytesOf(key.secretKey));
    // Regenerating the pair from the seed yields the public key that truly belongs to it; a
    // mismatch means the file's two halves disagree.
    crypto_sign_seed_keypair(pk, sk, seed);
    const bool consistent = sodium_memcmp(pk, bytesOf(key.publicKey), sizeof pk) == 0;
    // The stack copies of the seed and secret key are wiped before returning.
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(sk, sizeof sk);
    if (!consistent) {
        // The key is reset so that a damaged file yields no key material, only the error.
        key = SigningKey{};
        key.error = QStringLiteral("%1 is damaged: its two halves do not belong together").arg(path);
    }
    return key;
}

QString signaturePathOf(const QString &archivePath)
{
    return archivePath + QStringLiteral(".sig");
}

QString signArchive(const QString &archivePath, const SigningKey &key)
{
    // The sizes are checked too, because a default or hand-built SigningKey has an empty error and
    // would pass ok().
    if (!key.ok() || key.secretKey.size() != crypto_sign_SECRETKEYBYTES
        || key.publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return QStringLiteral("no usable signing key");
    if (!initSodium())
        return QStringLiteral("the crypto library cannot be initialised");

    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(archivePath, archive.errorString());
    const QByteArray bytes = archive.readAll();
    // The whole archive is held in memory; a read shorter than the file's size is refused.
    if (bytes.size() != archive.size())
        return QStringLiteral("cannot read %1").arg(archivePath);

    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytesOf(bytes),
                         static_cast<unsigned long long>(bytes.size()), bytesOf(key.secretKey));
    // Verifying with the stored public key before writing catches a secret key whose public half
    // does not match it.
    if (crypto_sign_verify_detached(bytesOf(signature), bytesOf(bytes), static_cast<unsigned long long>(bytes.size()),
                                    bytesOf(key.publicKey))
        != 0)
        return QStringLiteral("the signature of %1 does not verify").arg(archivePath);

    const QString path = signaturePathOf(archivePath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier .sig file intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        return QStringLiteral("cannot write %1").arg(path);
    return QString();
}

}  // namespace zvn::patch
