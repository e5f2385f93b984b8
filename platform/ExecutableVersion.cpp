// File versions of executables: the fixed version record of a PE file's VERSIONINFO resource
// and the version note of the suite's own ELF programs, both read straight from the file.
#include "platform/ExecutableVersion.h"

#include "platform/Files.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace platform {

namespace exe {

namespace {

// Bounded reads of little- or big-endian numbers; every read checks the file's size, so a
// damaged or hostile file yields "no version" and never a read past its end.
class Reader {
public:
    // The device size is taken once here, so every later bound check compares against this value.
    explicit Reader(QIODevice &device) : m_device(device), m_size(device.size()) {}

    qint64 size() const { return m_size; }

    // Reads exactly count bytes at offset or returns false; the check is written as count > m_size
    // - offset so neither side can overflow. Example: size 100, offset 98, count 4 gives 4 > 2,
    // refused before any seek.
    bool bytes(qint64 offset, void *buffer, qint64 count)
    {
        if (offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
            return false;
        if (!m_device.seek(offset))
            return false;
        return m_device.read(static_cast<char *>(buffer), count) == count;
    }

    // Each numeric read decodes from a local buffer filled by bytes(), so a failed or short read
    // gives nullopt and never a partial value.
    std::optional<quint16> u16(qint64 offset, bool bigEndian = false)
    {
        uchar b[2];
        if (!bytes(offset, b, 2))
            return std::nullopt;
        return bigEndian ? qFromBigEndian<quint16>(b) : qFromLittleEndian<quint16>(b);
    }

    std::optional<quint32> u32(qint64 offset, bool bigEndian = false)
    {
        uchar b[4];
        if (!bytes(offset, b, 4))
            return std::nullopt;
        return bigEndian ? qFromBigEndian<quint32>(b) : qFromLittleEndian<quint32>(b);
    }

    std::optional<quint64> u64(qint64 offset, bool bigEndian = false)
    {
        uchar b[8];
        if (!bytes(offset, b, 8))
            return std::nullopt;
        return bigEndian ? qFromBigEndian<quint64>(b) : qFromLittleEndian<quint64>(b);
    }

private:
    QIODevice &m_device;
    qint64 m_size;
};

// ---- PE --------------------------------------------------------------------------------------

constexpr quint32 kRtVersion = 16;
constexpr quint32 kFixedFileInfoSignature = 0xFEEF04BDu;
constexpr int kMaxSections = 96;           // the loader's own limit
constexpr int kMaxResourceEntries = 4096;  // per directory, far above real files

// One row of the section table, with only the fields needed to map an RVA to a file offset.
struct PeSection {
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawPointer = 0;
};

// Uses the first section whose range, taken with the larger of its virtual and raw sizes, holds
// the RVA. Example: address 0x1000, raw pointer 0x400, raw size 0x200, virtual size 0x500: RVA
// 0x1050 gives offset 0x450, while RVA 0x1300 falls in the tail and gives nullopt.
std::optional<qint64> rvaToOffset(const QList<PeSection> &sections, quint32 rva)
{
    for (const PeSection &s : sections) {
        const quint64 extent = qMax(s.virtualSize, s.rawSize);
        // The end is computed in 64 bits so that an address near 2^32 plus its extent cannot wrap
        // round and match a low RVA.
        if (rva >= s.virtualAddress && quint64(rva) < quint64(s.virtualAddress) + extent) {
            const quint32 delta = rva - s.virtualAddress;
            if (delta >= s.rawSize)
                return std::nullopt;  // in the section's uninitialised tail: not in the file
            return qint64(s.rawPointer) + delta;
        }
    }
    return std::nullopt;
}

// An entry as stored in the file, high bits included; callers test and mask them.
struct ResourceEntry {
    quint32 name = 0;    // id, or name offset with the high bit set
    quint32 target = 0;  // data entry, or subdirectory with the high bit set
};

// Entries of the resource directory at offset (file offset).
std::optional<QList<ResourceEntry>> resourceEntries(Reader &r, qint64 offset)
{
    // The directory header is 16 bytes, with the counts of named and id entries at 12 and 14; the
    // 8-byte entries follow it.
    const auto named = r.u16(offset + 12);
    const auto ids = r.u16(offset + 14);
    if (!named || !ids)
        return std::nullopt;
    const int count = int(*named) + int(*ids);
    // Two 16-bit counts could sum to 131070; the cap bounds the loop and the list for a damaged
    // header.
    if (count > kMaxResourceEntries)
        return std::nullopt;
    QList<ResourceEntry> entries;
    for (int i = 0; i < count; ++i) {
        const qint64 at = offset + 16 + qint64(i) * 8;
        const auto name = r.u32(at);
        const auto target = r.u32(at + 4);
        if (!name || !target)
            return std::nullopt;
        entries.append({*name, *target});
    }
    return entries;
}

// Follows the DOS header to the PE header, finds the resource directory through the optional
// header, walks three resource levels down to the version data and reads its fixed record; any
// missing or inconsistent field ends in nullopt.
std::optional<VersionRecord> readPe(Reader &r)
{
    // Offset 0x3C of the DOS header holds the file offset of the "PE\0\0" signature.
    const auto peOffset = r.u32(0x3C);
    if (!peOffset)
        return std::nullopt;
    const qint64 pe = *peOffset;
    char signature[4];
    if (!r.bytes(pe, signature, 4) || std::memcmp(signature, "PE\0\0", 4) != 0)
        return std::nullopt;

    // The 20-byte COFF header follows the signature, with the section count at its offset 2 and
    // the optional header size at 16, so the optional header starts at pe + 24.
    const auto sectionCount = r.u16(pe + 4 + 2);
    const auto optionalSize = r.u16(pe + 4 + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const qint64 optional = pe + 24;
    const auto magic = r.u16(optional);
    if (!magic)
        return std::nullopt;
    // PE32+ widens earlier fields to 8 bytes, which moves the directory count from 92 to 108 and
    // the directory array from 96 to 112.
    qint64 countField = 0;
    qint64 directories = 0;
    if (*magic == 0x10B) {         // PE32
        countField = 92;
        directories = 96;
    } else if (*magic == 0x20B) {  // PE32+
        countField = 108;
        directories = 112;
    } else {
        return std::nullopt;
    }
    const auto directoryCount = r.u32(optional + countField);
    // The resource directory is entry 2 of 8-byte entries, so at least three must be declared and
    // must fit inside the optional header's declared size.
    if (!directoryCount || *directoryCount <= 2 || directories + 3 * 8 > *optionalSize)
        return std::nullopt;
    const auto resourceRva = r.u32(optional + directories + 2 * 8);
    // An RVA of zero means the image declares no resources.
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;

    QList<PeSection> sections;
    // The section table begins right after the optional header at its declared size, 40 bytes per
    // row; only the first 96 rows are read and any unreadable row gives up.
    const qint64 table = optional + *optionalSize;
    for (int i = 0; i < qMin<int>(*sectionCount, kMaxSections); ++i) {
        const qint64 at = table + qint64(i) * 40;
        const auto vsize = r.u32(at + 8), vaddr = r.u32(at + 12), rsize = r.u32(at + 16),
                   rptr = r.u32(at + 20);
        if (!vsize || !vaddr || !rsize || !rptr)
            return std::nullopt;
        sections.append({*vaddr, *vsize, *rsize, *rptr});
    }

    const auto base = rvaToOffset(sections, *resourceRva);
    if (!base)
        return std::nullopt;

    // Level 1: the RT_VERSION type; level 2: the first name; level 3: the first language.
    const auto types = resourceEntries(r, *base);
    if (!types)
        return std::nullopt;
    std::optional<quint32> level2;
    // A type entry with the high bit set in its name is a string offset and can never equal 16;
    // targets are offsets from the directory root, so each level adds them to base.
    for (const ResourceEntry &e : *types) {
        if (e.name == kRtVersion && (e.target & 0x80000000u)) {
            level2 = e.target & 0x7FFFFFFFu;
            break;
        }
    }
    if (!level2)
        return std::nullopt;
    const auto names = resourceEntries(r, *base + *level2);
    // Only the first name and its first language are taken: the name must lead to a subdirectory
    // and the language to a data entry.
    if (!names || names->isEmpty() || !(names->first().target & 0x80000000u))
        return std::nullopt;
    const auto languages = resourceEntries(r, *base + (names->first().target & 0x7FFFFFFFu));
    if (!languages || languages->isEmpty() || (languages->first().target & 0x80000000u))
        return std::nullopt;

    // The data entry gives an RVA and a size, so the RVA goes through the section table again.
    const qint64 dataEntry = *base + languages->first().target;
    const auto dataRva = r.u32(dataEntry);
    const auto dataSize = r.u32(dataEntry + 4);
    if (!dataRva || !dataSize)
        return std::nullopt;
    const auto data = rvaToOffset(sections, *dataRva);
    // VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding to 32 bits,
    // then the 52-byte VS_FIXEDFILEINFO.
    constexpr qint64 kFixedInfo = 40;
    // The fixed record starts after 6 header bytes and the 32-byte UTF-16 key with its terminator,
    // 38 bytes, padded to 40; the data must hold those 40 bytes plus the 52-byte record.
    constexpr qint64 kFixedInfoSize = 52;
    if (!data || *dataSize < kFixedInfo + kFixedInfoSize)
        return std::nullopt;
    const auto valueLength = r.u16(*data + 2);
    if (!valueLength || *valueLength < kFixedInfoSize)
        return std::nullopt;
    // The key is compared as UTF-16LE: each of the 16 characters, the terminating null included,
    // as its ASCII byte followed by a zero byte.
    uchar key[32];
    if (!r.bytes(*data + 6, key, sizeof key))
        return std::nullopt;
    const char *expected = "VS_VERSION_INFO";
    for (int i = 0; i < 16; ++i) {
        if (key[2 * i] != uchar(expected[i]) || key[2 * i + 1] != 0)
            return std::nullopt;
    }
    // In the fixed record the signature is at 0 and the two version words at 8 and 12, most
    // significant word first.
    const auto signature2 = r.u32(*data + kFixedInfo);
    const auto ms = r.u32(*data + kFixedInfo + 8);
    const auto ls = r.u32(*data + kFixedInfo + 12);
    if (!signature2 || *signature2 != kFixedFileInfoSignature || !ms || !ls)
        return std::nullopt;

    VersionRecord record;
    record.format = VersionFormat::Pe;
    // The offset points at the version words, so writeExecutableVersion can overwrite them in
    // place.
    record.offset = *data + kFixedInfo + 8;
    // Each word packs two 16-bit parts: 0x00010002 and 0x00030004 give 1, 2, 3, 4.
    record.parts = {*ms >> 16, *ms & 0xFFFFu, *ls >> 16, *ls & 0xFFFFu};
    return record;
}

// ---- ELF -------------------------------------------------------------------------------------

constexpr quint32 kShtNote = 7;
constexpr quint32 kPtNote = 4;
constexpr quint32 kMaxHeaders = 65536;

// Rounds up to a multiple of 4, the padding of note names and descriptors: 5 gives 8, 8 stays 8.
quint64 align4(quint64 n)
{
    return (n + 3) & ~quint64(3);
}

// Walks the notes of [offset, offset + size) for the version note.
std::optional<VersionRecord> findNote(Reader &r, quint64 offset, quint64 size, bool be)
{
    // The range must lie inside the file; the subtraction form avoids overflow for huge sizes.
    if (offset > quint64(r.size()) || size > quint64(r.size()) - offset)
        return std::nullopt;
    const quint64 end = offset + size;
    quint64 at = offset;
    // Each note is a 12-byte header of name size, descriptor size and type, then the padded name
    // and the padded descriptor.
    while (at + 12 <= end) {
        const auto nameSize = r.u32(qint64(at), be);
        const auto descSize = r.u32(qint64(at + 4), be);
        const auto type = r.u32(qint64(at + 8), be);
        if (!nameSize || !descSize || !type)
            return std::nullopt;
        const quint64 name = at + 12;
        const quint64 desc = name + align4(*nameSize);
        const quint64 next = desc + align4(*descSize);
        // Requiring next past at rejects sizes whose sum wraps round 2^64, which would otherwise
        // send the walk backwards or round forever.
        if (desc > end || next > end || next <= at)
            return std::nullopt;
        // A note matches when its name is as long as kVersionNoteOwner and equal to it byte for
        // byte, its type is kVersionNoteType and its descriptor holds exactly four 32-bit parts.
        if (*nameSize == sizeof kVersionNoteOwner && *type == kVersionNoteType && *descSize == 16) {
            char owner[sizeof kVersionNoteOwner];
            if (r.bytes(qint64(name), owner, sizeof owner)
                && std::memcmp(owner, kVersionNoteOwner, sizeof owner) == 0) {
                VersionRecord record;
                record.format = VersionFormat::Elf;
                record.offset = qint64(desc);
                // The byte order is kept so that a later write uses the file's own order.
                record.bigEndian = be;
                for (int i = 0; i < 4; ++i) {
                    const auto part = r.u32(qint64(desc) + 4 * i, be);
                    if (!part)
                        return std::nullopt;
                    record.parts[i] = *part;
                }
                return record;
            }
        }
        at = next;
    }
    return std::nullopt;
}

// Reads class and byte order from the identification bytes, searches the SHT_NOTE sections first
// and the PT_NOTE segments only when no section gives a version.
std::optional<VersionRecord> readElf(Reader &r)
{
    uchar ident[16];
    if (!r.bytes(0, ident, sizeof ident))
        return std::nullopt;
    // Identification byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the data encoding
    // (1 for little-endian, 2 for big-endian).
    const bool is64 = ident[4] == 2;
    if (ident[4] != 1 && ident[4] != 2)
        return std::nullopt;
    if (ident[5] != 1 && ident[5] != 2)
        return std::nullopt;
    const bool be = ident[5] == 2;

    // Address-sized fields are 8 bytes in a 64-bit file and 4 in a 32-bit one; both come back
    // widened to 64 bits.
    const auto word = [&](qint64 at) -> std::optional<quint64> {
        if (is64)
            return r.u64(at, be);
        const auto v = r.u32(at, be);
        return v ? std::optional<quint64>(*v) : std::nullopt;
    };

    // Section headers first: every SHT_NOTE section.
    const auto shoff = word(is64 ? 0x28 : 0x20);
    const auto shentsize = r.u16(is64 ? 0x3A : 0x2E, be);
    auto shnum = r.u16(is64 ? 0x3C : 0x30, be);
    // A header size below the standard entry size would make the field offsets read below land in
    // the next entry.
    if (shoff && shentsize && shnum && *shoff != 0 && *shentsize >= (is64 ? 64 : 40)) {
        quint64 count = *shnum;
        if (count == 0) {  // extended numbering: the count is in section 0's size
            const auto real = word(qint64(*shoff) + (is64 ? 32 : 20));
            count = real ? *real : 0;
        }
        // The count from section 0 is 64 bits wide in a 64-bit file, so it is capped to bound the
        // walk.
        count = qMin<quint64>(count, kMaxHeaders);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = *shoff + i * *shentsize;
            // Stops once the rows run past the end of the file.
            if (at > quint64(r.size()))
                break;
            const auto type = r.u32(qint64(at + 4), be);
            if (!type)
                break;
            if (*type != kShtNote)
                continue;
            // The section's offset and size sit at 24 and 32 in a 64-bit header and at 16 and 20
            // in a 32-bit one.
            const auto offset = word(qint64(at + (is64 ? 24 : 16)));
            const auto size = word(qint64(at + (is64 ? 32 : 20)));
            if (!offset || !size)
                break;
            if (auto record = findNote(r, *offset, *size, be))
                return record;
        }
    }

    // Then the note segments, for files whose section headers have been stripped.
    const auto phoff = word(is64 ? 0x20 : 0x1C);
    const auto phentsize = r.u16(is64 ? 0x36 : 0x2A, be);
    const auto phnum = r.u16(is64 ? 0x38 : 0x2C, be);
    if (phoff && phentsize && phnum && *phoff != 0 && *phentsize >= (is64 ? 56 : 32)) {
        // The program header count is 16 bits, so this loop stays below 65536 without a cap.
        for (quint64 i = 0; i < *phnum; ++i) {
            const quint64 at = *phoff + i * *phentsize;
            const auto type = r.u32(qint64(at), be);
            if (!type)
                break;
            if (*type != kPtNote)
                continue;
            // The segment's file offset and file size sit at 8 and 32 in a 64-bit header and at 4
            // and 16 in a 32-bit one.
            const auto offset = word(qint64(at + (is64 ? 8 : 4)));
            const auto size = word(qint64(at + (is64 ? 32 : 16)));
            if (!offset || !size)
                break;
            if (auto record = findNote(r, *offset, *size, be))
                return record;
        }
    }
    return std::nullopt;
}

}  // namespace

// The reader seeks, so closed or sequential devices are refused; at least 4 bytes must exist even
// for the two-byte MZ magic.
std::optional<VersionRecord> readExecutableVersion(QIODevice &file)
{
    if (!file.isOpen() || file.isSequential())
        return std::nullopt;
    Reader r(file);
    char magic[4];
    if (!r.bytes(0, magic, 4))
        return std::nullopt;
    if (magic[0] == 'M' && magic[1] == 'Z')
        return readPe(r);
    if (std::memcmp(magic, "\x7f" "ELF", 4) == 0)
        return readElf(r);
    return std::nullopt;
}

// Overwrites the parts at record.offset in the record's format: PE packs them into two
// little-endian words and refuses, writing nothing, if a part exceeds 16 bits; ELF writes four
// 32-bit words in the recorded byte order. The device must be seekable and writable, and a short
// write returns false.
bool writeExecutableVersion(QIODevice &file, const VersionRecord &record,
                            const std::array<quint32, 4> &parts)
{
    QByteArray bytes;
    if (record.format == VersionFormat::Pe) {
        for (quint32 part : parts) {
            if (part > 0xFFFFu)
                return false;
        }
        bytes.resize(8);
        qToLittleEndian<quint32>((parts[0] << 16) | parts[1], bytes.data());
        qToLittleEndian<quint32>((parts[2] << 16) | parts[3], bytes.data() + 4);
    } else {
        bytes.resize(16);
        for (int i = 0; i < 4; ++i) {
            if (record.bigEndian)
                qToBigEndian<quint32>(parts[i], bytes.data() + 4 * i);
            else
                qToLittleEndian<quint32>(parts[i], bytes.data() + 4 * i);
        }
    }
    if (!file.seek(record.offset))
        return false;
    return file.write(bytes) == bytes.size();
}

QString formatVersion(const std::array<quint32, 4> &parts)
{
    return QString::asprintf("%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace exe

// Gives an empty string for an empty path, a missing or unopenable file or a file without a
// version record; the existence check takes the path as given, while the file opened is
// resolvePath(path).
QString fileVersion(const QString &path)
{
    if (path.isEmpty() || !fileExists(path))
        return QString();
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const auto record = exe::readExecutableVersion(file);
    return record ? exe::formatVersion(record->parts) : QString();
}

}  // namespace platform
