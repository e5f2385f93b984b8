/*
 * Builds a client folder in a temporary directory that the fake system reports as the program
 * folder, and resets the updater's global settings and log folder on both creation and
 * destruction, so no test sees another's. Its helpers write, read and check files by path relative
 * to that folder, and writeCfg also has the settings read back.
 */
#include "tests/support/TempClient.h"

#include "common/ClientFolder.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

TempClient::TempClient()
{
    m_system.fakeProgramFolder(m_dir.path());
    zvn::gCfg() = zvn::UpdaterConfig{};
    zvn::setLogFolder(QString());
}

TempClient::~TempClient()
{
    zvn::gCfg() = zvn::UpdaterConfig{};
    zvn::setLogFolder(QString());
}

QString TempClient::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void TempClient::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void TempClient::writeText(const QString &relative, const QString &text) const
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is folded to LF first so existing CR LF ends do not become CR CR LF; "a\r\nb\n"
    // becomes "a\r\nb\r\n".
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    write(relative, crlf.toUtf8());
}

QByteArray TempClient::read(const QString &relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempClient::exists(const QString &relative) const
{
    return QFileInfo::exists(file(relative));
}

void TempClient::writeCfg(const QString &text) const
{
    writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), text);
    zvn::pReadCfg();
}

QStringList updateLogLines(const QString &logFile)
{
    QStringList lines;
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype end = line.indexOf(QStringLiteral("]:"));
        // Everything up to and including the first "]:" is dropped, so "[stamp]:Start" gives
        // "Start"; a line without it stays whole.
        lines.append(end >= 0 ? line.mid(end + 2) : line);
    }
    return lines;
}

QStringList TempClient::logLines() const
{
    return updateLogLines(file(QStringLiteral("update/upd.log")));
}
