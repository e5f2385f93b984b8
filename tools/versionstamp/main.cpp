// zvn_versionstamp FILE [a.b.c.d]
//
// With a version: rewrites the file version recorded in FILE in place (the version note of the
// suite's ELF programs, or the fixed version record of a PE file), so that a program can be
// given another version without rebuilding it. Without one: prints the recorded version.
// Exit code 0 on success, 1 when FILE has no version record or cannot be written, 2 on a
// usage error.
#include "platform/ExecutableVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zvn_versionstamp FILE [MAJOR.MINOR.RELEASE.BUILD]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2)
        return usage();

    std::array<quint32, 4> parts{};
    const bool stamping = args.size() == 2;
    if (stamping) {
        static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
        const auto match = form.match(args.at(1));
        if (!match.hasMatch())
            return usage();
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            parts[i] = match.captured(i + 1).toUInt(&ok);
            if (!ok)
                return usage();
        }
    }

    QFile file(args.at(0));
    if (!file.open(stamping ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zvn_versionstamp: cannot open %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const auto record = platform::exe::readExecutableVersion(file);
    if (!record) {
        std::fprintf(stderr, "zvn_versionstamp: %s has no version record\n", qPrintable(args.at(0)));
        return 1;
    }
    if (!stamping) {
        std::printf("%s\n", qPrintable(platform::exe::formatVersion(record->parts)));
        return 0;
    }
    if (!platform::exe::writeExecutableVersion(file, *record, parts) || !file.flush()) {
        std::fprintf(stderr, "zvn_versionstamp: cannot write the version into %s\n", qPrintable(args.at(0)));
        return 1;
    }
    file.close();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
