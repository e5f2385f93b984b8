// Minimal executables for tests of file versions: a PE file whose only resource is a
// VERSIONINFO, and an ELF file carrying the suite's version note. They are never run.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace zvntest {

using Version4 = std::array<quint32, 4>;

enum class PeKind { Pe32, Pe32Plus };

// A PE file with one ".rsrc" section holding RT_VERSION / 1 / 0x409 = VS_VERSIONINFO with the
// given file version (each part at most 0xFFFF). withVersion false: the section holds an
// RT_ICON entry instead, so the file has resources but no version record.
QByteArray makePeFile(const Version4 &version, PeKind kind = PeKind::Pe32, bool withVersion = true);

enum class ElfKind { Elf64Le, Elf32Be };
enum class ElfNotePlace {
    Section,  // an SHT_NOTE section named by the section header table
    Segment,  // only a PT_NOTE program header (section headers stripped)
};

// An ELF file with the version note (owner "ZVN", type 1, four 32-bit numbers) placed after a
// GNU build-id note, so the reader must walk past another note first.
QByteArray makeElfFile(const Version4 &version, ElfKind kind = ElfKind::Elf64Le,
                       ElfNotePlace place = ElfNotePlace::Section);

}  // namespace zvntest
