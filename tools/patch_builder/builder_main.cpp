// zvn_patch_builder: packs a patch folder into the encrypted archive the updater deploys and,
// on request, publishes it in the stand-in service's patch list.
#include "tools/patch_builder/PatchArchive.h"
#include "tools/patch_builder/PatchSigning.h"
#include "tools/standin/Manifest.h"
#include "zvn_build_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

void printOut(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

// zvn_patch_builder keygen FILE: a new signing key pair; the secret key goes into FILE, the
// public key (the clients' build setting) into FILE.pub and onto the screen.
int keygen(const QStringList &args)
{
    // args holds "keygen" at index 0 and the key file at index 1, so exactly two positional
    // arguments are accepted. Options given along with keygen are never looked at. Exit code 2
    // marks a usage error and 1 a failed step, as in main.
    if (args.size() != 2) {
        printErr(QStringLiteral("Give the secret key file to write: zvn_patch_builder keygen FILE"));
        return 2;
    }
    const QString publicPath = args.at(1) + QStringLiteral(".pub");
    // The public file is checked before a key is generated or the secret file is written, so an
    // existing FILE.pub stops the run before anything is written.
    if (QFile::exists(publicPath)) {
        printErr(QStringLiteral("error: %1 exists already").arg(publicPath));
        return 1;
    }
    const zvn::patch::SigningKey key = zvn::patch::generateSigningKey();
    if (!key.ok()) {
        printErr(QStringLiteral("error: ") + key.error);
        return 1;
    }
    // An empty message means the secret key file was written; any other text is the reason it was
    // not.
    const QString error = zvn::patch::writeSecretKeyFile(args.at(1), key);
    if (!error.isEmpty()) {
        printErr(QStringLiteral("error: ") + error);
        return 1;
    }
    printOut(QStringLiteral("%1: secret signing key written; keep it private").arg(args.at(1)));
    // The public key also goes into FILE.pub, one line, for scripts that configure clients.
    QFile pub(publicPath);
    // NewOnly makes open fail instead of truncating if FILE.pub appeared after the check above. A
    // write of zero or fewer bytes, or a failed flush, counts as failure. By this point the secret
    // key file is already on disk.
    if (!pub.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || pub.write(key.publicKeyBase64().toLatin1() + '\n') <= 0 || !pub.flush()) {
        printErr(QStringLiteral("error: cannot write %1").arg(publicPath));
        return 1;
    }
    // The same base64 text that went into FILE.pub is printed, so the key can be copied from
    // either place.
    printOut(QStringLiteral("%1: public key (ZVN_PATCH_PUBLIC_KEY): %2").arg(publicPath, key.publicKeyBase64()));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zvn_patch_builder"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Packs a patch folder into an encrypted patch archive.\n"
        "\n"
        "The folder holds UpdateList.lst and the files and scripts it names. The archive gets one\n"
        "top-level folder named like the patch: the archive's file name up to its first \".\"\n"
        "(P20240101.zip holds P20240101/UpdateList.lst ...), which is what the updater unpacks.\n"
        "Every entry is encrypted with the archive password (traditional ZIP encryption unless\n"
        "--aes is given). The list is checked first: copy sources and scripts it names must be in\n"
        "the folder (--force packs anyway).\n"
        "\n"
        "With --sign the archive's bytes are signed with a secret key file and the signature is\n"
        "written beside the archive as <archive>.sig. \"zvn_patch_builder keygen FILE\" makes the\n"
        "key file, and FILE.pub with the public key for the clients' build setting\n"
        "ZVN_PATCH_PUBLIC_KEY. Publish both files: clients built with the key fetch\n"
        "<downuri>.sig and refuse an archive without a valid signature. (A folder named keygen\n"
        "is given as ./keygen.)\n"
        "\n"
        "With --manifest the patch is also appended to the stand-in service's patch list\n"
        "(patches.jsonl): --time is required; khdsjb_mc is the archive's file name.\n"
        "\n"
        "Example:\n"
        "  zvn_patch_builder patches/src/P1 out/P1.zip --sign maker.key --manifest out/patches.jsonl \\\n"
        "      --time 202401010800 --description \"Fixes\""));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
        QStringLiteral("Patch folder holding UpdateList.lst (or \"keygen\" to make a signing key pair)."));
    parser.addPositionalArgument(QStringLiteral("archive"), QStringLiteral("Archive to write, e.g. P1.zip."));

    const QCommandLineOption passwordOption(QStringLiteral("password"),
        QStringLiteral("Archive password (default: the build's archive password)."), QStringLiteral("text"));
    const QCommandLineOption aesOption(QStringLiteral("aes"),
        QStringLiteral("Encrypt with AES-256 instead of traditional ZIP encryption."));
    const QCommandLineOption forceOption(QStringLiteral("force"),
        QStringLiteral("Pack even when UpdateList.lst is missing or names files that are not there."));
    const QCommandLineOption signOption(QStringLiteral("sign"),
        QStringLiteral("Sign the archive with this secret key file and write <archive>.sig beside it."),
        QStringLiteral("key file"));
    const QCommandLineOption manifestOption(QStringLiteral("manifest"),
        QStringLiteral("Patch list of the stand-in service to append the patch to."), QStringLiteral("file"));
    const QCommandLineOption typeOption(QStringLiteral("type"),
        QStringLiteral("sjblb_no: \"1\" main upgrade, \"2\" component upgrade (default 2)."), QStringLiteral("code"),
        QStringLiteral("2"));
    const QCommandLineOption typeNameOption(QStringLiteral("type-name"),
        QStringLiteral("sjblb_mc: name of the patch type (default: 组件升级, or 主程序升级 for type 1)."),
        QStringLiteral("text"));
    const QCommandLineOption timeOption(QStringLiteral("time"),
        QStringLiteral("khdsjb_fbsj: release time, twelve digits yyyymmddhhnn."), QStringLiteral("yyyymmddhhnn"));
    const QCommandLineOption descriptionOption(QStringLiteral("description"),
        QStringLiteral("khdsjb_sm: description."), QStringLiteral("text"));
    const QCommandLineOption downuriOption(QStringLiteral("downuri"),
        QStringLiteral("downuri: address of the archive relative to the download server path "
                       "(default: the archive's file name)."),
        QStringLiteral("path"));
    parser.addOptions({passwordOption, aesOption, forceOption, signOption, manifestOption, typeOption, typeNameOption,
                       timeOption, descriptionOption, downuriOption});
    // process handles --help itself and ends the program on an unknown option or an option missing
    // its value, so the code below only sees well-formed options.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // keygen is recognized from the first positional argument alone, before the two-argument
    // check, so "keygen FILE" never reaches the packing path.
    if (!args.isEmpty() && args.first() == QLatin1String("keygen"))
        return keygen(args);
    if (args.size() != 2) {
        printErr(QStringLiteral("Give the patch folder and the archive to write (see --help)."));
        return 2;
    }
    const QString folder = args.at(0);
    const QString archive = args.at(1);

    const bool publish = parser.isSet(manifestOption);
    const QString time = parser.value(timeOption);
    // The time must be exactly twelve ASCII digits: 202401010800 passes, while 20240101080 (eleven
    // digits) or 2024-01-01 fails. The digits are not checked as a calendar date, so 202413991299
    // passes as well.
    if (publish && !QRegularExpression(QStringLiteral("^[0-9]{12}$")).match(time).hasMatch()) {
        printErr(QStringLiteral("--manifest needs --time with twelve digits (yyyymmddhhnn)."));
        return 2;
    }
    if (!publish) {
        // isSet is true only for options given on the command line, so the "2" default of --type
        // does not trip this check. names().first() is the long name, giving for example
        // "--downuri is only used with --manifest."
        for (const QCommandLineOption &option : {typeOption, typeNameOption, timeOption, descriptionOption, downuriOption}) {
            if (parser.isSet(option)) {
                printErr(QStringLiteral("--%1 is only used with --manifest.").arg(option.names().first()));
                return 2;
            }
        }
    }

    // Each string is one problem found in the folder's list, and an empty list means it passed.
    // Every problem is printed as an error, or as a warning under --force. Only without --force
    // does any problem end the run with exit code 1.
    const QStringList problems = zvn::patch::checkUpdateList(folder);
    for (const QString &problem : problems)
        printErr((parser.isSet(forceOption) ? QStringLiteral("warning: ") : QStringLiteral("error: ")) + problem);
    if (!problems.isEmpty() && !parser.isSet(forceOption))
        return 1;

    // The key is read before anything is written, so that a bad key file leaves no archive.
    zvn::patch::SigningKey signingKey;
    if (parser.isSet(signOption)) {
        // Without --sign, signingKey stays default-constructed; it is only used again under the
        // same isSet check after the build.
        signingKey = zvn::patch::readSecretKeyFile(parser.value(signOption));
        if (!signingKey.ok()) {
            printErr(QStringLiteral("error: ") + signingKey.error);
            return 1;
        }
    }

    zvn::patch::BuildOptions options;
    options.sourceFolder = folder;
    options.archivePath = archive;
    // A password given on the command line is taken as its UTF-8 bytes; otherwise the byte string
    // from the build settings is used.
    options.password = parser.isSet(passwordOption) ? parser.value(passwordOption).toUtf8()
                                                    : QByteArray(zvn::build::kArchivePassword);
    options.encryption = parser.isSet(aesOption) ? zvn::patch::Encryption::Aes256
                                                 : zvn::patch::Encryption::TraditionalPkware;
    // result carries the patch name, file and folder counts and archive size printed below. The
    // same size goes into the manifest entry.
    const zvn::patch::BuildResult result = zvn::patch::buildPatchArchive(options);
    if (!result.ok) {
        printErr(QStringLiteral("error: ") + result.error);
        return 1;
    }
    printOut(QStringLiteral("%1: patch %2, %3 files, %4 folders, %5 bytes")
                 .arg(archive, result.patchName)
                 .arg(result.files)
                 .arg(result.folders)
                 .arg(result.archiveSize));

    // The .sig path is worked out once, both for signing and for removing a signature left from an
    // earlier build of the same archive path.
    const QString signaturePath = zvn::patch::signaturePathOf(archive);
    if (parser.isSet(signOption)) {
        // Signing reads the archive just written, so it has to follow the build. If it fails, the
        // new archive stays on disk unsigned and the run ends with 1 before the manifest is
        // touched.
        const QString error = zvn::patch::signArchive(archive, signingKey);
        if (!error.isEmpty()) {
            printErr(QStringLiteral("error: ") + error);
            return 1;
        }
        printOut(QStringLiteral("%1: signature (public key %2)").arg(signaturePath, signingKey.publicKeyBase64()));
    } else if (QFile::exists(signaturePath)) {
        // The signature of the archive this one replaced can only be wrong now.
        if (!QFile::remove(signaturePath)) {
            // Ending here keeps a signature that no longer matches from sitting beside the new
            // archive while the manifest announces it.
            printErr(QStringLiteral("error: cannot remove the old signature %1").arg(signaturePath));
            return 1;
        }
        printOut(QStringLiteral("%1: old signature removed (the archive is not signed)").arg(signaturePath));
    }

    // The manifest is written last, after the archive and its signature are final, so an earlier
    // failure never leaves a listed patch without its files.
    if (publish) {
        zvn::standin::ManifestEntry entry;
        entry.sjblb_no = parser.value(typeOption);
        // --type-name wins when given. Otherwise code "1" gets one fixed name and every other
        // code, including the default "2" or an arbitrary "3", gets the other.
        entry.sjblb_mc = parser.isSet(typeNameOption) ? parser.value(typeNameOption)
                         : entry.sjblb_no == QLatin1String("1") ? QStringLiteral("主程序升级")
                                                                : QStringLiteral("组件升级");
        // Only the file name is kept (out/P1.zip gives P1.zip), and downuri defaults to that same
        // name.
        entry.khdsjb_mc = QFileInfo(archive).fileName();
        entry.downuri = parser.isSet(downuriOption) ? parser.value(downuriOption) : entry.khdsjb_mc;
        entry.khdsjb_fbsj = time;
        entry.khdsjb_sm = parser.value(descriptionOption);
        entry.size = result.archiveSize;
        const QString manifest = parser.value(manifestOption);
        // A non-empty error from reading the existing list stops the run before anything is
        // appended.
        const zvn::standin::Manifest existing = zvn::standin::readManifest(manifest);
        if (!existing.error.isEmpty()) {
            printErr(QStringLiteral("error: ") + existing.error);
            return 1;
        }
        for (const zvn::standin::ManifestEntry &other : existing.entries) {
            // Names are compared case-insensitively, so p1.zip matches P1.zip. A match only
            // produces a warning with that entry's line number, and the new entry is still
            // appended.
            if (other.khdsjb_mc.compare(entry.khdsjb_mc, Qt::CaseInsensitive) == 0)
                printErr(QStringLiteral("warning: %1 line %2 already publishes %3").arg(manifest).arg(other.line).arg(entry.khdsjb_mc));
        }
        // A failed append leaves the archive and signature written above in place and returns 1.
        if (!zvn::standin::appendManifestEntry(manifest, entry)) {
            printErr(QStringLiteral("error: cannot write %1").arg(manifest));
            return 1;
        }
        // The entry is echoed in its manifestLine form, decoded from UTF-8 for printing.
        printOut(QStringLiteral("%1: added %2").arg(manifest, QString::fromUtf8(zvn::standin::manifestLine(entry))));
    }
    return 0;
}
