/*
 * Builds in memory the bytes of tiny PE and ELF executables for tests that read file versions.
 * Every field goes through Bytes, which writes an integer at an absolute offset and fills any gap
 * with zeros, so fields can be written in any order and untouched bytes read as zero. makePeFile
 * builds its resource tree in a separate buffer starting at offset zero, then copies it to the
 * section's raw-data position. makeElfFile writes the notes first, then either a section header
 * table or a program header table that points at them.
 */
#include "tests/support/ExecutableFixture.h"

#include <QtEndian>

namespace zvntest {

namespace {

// Little/big-endian writers into a growing buffer.
class Bytes {
public:
    explicit Bytes(bool bigEndian = false) : m_be(bigEndian) {}
    QByteArray data;

    void at16(int offset, quint16 v) { grow(offset + 2); put(offset, v); }
    void at32(int offset, quint32 v) { grow(offset + 4); put(offset, v); }
    void at64(int offset, quint64 v) { grow(offset + 8); put(offset, v); }
    void atBytes(int offset, const QByteArray &b)
    {
        grow(offset + int(b.size()));
        data.replace(offset, b.size(), b);
    }

private:
    // Only ever lengthens the buffer, with zeros: writing 4 bytes at 0x100 into an empty buffer
    // makes it 0x104 bytes long, and later writes inside that range just overwrite.
    void grow(int size)
    {
        if (data.size() < size)
            data.append(QByteArray(size - data.size(), '\0'));
    }
    template <typename T> void put(int offset, T v)
    {
        if (m_be)
            qToBigEndian<T>(v, data.data() + offset);
        else
            qToLittleEndian<T>(v, data.data() + offset);
    }
    bool m_be;
};

}  // namespace

QByteArray makePeFile(const Version4 &version, PeKind kind, bool withVersion)
{
    const bool plus = kind == PeKind::Pe32Plus;
    const int peOffset = 0x40;
    const int optionalSize = plus ? 240 : 224;
    // The optional header follows the 4-byte "PE\0\0" signature and the 20-byte file header, so it
    // starts at 0x58; the section table follows it at 0x138 for PE32 or 0x148 for PE32+.
    const int optional = peOffset + 24;
    const int sectionTable = optional + optionalSize;
    const int rawPointer = 0x200;
    const quint32 rva = 0x1000;

    Bytes f;
    f.atBytes(0, "MZ");
    f.at32(0x3C, peOffset);
    f.atBytes(peOffset, QByteArray("PE\0\0", 4));
    f.at16(peOffset + 4, plus ? 0x8664 : 0x14C);  // machine
    f.at16(peOffset + 6, 1);                      // one section
    f.at16(peOffset + 20, quint16(optionalSize));
    f.at16(peOffset + 22, 0x0102);
    f.at16(optional, plus ? 0x20B : 0x10B);
    const int countField = plus ? 108 : 92;
    const int directories = plus ? 112 : 96;
    f.at32(optional + countField, 16);

    // The resource tree, offsets relative to the section start.
    Bytes r;
    // Each directory level is a 16-byte header with its id-entry count at offset 14, followed by
    // one 8-byte entry, so the levels sit at 0, 0x18 and 0x30. The high bit of an entry's offset
    // marks a subdirectory; the language entry lacks it and points at the data entry at 0x48.
    r.at16(14, 1);  // root: one id entry
    r.at32(16, withVersion ? 16 : 3);  // RT_VERSION, or RT_ICON
    r.at32(20, 0x80000000u | 0x18);
    r.at16(0x18 + 14, 1);  // name level
    r.at32(0x18 + 16, 1);
    r.at32(0x18 + 20, 0x80000000u | 0x30);
    r.at16(0x30 + 14, 1);  // language level
    r.at32(0x30 + 16, 0x409);
    r.at32(0x30 + 20, 0x48);
    const int info = 0x58;
    const int infoSize = 92;
    r.at32(0x48, rva + info);  // data entry: RVA and size
    r.at32(0x48 + 4, infoSize);
    r.at16(info, infoSize);  // VS_VERSIONINFO
    r.at16(info + 2, 52);
    r.at16(info + 4, 0);
    const QString key = QStringLiteral("VS_VERSION_INFO");
    for (int i = 0; i < key.size(); ++i)
        r.at16(info + 6 + 2 * i, key.at(i).unicode());
    r.at32(info + 40, 0xFEEF04BDu);
    r.at32(info + 44, 0x00010000u);
    // Each 32-bit word packs two 16-bit parts, high part first: version {1, 2, 3, 4} gives
    // 0x00010002, then 0x00030004, so each part must stay within 0xFFFF.
    r.at32(info + 48, (version[0] << 16) | (version[1] & 0xFFFF));
    r.at32(info + 52, (version[2] << 16) | (version[3] & 0xFFFF));
    r.at32(info + 56, (version[0] << 16) | (version[1] & 0xFFFF));  // product version
    r.at32(info + 60, (version[2] << 16) | (version[3] & 0xFFFF));
    const int resourceSize = int(r.data.size());

    f.at32(optional + directories + 2 * 8, rva);
    f.at32(optional + directories + 2 * 8 + 4, quint32(resourceSize));
    f.atBytes(sectionTable, QByteArray(".rsrc\0\0\0", 8));
    f.at32(sectionTable + 8, quint32(resourceSize));
    f.at32(sectionTable + 12, rva);
    f.at32(sectionTable + 16, 0x200);
    f.at32(sectionTable + 20, rawPointer);
    f.at32(sectionTable + 36, 0x40000040u);
    f.atBytes(rawPointer, r.data);
    // Writing the last byte of the 0x200-byte raw block extends the file to 0x400 bytes, so the
    // raw size declared at sectionTable + 16 lies wholly inside the file.
    f.atBytes(rawPointer + 0x200 - 1, QByteArray(1, '\0'));  // raw data padded to 0x200
    return f.data;
}

QByteArray makeElfFile(const Version4 &version, ElfKind kind, ElfNotePlace place)
{
    // Only Elf64Le is 64-bit and only Elf32Be is big-endian; Bytes f(be) writes every later field
    // in that byte order, the notes included.
    const bool is64 = kind == ElfKind::Elf64Le;
    const bool be = kind == ElfKind::Elf32Be;
    Bytes f(be);
    QByteArray ident(16, '\0');
    ident.replace(0, 4, "\x7f" "ELF");
    ident[4] = char(is64 ? 2 : 1);
    ident[5] = char(be ? 2 : 1);
    ident[6] = 1;
    f.atBytes(0, ident);
    const int headerSize = is64 ? 64 : 52;
    f.at16(16, 2);                   // ET_EXEC
    f.at16(18, is64 ? 62 : 8);       // x86-64 / MIPS
    f.at32(20, 1);

    // Notes: a GNU build-id, then the version note.
    const int notes = 0x100;
    int at = notes;
    f.at32(at, 4);
    f.at32(at + 4, 20);
    f.at32(at + 8, 3);  // NT_GNU_BUILD_ID
    f.atBytes(at + 12, QByteArray("GNU\0", 4));
    f.atBytes(at + 16, QByteArray(20, '\x5a'));
    // Each note is a 12-byte header (name size, descriptor size, type), then the 4-byte name, then
    // the descriptor. That makes 36 bytes for the build-id and 32 for the version, so notesSize is
    // 68.
    at += 16 + 20;
    f.at32(at, 4);
    f.at32(at + 4, 16);
    f.at32(at + 8, 1);
    f.atBytes(at + 12, QByteArray("ZVN\0", 4));
    for (int i = 0; i < 4; ++i)
        f.at32(at + 16 + 4 * i, version[i]);
    at += 16 + 16;
    const int notesSize = at - notes;

    const int tables = 0x200;
    if (place == ElfNotePlace::Section) {
        // Section headers: the null section and the notes.
        const int entry = is64 ? 64 : 40;
        if (is64) {
            f.at64(0x28, tables);
            f.at16(0x3A, entry);
            f.at16(0x3C, 2);
        } else {
            f.at32(0x20, tables);
            f.at16(0x2E, entry);
            f.at16(0x30, 2);
        }
        const int s = tables + entry;
        f.at32(s + 4, 7);  // SHT_NOTE
        if (is64) {
            f.at64(s + 8, 2);  // SHF_ALLOC
            f.at64(s + 24, notes);
            f.at64(s + 32, notesSize);
        } else {
            f.at32(s + 8, 2);
            f.at32(s + 16, notes);
            f.at32(s + 20, notesSize);
        }
        // Writing the table's last byte makes the file end exactly where the header table ends,
        // 0x280 bytes for ELF64; the first header stays all zeros.
        f.atBytes(s + entry - 1, QByteArray(1, '\0'));
    } else {
        // One PT_NOTE program header, no section headers.
        const int entry = is64 ? 56 : 32;
        if (is64) {
            f.at64(0x20, tables);
            f.at16(0x36, entry);
            f.at16(0x38, 1);
            f.at32(tables, 4);
            f.at64(tables + 8, notes);
            f.at64(tables + 32, notesSize);
        } else {
            f.at32(0x1C, tables);
            f.at16(0x2A, entry);
            f.at16(0x2C, 1);
            f.at32(tables, 4);
            f.at32(tables + 4, notes);
            f.at32(tables + 16, notesSize);
        }
        f.atBytes(tables + entry - 1, QByteArray(1, '\0'));
    }
    f.at16(is64 ? 0x34 : 0x28, quint16(headerSize));
    return f.data;
}

}  // namespace zvntest
