// File versions read straight from PE and ELF executables.
#include "platform/ExecutableVersion.h"
#include "tests/support/ExecutableFixture.h"


#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using zvntest::ElfKind;
using zvntest::ElfNotePlace;
using zvntest::PeKind;

namespace {

QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

std::optional<platform::exe::VersionRecord> recordOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return platform::exe::readExecutableVersion(buffer);
}

}  // namespace

TEST(FileVersion, ReadsPeAndElfVersionRecords)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *expected;
    };
    const Case cases[] = {
        {"pe32.exe", zvntest::makePeFile({1, 2, 3, 4}), "1.2.3.4"},
        {"pe32plus.exe", zvntest::makePeFile({65535, 0, 10, 65534}, PeKind::Pe32Plus), "65535.0.10.65534"},
        {"elf64.exe", zvntest::makeElfFile({1, 0, 0, 12}), "1.0.0.12"},
        {"elf32be.exe", zvntest::makeElfFile({7, 6, 5, 4}, ElfKind::Elf32Be), "7.6.5.4"},
        {"stripped.exe", zvntest::makeElfFile({3, 1, 4, 1}, ElfKind::Elf64Le, ElfNotePlace::Segment), "3.1.4.1"},
        {"elf32segment.exe", zvntest::makeElfFile({2, 0, 0, 70000}, ElfKind::Elf32Be, ElfNotePlace::Segment),
         "2.0.0.70000"},
        // files without a version record
        {"noversion.exe", zvntest::makePeFile({1, 2, 3, 4}, PeKind::Pe32, false), ""},
        {"text.exe", QByteArray("MZ but nothing else"), ""},
        {"empty.exe", QByteArray(), ""},
    };
    for (const Case &c : cases) {
        const QString path = writeTemp(dir, QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(platform::fileVersion(path), QString::fromLatin1(c.expected)) << c.name;
    }
    EXPECT_EQ(platform::fileVersion(dir.path() + QStringLiteral("/missing.exe")), QString());
    EXPECT_EQ(platform::fileVersion(dir.path()), QString()) << "a folder";
}

TEST(FileVersion, DamagedFilesGiveNoVersionAndNeverReadPastTheEnd)
{
    // Every truncation of each fixture, and fixtures with their size fields blown up: the
    // reader must give "no version" (or the right one) without reading outside the data.
    const QByteArray fixtures[] = {
        zvntest::makePeFile({1, 2, 3, 4}),
        zvntest::makePeFile({1, 2, 3, 4}, PeKind::Pe32Plus),
        zvntest::makeElfFile({1, 2, 3, 4}),
        zvntest::makeElfFile({1, 2, 3, 4}, ElfKind::Elf32Be, ElfNotePlace::Segment),
    };
    for (const QByteArray &full : fixtures) {
        ASSERT_TRUE(recordOf(full).has_value());
        for (qsizetype n = 0; n < full.size(); ++n) {
            const auto record = recordOf(full.left(n));
            if (record) {
                EXPECT_EQ(platform::exe::formatVersion(record->parts), QStringLiteral("1.2.3.4"));
            }
        }
        // Overwrite each 32-bit word in turn with all ones: offsets, counts and sizes become huge.
        for (qsizetype at = 0; at + 4 <= full.size(); at += 4) {
            QByteArray damaged = full;
            damaged.replace(at, 4, QByteArray(4, '\xff'));
            recordOf(damaged);
        }
    }
}

TEST(FileVersion, StampedProgramsAndRewritingInPlace)
{
    QTemporaryDir dir;
    // The PE record and the ELF note are rewritten in place; nothing else in the file changes.
    const QByteArray pe = zvntest::makePeFile({1, 0, 0, 1});
    const QByteArray elf = zvntest::makeElfFile({1, 0, 0, 1}, ElfKind::Elf32Be);
    for (const QByteArray &original : {pe, elf}) {
        QByteArray bytes = original;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        const auto record = platform::exe::readExecutableVersion(buffer);
        ASSERT_TRUE(record.has_value());
        ASSERT_TRUE(platform::exe::writeExecutableVersion(buffer, *record, {2, 10, 0, 300}));
        buffer.close();
        EXPECT_EQ(bytes.size(), original.size());
        const auto again = recordOf(bytes);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(platform::exe::formatVersion(again->parts), QStringLiteral("2.10.0.300"));
    }
    // A PE file version has four 16-bit parts.
    QByteArray bytes = pe;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    const auto record = platform::exe::readExecutableVersion(buffer);
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(platform::exe::writeExecutableVersion(buffer, *record, {1, 70000, 0, 0}));
}
