/*
 * Keeps the INI record of applied patches, with a count updatecnt and entries patch1 up to
 * patch<count>, read and written through the ini helpers. Lookups consider only entries numbered 1
 * to the count, so a key beyond it is ignored. Appending raises the count and then writes the next
 * key.
 */
#include "updater/core/PatchRecord.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"

namespace zvn::upd {

namespace {

const QString kSection = QStringLiteral("patch");
const QString kCount = QStringLiteral("updatecnt");

QString entryKey(int number)
{
    return QStringLiteral("patch") + QString::number(number);
}

}  // namespace

QString fPatchRecordPath()
{
    return updateFolder() + QStringLiteral("updateNotes.cfg");
}

bool fIsPatchRecorded(const QString &patchName)
{
    const QString notes = fPatchRecordPath();
    const int count = ini::readInteger(notes, kSection, kCount, 0);
    // A missing file or a count of 0 skips the loop, so the result is false.
    for (int i = 1; i <= count; ++i) {
        if (ini::readString(notes, kSection, entryKey(i), QString()) == patchName)
            return true;
    }
    return false;
}

int fPatchRecordCount()
{
    return ini::readInteger(fPatchRecordPath(), kSection, kCount, 0);
}

bool fPatchRecordHolds(int number, const QString &patchName)
{
    // One load serves both reads, so the count and the entry come from the same file state.
    const ini::IniDocument notes = ini::IniDocument::load(fPatchRecordPath());
    // A number outside 1..updatecnt is false even when a key with that number is still in the
    // file.
    return number >= 1 && number <= notes.readInteger(kSection, kCount, 0)
           && notes.readString(kSection, entryKey(number), QString()) == patchName;
}

void pAppendPatchRecord(const QString &patchName)
{
    const QString notes = fPatchRecordPath();
    const int count = ini::readInteger(notes, kSection, kCount, 0);
    // With updatecnt 3, the count becomes 4 and the name goes to key patch4.
    if (!ini::writeInteger(notes, kSection, kCount, count + 1)
        || !ini::writeString(notes, kSection, entryKey(count + 1), patchName))
        throw Error(QStringLiteral("无法写入 ") + notes);
}

}  // namespace zvn::upd
