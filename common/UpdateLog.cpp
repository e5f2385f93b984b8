#include "common/UpdateLog.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/UpdaterConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace zvn {

namespace {

constexpr int kLogOff = -9999;

QString &logFolderSetting()
{
    static QString folder;
    return folder;
}

}  // namespace

void setLogFolder(const QString &folder)
{
    QString f = platform::toInternalPath(folder);
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    logFolderSetting() = f;
}

QString logFolder()
{
    return logFolderSetting().isEmpty() ? updateFolder() : logFolderSetting();
}

QString fNowText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
}

QString fNowText()
{
    return fNowText(platform::now());
}

QString fNowFileStamp(const QDateTime &time)
{
    QString stamp = fNowText(time);
    stamp.remove(QLatin1Char('-'));
    stamp.remove(QLatin1Char(':'));
    stamp.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QLatin1Char('_') + stamp;
}

QString fNowFileStamp()
{
    return fNowFileStamp(platform::now());
}

qint64 fGetFileSize(const QString &path)
{
    const qint64 size = platform::fileSize(path);
    return size < 0 ? 0 : size;
}

void pAppendTextLine(const QString &line, const QString &path)
{
    if (!platform::appendToFile(path, platform::toAnsi(line) + QByteArrayLiteral("\r\n")))
        throw Error(QStringLiteral("无法写入日志文件 ") + path);
}

void pWriteLog(const QString &text)
{
    const UpdaterConfig &cfg = gCfg();
    if (cfg.debug == kLogOff)
        return;

    const QString folder = logFolder();
    if (!platform::folderExists(folder) && !platform::createFolders(folder))
        throw Error(QStringLiteral("无法创建日志目录 ") + folder);

    const QString live = folder + QStringLiteral("upd.log");
    const QDateTime time = platform::now();
    if (platform::fileExists(live) && fGetFileSize(live) >= qint64(cfg.Size) * 1048576) {
        // The full log is put aside under a stamped name (replacing a copy of that name) and the
        // live log starts again empty, so that a copy holds each line once. When it cannot be
        // put aside, the live log goes on growing.
        platform::moveFile(live, folder + QStringLiteral("upd") + fNowFileStamp(time) + QStringLiteral(".log"));
    }
    pAppendTextLine(QLatin1Char('[') + fNowText(time) + QStringLiteral("]:") + text, live);
}

}  // namespace zvn
