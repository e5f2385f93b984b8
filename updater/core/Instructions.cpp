#include "updater/core/Instructions.h"

#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "platform/Files.h"
#include "updater/core/HandOver.h"
#include "updater/core/SqlScript.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

namespace zvn::upd {

namespace {

// How the entries of one section are read.
struct SectionRule {
    QString name;          // the section, and the prefix of its numbered keys
    QString code;          // its log code; a failed entry logs code + "-i=" + index
    bool pair;             // a source and a target joined by "-"; otherwise one path
    QString folders[2];    // what the source (or the one path) and the target are relative to
    QString failureStatus; // shown before the failure line, if any
    DeployStep step;       // its place in the journal
    bool repeatable;       // carrying an entry out twice does no harm (its journal record need
                           // not be durable before the effect)
};

// One entry, with its paths checked and joined to their folders.
struct Entry {
    int index = 0;
    QString paths[2];
    // An earlier try began this entry and ended before it was done: its effect may be there.
    bool interrupted = false;
};

// What a handler says of its entry: nothing when done, or a text that follows the index in the
// failure line (often empty).
using EntryFailure = std::optional<QString>;
using EntryHandler = std::function<EntryFailure(const Entry &)>;

// Entry i of a section as it is written.
struct WrittenEntry {
    bool present = false;  // false: the entry is empty and skipped
    bool inside = true;    // false: one of its paths would leave its folder
    Entry entry;           // its paths joined to their folders
};

// Reads entry i: a pair is split (fewer than two parts is a malformed entry, raised as
// zvn::Error); each path loses one leading separator and must stay inside its folder.
WrittenEntry readEntry(const ini::IniDocument &list, const SectionRule &rule, int i)
{
    WrittenEntry written;
    const QString value = list.readString(rule.name, rule.name + QString::number(i), QString());
    QStringList paths;
    if (rule.pair) {
        if (value.isEmpty())
            return written;
        paths = fSplitDelimited(value);
        if (paths.size() < 2)
            throw Error(rule.name + QString::number(i) + QStringLiteral(": ") + value);
        paths = paths.mid(0, 2);
    } else {
        paths = {value.trimmed()};
        if (fTrimPathHead(paths.first()).isEmpty())
            return written;
    }
    written.present = true;
    written.entry.index = i;
    for (int k = 0; k < paths.size(); ++k) {
        const std::optional<QString> inside = relativeInside(fTrimPathHead(platform::toInternalPath(paths.at(k))));
        if (!inside) {
            written.inside = false;
            return written;
        }
        written.entry.paths[k] = rule.folders[k] + *inside;
    }
    return written;
}

// Paths name files without regard to case: one key per file.
QString fileKey(const QString &path)
{
    return path.toCaseFolded();
}

// How often each file of the patch folder is still to be used: as the source of a copy entry
// or as a script. A malformed entry counts nothing here (the walker reports it).
void countSources(const ini::IniDocument &list, const SectionRule &rule, QHash<QString, int> &uses)
{
    const int count = list.readInteger(rule.name, QStringLiteral("cnt"), 0);
    for (int i = 1; i <= count; ++i) {
        try {
            const WrittenEntry written = readEntry(list, rule, i);
            if (written.present && written.inside)
                ++uses[fileKey(written.entry.paths[0])];
        } catch (const Error &) {
        }
    }
}

// The one walker over a section: entries 1 to cnt as readEntry reads them (an empty entry is
// skipped); an entry an earlier try completed is skipped; the journal notes the entry, the
// handler runs; the window is pumped after each entry. False at the first failure, which is
// logged.
bool walkSection(const ini::IniDocument &list, const SectionRule &rule, const StepReport &report,
                 DeployJournal &journal, const EntryHandler &handle)
{
    const int count = list.readInteger(rule.name, QStringLiteral("cnt"), 0);
    for (int i = 1; i <= count; ++i) {
        const WrittenEntry written = readEntry(list, rule, i);
        if (!written.present)
            continue;

        const QString failureLine = rule.code + QStringLiteral("-i=") + QString::number(i);
        const auto fail = [&](const QString &detail) {
            if (!rule.failureStatus.isEmpty())
                report.setStatus(rule.failureStatus);
            pWriteLog(failureLine + detail);
            return false;
        };
        if (!written.inside)
            return fail(QString());

        Entry entry = written.entry;
        const EntryState state = journal.state(rule.step, i);
        if (state == EntryState::Done)
            continue;
        entry.interrupted = state == EntryState::Interrupted;
        journal.begin(rule.step, i, !rule.repeatable);
        EntryFailure failure;
        try {
            failure = handle(entry);
        } catch (...) {
            journal.fail(rule.step, i);
            throw;
        }
        if (failure) {
            journal.fail(rule.step, i);
            return fail(*failure);
        }
        report.pumpEvents();
    }
    return true;
}

// Copy: the source in the patch folder onto the target in the client folder, replacing it.
// The patch folder is removed after the deployment: a source that no later entry uses is moved
// into place rather than copied, which gives the same target without writing its bytes again.
EntryFailure copyEntry(const Entry &entry, QHash<QString, int> &sourceUses)
{
    if (entry.interrupted)
        platform::removeCopyLeftovers(entry.paths[1]);
    pForceFileDir(entry.paths[1]);
    const bool lastUse = --sourceUses[fileKey(entry.paths[0])] <= 0;
    const bool placed = lastUse ? platform::moveFile(entry.paths[0], entry.paths[1])
                                : platform::copyFile(entry.paths[0], entry.paths[1], true);
    if (!placed)
        return QString();
    return std::nullopt;
}

// Delete: a file of the client folder; a missing file is a failure, unless an interrupted try
// was deleting it.
EntryFailure deleteEntry(const Entry &entry)
{
    if (entry.interrupted && !platform::pathExists(entry.paths[0]))
        return std::nullopt;
    if (!platform::fileExists(entry.paths[0]) || !platform::deleteFile(entry.paths[0]))
        return QString();
    return std::nullopt;
}

// Move: both in the client folder; an existing target is replaced.
EntryFailure moveEntry(const Entry &entry)
{
    const QString &source = entry.paths[0];
    const QString &target = entry.paths[1];
    const QString line = QStringLiteral("I011-i=") + QString::number(entry.index);
    if (entry.interrupted) {
        // An interrupted try may have moved the file already (the source is gone, the target
        // there), or copied it across volumes without removing the source yet (moved again).
        platform::removeCopyLeftovers(target);
        if (!platform::pathExists(source) && platform::fileExists(target))
            return std::nullopt;
    }
    if (!platform::fileExists(source))
        return QStringLiteral(":源文件[") + source + QStringLiteral("]不存在。");
    pForceFileDir(target);
    if (platform::fileExists(target))
        pWriteLog(line + QStringLiteral(":目标文件[") + target + QStringLiteral("]已经存在，覆盖已存在的目标文件。"));
    if (!platform::moveFile(source, target))
        return QString();
    return std::nullopt;
}

}  // namespace

InstructionResult fRunInstructions(const PatchFolders &folders, const StepReport &report, DeployJournal &journal)
{
    // The instruction file is read once; its entries are looked up in memory.
    const ini::IniDocument list = ini::IniDocument::load(folders.patch + QStringLiteral("UpdateList.lst"));

    if (list.readInteger(QStringLiteral("update"), QStringLiteral("updateEx"), 0) == 1
        && fPatchCarriesNewerUpdater(folders.client, folders.patch)) {
        return fHandOverToFinisher(folders.client, folders.patch, report) ? InstructionResult::HandedOver
                                                                          : InstructionResult::Failed;
    }

    const auto rule = [](const char *name, const char *code, bool pair, const QString &from, const QString &to,
                         DeployStep step, bool repeatable, const QString &failureStatus = QString()) {
        return SectionRule{QString::fromLatin1(name), QString::fromLatin1(code), pair, {from, to}, failureStatus,
                           step, repeatable};
    };

    const SectionRule copies = rule("copy", "I009", true, folders.patch, folders.client, DeployStep::Copy, true);
    const SectionRule scripts = rule("upddb", "I012", false, folders.patch, QString(), DeployStep::Script, true,
                                     QStringLiteral("更新数据库未完成,程序下次启动时更新！"));
    QHash<QString, int> sourceUses;
    countSources(list, copies, sourceUses);
    countSources(list, scripts, sourceUses);

    pWriteLog(QStringLiteral("I009"));
    const auto copyOne = [&sourceUses](const Entry &entry) { return copyEntry(entry, sourceUses); };
    if (!walkSection(list, copies, report, journal, copyOne))
        return InstructionResult::Failed;

    pWriteLog(QStringLiteral("I010"));
    if (!walkSection(list, rule("delete", "I010", false, folders.client, QString(), DeployStep::Delete, false),
                     report, journal, deleteEntry))
        return InstructionResult::Failed;

    pWriteLog(QStringLiteral("I011"));
    if (!walkSection(list, rule("move", "I011", true, folders.client, folders.client, DeployStep::Move, false),
                     report, journal, moveEntry))
        return InstructionResult::Failed;

    // Database scripts run only against an existing client database: without one the main
    // application creates a new database at its next start, which needs no upgrade.
    pWriteLog(QStringLiteral("I012"));
    bool databaseMissing = false;
    if (list.readInteger(QStringLiteral("upddb"), QStringLiteral("cnt"), 0) > 0) {
        if (!platform::fileExists(fClientDatabasePath())) {
            databaseMissing = true;
            report.setStatus(QStringLiteral("数据库文件不存在，程序将重新初始化新的数据库！"));
            report.pumpEvents();
        } else {
            const auto runScript = [&report, &journal](const Entry &entry) -> EntryFailure {
                // A script that an interrupted try committed is not run again.
                if (entry.interrupted && journal.scriptCommitted(entry.index, fClientDatabasePath()))
                    return std::nullopt;
                QString failureText;
                const auto beforeCommit = [&journal, &entry](const QString &journalMode) {
                    journal.committing(entry.index, journalMode);
                };
                if (fExecSqlScript(entry.paths[0], report.pump, &failureText, beforeCommit))
                    return std::nullopt;
                if (!failureText.isEmpty())
                    report.setStatus(failureText);
                return QString();
            };
            // The journal record of a script need not be durable (see the rule): its commit
            // record is.
            if (!walkSection(list, scripts, report, journal, runScript))
                return InstructionResult::Failed;
        }
    }
    // The re-initialisation notice stays on screen rather than being replaced at once.
    if (!databaseMissing)
        report.setStatus(QStringLiteral("更新") + folders.patchName + QStringLiteral("完成，正在为您启动[星衡E澜语]"));
    return InstructionResult::Done;
}

}  // namespace zvn::upd
