// Download and deployment of a component patch: the archive is fetched over HTTP unless it is
// already in the update folder, unpacked beside itself, and its UpdateList.lst carried out
// (copy, delete, move, database scripts); the patch is then recorded as applied. A patch that
// carries a newer updater hands over to the update finisher instead.
#include "updater/core/Deploy.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/ExecutableVersion.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/WindowLookup.h"
#include "updater/core/Archive.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/SqlScript.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/UpdaterUi.h"
#include "zvn_build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace zvn::upd {

namespace {

constexpr int kDefaultConnectTimeoutMs = 30000;
int gConnectTimeoutMs = kDefaultConnectTimeoutMs;

// Suffix of the file the download is written to before it is complete.
const QLatin1String kPartialSuffix(".download");

void pump()
{
    if (gUi)
        gUi->pumpEvents();
    else
        QCoreApplication::processEvents();
}

void setInfo(const QString &text)
{
    if (gUi)
        gUi->setInfoText(text);
}

// For the lines written by a step's error handler: a log that cannot be written must not turn
// the handled failure into another one.
void logQuietly(const QString &text)
{
    try {
        pWriteLog(text);
    } catch (...) {
    }
}

QString fileNamePart(const QString &path)
{
    const QString p = platform::toInternalPath(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString &path)
{
    const QString p = platform::toInternalPath(path);
    return p.left(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// Patch name: the archive's file name up to its first ".", split like an entry value.
QString patchNameOf(const QString &archivePath)
{
    return fSplitDelimited(fileNamePart(archivePath), QLatin1Char('.')).value(0);
}

// True when path, once "." and ".." are resolved, lies strictly inside folder.
bool isInsideFolder(const QString &folder, const QString &path)
{
    const QString root = QDir::cleanPath(platform::toInternalPath(folder));
    const QString full = QDir::cleanPath(platform::toInternalPath(path));
    return full.startsWith(root + QLatin1Char('/')) && full.size() > root.size() + 1;
}

// An entry path (already without its one leading separator) that is meant relative to a folder:
// not a rooted, UNC or drive path, and not climbing out of the folder with "..".
bool isSafeEntryPath(const QString &folder, const QString &relative, const QString &joined)
{
    const QString rel = platform::toInternalPath(relative);
    if (rel.startsWith(QLatin1Char('/')))
        return false;
    if (rel.size() >= 2 && rel.at(1) == QLatin1Char(':') && rel.at(0).isLetter())
        return false;
    return isInsideFolder(folder, joined);
}

// Reads an indexed entry of UpdateList.lst.
QString entryValue(const ini::IniDocument &list, const QString &section, int index)
{
    return list.readString(section, section + QString::number(index), QString());
}

QString indexLine(const char *code, int index)
{
    return QLatin1String(code) + QStringLiteral("-i=") + QString::number(index);
}

// ---- download -------------------------------------------------------------------------------

enum class DownloadOutcome { Complete, Empty, Failed };

// Streams url into a temporary file beside archivePath and renames it to archivePath once the
// whole body has arrived. No file is left under the archive's name unless the download is
// complete (and, when expectedSize > 0, of that size).
DownloadOutcome downloadArchive(const QUrl &url, const QString &archivePath, qint64 expectedSize)
{
    const QString partial = archivePath + kPartialSuffix;
    pForceFileDir(archivePath);
    if (platform::pathExists(partial))
        platform::deleteFile(partial);

    QFile out(platform::resolvePath(partial));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DownloadOutcome::Failed;

    struct PartialCleanup {
        QFile &file;
        const QString &path;
        bool keep = false;
        ~PartialCleanup()
        {
            file.close();
            if (!keep)
                platform::deleteFile(path);
        }
    } cleanup{out, partial};

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QNetworkReply *reply = manager.get(request);
    // Bounded read buffer: the transfer waits for the disk instead of piling up in memory.
    reply->setReadBufferSize(1 << 20);

    qint64 received = 0;
    bool writeFailed = false;
    QEventLoop loop;
    // Connect time-out: the server must have answered (headers or first bytes) in time; the
    // transfer itself may then take as long as it needs.
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        connectTimer.stop();
        const QByteArray chunk = reply->readAll();
        if (writeFailed)
            return;
        if (out.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [] { pump(); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    connectTimer.start(gConnectTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    // Nothing below may reach the handlers above: they refer to this function's locals.
    connectTimer.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (!reply->isFinished()) {
        // The loop was ended from outside (the application is quitting).
        reply->abort();
        return DownloadOutcome::Failed;
    }
    // Bytes that arrived together with the end of the reply.
    if (!writeFailed && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (out.write(rest) != rest.size())
            writeFailed = true;
        received += rest.size();
    }
    const bool networkError = reply->error() != QNetworkReply::NoError;

    if (networkError || writeFailed || !out.flush())
        return DownloadOutcome::Failed;
    if (received == 0)
        return DownloadOutcome::Empty;
    if (expectedSize > 0 && received != expectedSize)
        return DownloadOutcome::Failed;

    out.close();
    if (out.error() != QFileDevice::NoError)
        return DownloadOutcome::Failed;
    if (!platform::moveFile(partial, archivePath))
        return DownloadOutcome::Failed;
    cleanup.keep = true;  // renamed: nothing left to remove
    return DownloadOutcome::Complete;
}

// ---- deployment steps -------------------------------------------------------------------------

enum class StepResult { Done, Failed, HandedOver };

// Places the new updater beside the running one, starts the finisher and asks to quit.
StepResult handOverToFinisher(const QString &client, const QString &patchFolder)
{
    const UpdaterConfig &cfg = gCfg();
    const QString finisherName = platform::toInternalPath(cfg.ZvnUpdExExe);
    const QString newExeName = platform::toInternalPath(cfg.ZvnUpdNewExe);
    const QString finisher = client + finisherName;

    if (!platform::fileExists(finisher)
        && !platform::copyFile(patchFolder + finisherName, finisher, true))
        return StepResult::Failed;
    if (!platform::copyFile(patchFolder + newExeName, client + newExeName, true))
        return StepResult::Failed;
    // Without a running finisher the new updater would never be put in place: quitting now
    // would leave the client without its main application. Report the update as failed.
    if (!platform::shellOpen(finisher))
        return StepResult::Failed;
    pWriteLog(QStringLiteral("ZvnUpdExExe= ") + finisher);
    pWriteLog(QStringLiteral("U001:启动ZvnCntUpdEx.exe"));
    if (gUi)
        gUi->quit();
    else
        QCoreApplication::quit();
    pWriteLog(QStringLiteral("U002:退出ZvnCntUpd.exe"));
    return StepResult::HandedOver;
}

// Steps 5 to 9 of the deployment: the hand-over check and the four sections of UpdateList.lst.
// Raises zvn::Error on a malformed entry.
StepResult runInstructions(const QString &client, const QString &patchFolder, const QString &patchName)
{
    // The instruction file is read once; its entries are looked up in memory.
    const ini::IniDocument list = ini::IniDocument::load(patchFolder + QStringLiteral("UpdateList.lst"));
    const QString sCopy = QStringLiteral("copy");
    const QString sDelete = QStringLiteral("delete");
    const QString sMove = QStringLiteral("move");
    const QString sUpddb = QStringLiteral("upddb");
    const QString kCnt = QStringLiteral("cnt");

    // Updater hand-over.
    if (list.readInteger(QStringLiteral("update"), QStringLiteral("updateEx"), 0) == 1) {
        const QString current = fGetFileVersion(client + platform::toInternalPath(gCfg().ZvnUpdExe));
        const QString next = fGetFileVersion(patchFolder + platform::toInternalPath(gCfg().ZvnUpdNewExe));
        pWriteLog(QStringLiteral("V002:将更新版本的版本号:") + next);
        if (fIsNewerText(next, current))
            return handOverToFinisher(client, patchFolder);
    }

    // Copy: source in the patch folder, target in the client folder.
    pWriteLog(QStringLiteral("I009"));
    const int copyCount = list.readInteger(sCopy, kCnt, 0);
    for (int i = 1; i <= copyCount; ++i) {
        const QString value = entryValue(list, sCopy, i);
        if (value.isEmpty())
            continue;
        const QStringList parts = fSplitDelimited(value);
        if (parts.size() < 2)
            throw Error(QStringLiteral("copy") + QString::number(i) + QStringLiteral(": ") + value);
        const QString source = fTrimPathHead(platform::toInternalPath(parts.at(0)));
        const QString target = fTrimPathHead(platform::toInternalPath(parts.at(1)));
        const QString from = patchFolder + source;
        const QString to = client + target;
        if (!isSafeEntryPath(patchFolder, source, from) || !isSafeEntryPath(client, target, to)) {
            pWriteLog(indexLine("I009", i));
            return StepResult::Failed;
        }
        pForceFileDir(to);
        if (!platform::copyFile(from, to, true)) {
            pWriteLog(indexLine("I009", i));
            return StepResult::Failed;
        }
        pump();
    }

    // Delete: paths in the client folder; a missing file is a failure.
    pWriteLog(QStringLiteral("I010"));
    const int deleteCount = list.readInteger(sDelete, kCnt, 0);
    for (int i = 1; i <= deleteCount; ++i) {
        const QString path = fTrimPathHead(platform::toInternalPath(entryValue(list, sDelete, i).trimmed()));
        if (path.isEmpty())
            continue;
        const QString target = client + path;
        if (!isSafeEntryPath(client, path, target) || !platform::fileExists(target)
            || !platform::deleteFile(target)) {
            pWriteLog(indexLine("I010", i));
            return StepResult::Failed;
        }
        pump();
    }

    // Move: both paths in the client folder; an existing target is replaced.
    pWriteLog(QStringLiteral("I011"));
    const int moveCount = list.readInteger(sMove, kCnt, 0);
    for (int i = 1; i <= moveCount; ++i) {
        const QString value = entryValue(list, sMove, i);
        if (value.isEmpty())
            continue;
        const QStringList parts = fSplitDelimited(value);
        if (parts.size() < 2)
            throw Error(QStringLiteral("move") + QString::number(i) + QStringLiteral(": ") + value);
        const QString sourceRel = fTrimPathHead(platform::toInternalPath(parts.at(0)));
        const QString targetRel = fTrimPathHead(platform::toInternalPath(parts.at(1)));
        const QString source = fJoinPath(client, sourceRel);
        const QString target = fJoinPath(client, targetRel);
        if (!isSafeEntryPath(client, sourceRel, source) || !isSafeEntryPath(client, targetRel, target)) {
            pWriteLog(indexLine("I011", i));
            return StepResult::Failed;
        }
        if (!platform::fileExists(source)) {
            pWriteLog(indexLine("I011", i) + QStringLiteral(":源文件[") + source + QStringLiteral("]不存在。"));
            return StepResult::Failed;
        }
        pForceFileDir(target);
        if (platform::fileExists(target)) {
            pWriteLog(indexLine("I011", i) + QStringLiteral(":目标文件[") + target
                      + QStringLiteral("]已经存在，覆盖已存在的目标文件。"));
        }
        if (!platform::moveFile(source, target)) {
            pWriteLog(indexLine("I011", i));
            return StepResult::Failed;
        }
        pump();
    }

    // Database scripts: in the patch folder, run against the client database when it exists.
    pWriteLog(QStringLiteral("I012"));
    const int scriptCount = list.readInteger(sUpddb, kCnt, 0);
    bool databaseMissing = false;
    if (scriptCount > 0) {
        if (!platform::fileExists(fClientDatabasePath())) {
            databaseMissing = true;
            setInfo(QStringLiteral("数据库文件不存在，程序将重新初始化新的数据库！"));
            pump();
        } else {
            for (int i = 1; i <= scriptCount; ++i) {
                const QString path =
                    fTrimPathHead(platform::toInternalPath(entryValue(list, sUpddb, i).trimmed()));
                if (path.isEmpty())
                    continue;
                const QString script = patchFolder + path;
                if (!isSafeEntryPath(patchFolder, path, script) || !fExecSqlScript(script)) {
                    setInfo(QStringLiteral("更新数据库未完成,程序下次启动时更新！"));
                    pWriteLog(indexLine("I012", i));
                    return StepResult::Failed;
                }
                pump();
            }
        }
    }
    // The re-initialisation notice stays on screen rather than being replaced at once.
    if (!databaseMissing)
        setInfo(QStringLiteral("更新") + patchName + QStringLiteral("完成，正在为您启动[星衡E澜语]"));
    return StepResult::Done;
}

// Removes the patch folder: up to five tries.
void removePatchFolder(const QString &patchFolder)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (fDeleteDirectory(patchFolder))
            return;
    }
    pWriteLog(QStringLiteral("I013"));
}

// Appends the patch to update/updateNotes.cfg and clears a forced offline update.
void recordPatch(const QString &patchName)
{
    try {
        const QString notes = updateFolder() + QStringLiteral("updateNotes.cfg");
        const QString section = QStringLiteral("patch");
        const int count = ini::readInteger(notes, section, QStringLiteral("updatecnt"), 0);
        if (!ini::writeInteger(notes, section, QStringLiteral("updatecnt"), count + 1)
            || !ini::writeString(notes, section, QStringLiteral("patch") + QString::number(count + 1), patchName))
            throw Error(QStringLiteral("无法写入 ") + notes);
        if (!gInternetCheck().FStatusList[0] && gCfg().ForceUpd == 1)
            pWriteCfgInteger(QStringLiteral("offline"), QStringLiteral("ForceUpd"), 0);
    } catch (...) {
        pWriteLog(QStringLiteral("E008"));
    }
    pWriteLog(QStringLiteral("I014"));
}

}  // namespace

// ---- the two steps ------------------------------------------------------------------------------

bool fGetUpdate()
{
    try {
        bool result = true;
        const QString archive = platform::toInternalPath(gPatchFile);
        // The archive name comes from the service: it must name a file inside the update folder.
        if (!isInsideFolder(updateFolder(), archive)) {
            logQuietly(QStringLiteral("E010-更新包发生异常"));
            return false;
        }

        if (!platform::fileExists(archive)) {
            if (gUi)
                gUi->setTitleText(QStringLiteral("正在下载更新包..."));
            pump();
            const QUrl url(fGetServerPath() + gLatestPatch.downuri);
            if (gUi)
                gUi->setBusyAnimation(true);
            pump();
            switch (downloadArchive(url, archive, gLatestPatch.size)) {
            case DownloadOutcome::Complete:
                setInfo(QStringLiteral("下载完成！"));
                break;
            case DownloadOutcome::Empty:
                pWriteLog(QStringLiteral("E006-下载更新包发生异常"));
                return false;
            case DownloadOutcome::Failed:
                setInfo(QStringLiteral("离线更新失败，无法更新！"));
                pWriteLog(QStringLiteral("E006A-下载更新包发生异常"));
                return false;
            }
        }

        if (platform::fileExists(archive)) {
            pump();
            if (!fDeployPatch(archive))
                result = false;
        } else {
            pWriteLog(QStringLiteral("E009-更新包不存在"));
            return false;
        }
        return result;
    } catch (...) {
        logQuietly(QStringLiteral("E010-更新包发生异常"));
        return false;
    }
}

bool fDeployPatch(const QString &fileStr)
{
    try {
        const QString archive = platform::toInternalPath(fileStr);
        const QString client = clientFolder();
        const QString patchName = patchNameOf(archive);
        const QString patchFolder = folderPart(archive) + patchName + QLatin1Char('/');

        // Close the main application if the user agrees.
        if (fIsProcessRunning(QStringLiteral("KW.exe"))) {
            if (gUi && gUi->askYesNo(QStringLiteral("是否关闭目前打开的[星衡E澜语]以完成更新？")))
                pCloseApp(QStringLiteral("KW"));
        }
        pWriteLog(QStringLiteral("I008-关闭已经打开的进程"));
        pump();

        // Unpack beside the archive. A patch name that is empty, "." or ".." would make the
        // patch folder the update folder or one of its parents, which is removed afterwards.
        bool unpacked = false;
        if (!patchName.isEmpty() && patchName != QLatin1String(".") && patchName != QLatin1String("..")) {
            try {
                unpacked = fUnZipFile(archive, QString::fromLatin1(zvn::build::kArchivePassword), folderPart(archive));
            } catch (...) {
                unpacked = false;
            }
        }
        if (!unpacked) {
            pWriteLog(QStringLiteral("E007-解压") + fileStr + QStringLiteral("失败"));
            pump();
            return false;
        }

        // From here on the patch folder is removed on every way out.
        StepResult step = StepResult::Failed;
        try {
            step = runInstructions(client, patchFolder, patchName);
        } catch (...) {
            removePatchFolder(patchFolder);
            throw;
        }
        removePatchFolder(patchFolder);
        if (step != StepResult::Done)
            return false;

        recordPatch(patchName);
        pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("2"));
        return true;
    } catch (...) {
        logQuietly(QStringLiteral("E011-发布失败"));
        return true;
    }
}

// ---- supporting functions ---------------------------------------------------------------------

bool fIsProcessRunning(const QString &exeName)
{
    QStringList list;
    pGetProcessList(list);
    return list.contains(exeName, Qt::CaseSensitive);
}

void pGetProcessList(QStringList &list)
{
    // The whole process table is walked: stopping at the desktop shell's process would hide
    // every process listed after it.
    list = platform::processNames();
}

void pCloseApp(const QString &windowTitle)
{
    if (platform::windowWithTitleExists(windowTitle))
        fKillTask(fGetMainAppName());
}

bool fKillTask(const QString &exeName)
{
    return platform::killProcesses(exeName);
}

QString fGetFileVersion(const QString &path)
{
    return platform::fileVersion(path);
}

bool fDeleteDirectory(const QString &folder)
{
    QString path = platform::toInternalPath(folder);
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QStringList entries = platform::folderEntries(path);
    for (const QString &name : entries) {
        const QString entry = path + name;
        // A file or a link (also a link to a folder, whose target is left alone) is deleted;
        // only a real folder is descended into.
        if (platform::deleteFile(entry))
            continue;
        if (platform::folderExists(entry))
            fDeleteDirectory(entry);
    }
    platform::removeFolder(path);
    return !platform::pathExists(path);
}

QString fTrimPathHead(const QString &path)
{
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        return path.mid(1);
    return path;
}

QString fJoinPath(const QString &folder, const QString &relative)
{
    QString base = platform::toInternalPath(folder);
    QString rel = platform::toInternalPath(relative);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return base + rel;
}

void pForceFileDir(const QString &filePath)
{
    const QString folder = folderPart(filePath);
    if (!folder.isEmpty() && !platform::folderExists(folder))
        platform::createFolders(folder);
}

void setDownloadConnectTimeoutForTests(int ms)
{
    gConnectTimeoutMs = ms > 0 ? ms : kDefaultConnectTimeoutMs;
}

}  // namespace zvn::upd
