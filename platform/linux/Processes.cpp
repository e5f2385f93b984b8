// Linux implementation of the process list and the forced termination of processes, read from
// and done through /proc.
#include "platform/Processes.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

struct ProcessEntry {
    pid_t pid = 0;
    QString executable;  // whole executable path; empty when it cannot be read
    QString name;        // its file name, or the fallback name
};

QString fileNamePart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Target of /proc/<pid>/exe, without the " (deleted)" the kernel adds for replaced files.
QString executableOf(pid_t pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return QString();
    QString path = QFile::decodeName(buffer.left(n));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

// Name of a process whose executable cannot be read (kernel threads, other users' processes
// without the right to look): the first word of its command line, else its short name.
QString fallbackName(pid_t pid)
{
    const QString base = QStringLiteral("/proc/") + QString::number(pid);
    QFile cmdline(base + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray all = cmdline.read(4096);
        const QByteArray first = all.left(all.indexOf('\0') < 0 ? all.size() : all.indexOf('\0'));
        const QString word = QFile::decodeName(first).section(QLatin1Char(' '), 0, 0);
        if (!word.isEmpty())
            return fileNamePart(word);
    }
    QFile comm(base + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromUtf8(comm.readAll()).trimmed();
    return QString();
}

// True when the process has ended but is still listed: a zombie (state Z) waiting for its
// parent to collect it, or one being removed (X). Where orphans are collected late, an ended
// program stays in /proc for a while; it is no longer running. A process whose state cannot be
// read has gone as well.
bool hasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the name may hold blanks and parentheses; the state follows the last ")".
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return true;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X' || state == 'x';
}

// The running processes in ascending pid order.
QList<ProcessEntry> processTable()
{
    QList<pid_t> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qlonglong pid = entry.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid_t(pid));
    }
    std::sort(pids.begin(), pids.end());

    QList<ProcessEntry> table;
    table.reserve(pids.size());
    for (pid_t pid : pids) {
        if (hasEnded(pid))
            continue;
        ProcessEntry e;
        e.pid = pid;
        e.executable = executableOf(pid);
        e.name = e.executable.isEmpty() ? fallbackName(pid) : fileNamePart(e.executable);
        if (e.name.isEmpty() && e.executable.isEmpty())
            continue;  // gone meanwhile
        table.append(e);
    }
    return table;
}

}  // namespace

QStringList System::processNames()
{
    QStringList names;
    for (const ProcessEntry &e : processTable())
        names.append(e.name);
    return names;
}

QStringList System::processPaths()
{
    QStringList paths;
    for (const ProcessEntry &e : processTable()) {
        if (!e.executable.isEmpty())
            paths.append(e.executable);
    }
    return paths;
}

bool programRunning(const QString &path)
{
    // The system lists executables by their real path, without links.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString &executable : system().processPaths()) {
        if (executable == path || (!canonical.isEmpty() && executable == canonical))
            return true;
    }
    return false;
}

bool System::killProcesses(const QString &name)
{
    // An empty name would match every process whose executable cannot be read.
    if (name.isEmpty())
        return false;
    const pid_t self = ::getpid();
    // The system lists executables by their real path, without links.
    const QString canonical = QFileInfo(name).isAbsolute() ? QFileInfo(name).canonicalFilePath() : QString();
    const auto samePath = [&](const QString &executable) {
        return !executable.isEmpty()
               && (executable.compare(name, Qt::CaseInsensitive) == 0
                   || (!canonical.isEmpty() && executable.compare(canonical, Qt::CaseInsensitive) == 0));
    };
    bool lastResult = false;
    for (const ProcessEntry &e : processTable()) {
        if (e.pid == self)
            continue;
        const bool match = e.name.compare(name, Qt::CaseInsensitive) == 0 || samePath(e.executable);
        if (match)
            lastResult = ::kill(e.pid, SIGKILL) == 0;
    }
    return lastResult;
}

}  // namespace platform
