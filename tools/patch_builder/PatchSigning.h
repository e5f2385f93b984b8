// Signing patch archives: the maker's key pair, its secret key file, and the detached Ed25519
// signature written beside an archive as <archive>.sig (64 raw bytes), which clients built with
// the public key (ZVN_PATCH_PUBLIC_KEY) check before they deploy the archive.
#pragma once

#include <QByteArray>
#include <QString>

namespace zvn::patch {

struct SigningKey {
    QByteArray secretKey;  // 64 bytes (seed and public key)
    QByteArray publicKey;  // 32 bytes
    QString error;         // why the key could not be made or read; empty when it is usable

    bool ok() const { return error.isEmpty(); }
    // The public key as the build setting ZVN_PATCH_PUBLIC_KEY takes it.
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
};

// A new random key pair.
SigningKey generateSigningKey();

// Writes the secret key file, readable by its owner only; refuses a file that exists. Empty on
// success, otherwise the reason.
QString writeSecretKeyFile(const QString &path, const SigningKey &key);
// Reads a secret key file written by writeSecretKeyFile (and checks that its halves belong
// together).
SigningKey readSecretKeyFile(const QString &path);

// The signature file of an archive: archive path + ".sig".
QString signaturePathOf(const QString &archivePath);

// Signs the bytes of the archive and writes <archive>.sig (replacing an existing one once the
// new one is complete); the signature is verified with the public key before it is kept. Empty
// on success, otherwise the reason.
QString signArchive(const QString &archivePath, const SigningKey &key);

}  // namespace zvn::patch
