#include "portal/browser/BrowserRuntime.h"

#include "platform/KnownFolders.h"
#include "platform/Text.h"
#include "portal/browser/LocalSchemeHandler.h"
#include "portal/core/LocalAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace zvn::browser {

namespace {

const char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const char kDebuggingVariable[] = "QTWEBENGINE_REMOTE_DEBUGGING";

QStringList engineSwitches()
{
    return qEnvironmentVariable(kFlagsVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The first existing path among the candidates, or empty.
QString firstExisting(const QStringList &candidates, const QString &fileName)
{
    for (const QString &folder : candidates) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

}  // namespace

bool isRemoteDebuggingSwitch(const QString &argument)
{
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return false;
    name = name.section(QLatin1Char('='), 0, 0).toLower();
    return name.startsWith(QLatin1String("remote-debugging")) || name == QLatin1String("remote-allow-origins")
           || name == QLatin1String("auto-open-devtools-for-tabs");
}

void configureRemoteDebugging(int port)
{
    qunsetenv(kDebuggingVariable);
    // The variable is only rewritten when present: its mere presence changes how the engine
    // reads its switches.
    if (qEnvironmentVariableIsSet(kFlagsVariable)) {
        QStringList kept;
        for (const QString &argument : engineSwitches()) {
            if (!isRemoteDebuggingSwitch(argument))
                kept.append(argument);
        }
        qputenv(kFlagsVariable, kept.join(QLatin1Char(' ')).toLocal8Bit());
    }
    if (port > 0)
        qputenv(kDebuggingVariable, QByteArrayLiteral("127.0.0.1:") + QByteArray::number(port));
}

void registerLocalScheme()
{
    QWebEngineUrlScheme scheme(portal::kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Local only: no access to other local schemes, no CORS, not secure. Pages of the web can
    // neither link to it nor fetch from it.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString runtimeProblem()
{
    const QString appFolder = QCoreApplication::applicationDirPath();

    // The helper program: the variable names it exclusively, else Qt's folders, else beside us.
    QStringList helpers;
    if (qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH")) {
        helpers << qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    } else {
        for (const QString &folder : {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath),
                                      QLibraryInfo::path(QLibraryInfo::BinariesPath), appFolder})
            helpers << QDir(folder).filePath(QStringLiteral("QtWebEngineProcess"));
    }
    QString helper;
    for (const QString &candidate : helpers) {
        if (QFileInfo::exists(candidate)) {
            helper = candidate;
            break;
        }
    }
    if (helper.isEmpty()) {
        return QStringLiteral("找不到浏览器组件 QtWebEngineProcess（已查找：%1）。请重新安装浏览器运行库。")
            .arg(helpers.join(QStringLiteral("、")));
    }
    const QFileInfo helperInfo(helper);
    if (!helperInfo.isFile() || !helperInfo.isExecutable())
        return QStringLiteral("浏览器组件 %1 不是可以运行的程序。请重新安装浏览器运行库。").arg(helper);

    // The resources: the variable names their folder exclusively, else Qt's data folder.
    QStringList resourceFolders;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_RESOURCES_PATH")) {
        resourceFolders << qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    } else {
        const QString data = QLibraryInfo::path(QLibraryInfo::DataPath);
        resourceFolders << QDir(data).filePath(QStringLiteral("resources")) << data << appFolder;
    }
    if (firstExisting(resourceFolders, QStringLiteral("qtwebengine_resources.pak")).isEmpty()) {
        return QStringLiteral("找不到浏览器资源 qtwebengine_resources.pak（已查找：%1）。请重新安装浏览器运行库。")
            .arg(resourceFolders.join(QStringLiteral("、")));
    }

    // The engine refuses to start as root with its sandbox on, and ends the process on the spot.
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
                            || engineSwitches().contains(QStringLiteral("--no-sandbox"));
    if (::geteuid() == 0 && !sandboxOff)
        return QStringLiteral("浏览器不能以 root 身份运行。请以普通用户身份启动本程序。");
    return QString();
}

BrowserRuntime::BrowserRuntime(const QString &storageFolder, QObject *parent) : QObject(parent)
{
    QString folder = storageFolder;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        // Cookies of a logged-on session live here: nobody else may read them.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // One store, one process: a second portal would find cookies but lose its page storage
        // silently. It gets a profile that keeps nothing instead.
        m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("portal.lock")));
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            folder.clear();
        }
    } else {
        folder.clear();
    }

    if (folder.isEmpty()) {
        m_profile = new QWebEngineProfile(this);
    } else {
        m_profile = new QWebEngineProfile(QStringLiteral("portal"), this);
        m_profile->setPersistentStoragePath(QDir(folder).filePath(QStringLiteral("storage")));
        m_profile->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
        // Cookies the service marks persistent are kept; session cookies end with the program.
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    // A local page may read other local files, but nothing it reads may leave the machine.
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Text that names no encoding (a local text file) is read in the system's code page.
    m_profile->settings()->setDefaultTextEncoding(platform::ansiEncodingName());

    m_localScheme = new LocalSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(portal::kLocalScheme, m_localScheme);

    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &BrowserRuntime::downloadRequested);
}

BrowserRuntime::~BrowserRuntime()
{
    // The profile (and with it the scheme handler) goes before the lock is given up.
    delete m_profile;
    m_profile = nullptr;
}

QString BrowserRuntime::defaultStorageFolder()
{
    const QString cache = platform::knownFolder(platform::KnownFolder::UserCache);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/ZorvanJG");
}

bool BrowserRuntime::keepsDataOnDisk() const
{
    return m_profile && !m_profile->isOffTheRecord();
}

}  // namespace zvn::browser
