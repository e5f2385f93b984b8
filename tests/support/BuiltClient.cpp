/*
 * Sets up a temporary client folder, copies this build's programs into it and runs them as real
 * processes, then watches them through the /proc file system: which processes run an executable
 * from the folder, whether the main application is among them, and what the updater logs. Only the
 * updater is started through the QProcess member. The programs it starts are found by their
 * executable path, so endPrograms reaches them too. waitFor polls a condition and backs every
 * waiting call here. EndedProcess forks a child that ends at once and stays uncollected until
 * destruction, leaving a zombie entry.
 */
#include "tests/support/BuiltClient.h"

#include "tests/support/ProbeSite.h"
#include "tests/support/TempClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zvntest {

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    // One last check after the deadline, so a condition that turns true during the final sleep
    // still counts; with ms 0, done runs just once.
    return done();
}

EndedProcess::EndedProcess(const QString &program)
{
    const QByteArray path = QFile::encodeName(program);
    // In the child, fork returns 0: the child replaces itself with program and exits with 127 only
    // when execl fails. On a failed fork m_pid stays negative, and the other members then do
    // nothing.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execl(path.constData(), path.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
}

EndedProcess::~EndedProcess()
{
    // Collecting the child removes its zombie entry from the process table.
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

bool EndedProcess::waitUntilEnded() const
{
    if (m_pid <= 0)
        return false;
    const QString statFile = QStringLiteral("/proc/%1/stat").arg(m_pid);
    return waitFor([&statFile] {
        QFile stat(statFile);
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the state follows the last ")".
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        // Example: for "42 (KW.exe) Z 1 ..." the character two places after the last ")" is Z;
        // taking the last ")" keeps a name that itself holds ")" from shifting the field.
        return close >= 0 && line.mid(close + 2, 1) == "Z";
    }, 10000);
}

BuiltClient::BuiltClient() : m_client(m_dir.path() + QStringLiteral("/client/"))
{
    // mkpath also creates any missing parents; the whole tree is removed with m_dir.
    QDir().mkpath(m_client);
}

BuiltClient::~BuiltClient()
{
    // endPrograms kills the updater too, since its executable lies in the client folder;
    // killUpdater then waits for the QProcess to take note of its end.
    endPrograms();
    killUpdater();
}

QString BuiltClient::programsFolder()
{
    return QStringLiteral(ZVN_BINARY_DIR "/client/");
}

QString BuiltClient::toolsFolder()
{
    return QStringLiteral(ZVN_TOOLS_DIR "/");
}

bool BuiltClient::programsBuilt()
{
    return QFile::exists(programsFolder() + QStringLiteral("ZvnCntUpdEx.exe"));
}

QString BuiltClient::unusableReason()
{
    if (!ProbeSite::isLoopback())
        return ProbeSite::unusableReason();
    if (!programsBuilt())
        return QStringLiteral("the window programs are not part of this build");
    return QString();
}

int BuiltClient::runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(toolsFolder() + tool, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool BuiltClient::install(const QStringList &programs)
{
    for (const QString &program : programs) {
        // The earlier copy is removed first because QFile::copy fails when the target exists.
        QFile::remove(file(program));
        if (!QFile::copy(programsFolder() + program, file(program)))
            return false;
    }
    return true;
}

bool BuiltClient::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    // A short write counts as a failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray BuiltClient::read(const QString &relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool BuiltClient::exists(const QString &relative) const
{
    return QFileInfo::exists(file(relative));
}

bool BuiltClient::pointAt(const StandinProcess &standin, const QString &downloadUrl, const QString &deployTime) const
{
    return write(QStringLiteral("data/System.ini"),
                 QStringLiteral("[config]\r\nServeIP=127.0.0.1\r\nServePort=%1\r\nDownloadUrl=%2\r\ndefURL=%3\r\n"
                                "[version]\r\nDeployTime=%4\r\n")
                     .arg(standin.port())
                     .arg(downloadUrl, standin.serviceUrl(), deployTime)
                     .toUtf8());
}

bool BuiltClient::startUpdater(const QProcessEnvironment &extra, bool piped)
{
    // One updater per object: the one started before is ended first.
    killUpdater();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables in extra replace those of the same name in the test's own environment.
    environment.insert(extra);
    m_updater.setProcessEnvironment(environment);
    m_updater.setWorkingDirectory(m_client);
    m_updater.setStandardInputFile(QProcess::nullDevice());
    // An empty name keeps the channel as a pipe read by m_updater; otherwise the output is
    // discarded.
    m_updater.setStandardOutputFile(piped ? QString() : QProcess::nullDevice());
    m_updater.setStandardErrorFile(piped ? QString() : QProcess::nullDevice());
    m_updater.start(file(QStringLiteral("ZvnCntUpd.exe")), {});
    return m_updater.waitForStarted(10000);
}

bool BuiltClient::waitForUpdater(int ms)
{
    // An updater that never started or has already ended counts as ended at once.
    return m_updater.state() == QProcess::NotRunning || m_updater.waitForFinished(ms);
}

void BuiltClient::killUpdater()
{
    if (m_updater.state() != QProcess::NotRunning) {
        m_updater.kill();
        m_updater.waitForFinished(10000);
    }
}

bool BuiltClient::updaterRunning() const
{
    return m_updater.state() != QProcess::NotRunning;
}

QStringList BuiltClient::log() const
{
    return updateLogLines(file(QStringLiteral("update/upd.log")));
}

bool BuiltClient::waitForLog(const std::function<bool(const QStringList &)> &done, int ms) const
{
    return waitFor([&] { return done(log()); }, ms);
}

QList<int> BuiltClient::runningPrograms() const
{
    // Folders reached through links count as well: the system names executables by their real path.
    const QString real = QFileInfo(m_client).canonicalFilePath() + QLatin1Char('/');
    QList<int> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        // An ended process that is not collected yet has no executable to show.
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        // A process whose exe link cannot be read is left out. Matching both the folder as written
        // and its canonical form catches executables started through either path.
        if (!exe.isEmpty() && (exe.startsWith(m_client) || exe.startsWith(real)))
            pids << pid;
    }
    return pids;
}

bool BuiltClient::mainRunning() const
{
    for (int pid : runningPrograms()) {
        // The link is read again, so a program that ends between the two reads gives an empty
        // target and is not counted.
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/KW.exe")))
            return true;
    }
    return false;
}

bool BuiltClient::waitForMain(int ms) const
{
    return waitFor([this] { return mainRunning(); }, ms);
}

void BuiltClient::endPrograms()
{
    // SIGKILL cannot be caught, so each program ends without its own cleanup; nothing here waits
    // for them to go.
    for (int pid : runningPrograms())
        ::kill(pid, SIGKILL);
}

}  // namespace zvntest
