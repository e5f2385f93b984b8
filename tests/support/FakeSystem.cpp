/*
 * Replaces parts of platform::System for tests. The constructor saves whatever system is installed
 * and installs this one; the destructor reinstalls the saved system, so stacked fakes must end in
 * reverse order. Each fake* call switches one part to values the test sets and returns *this for
 * chaining. Every override forwards to the saved system until its part is faked, and faked calls
 * record their arguments in the public lists.
 */
#include "tests/support/FakeSystem.h"

#include "platform/Files.h"

namespace zvntest {

FakeSystem::FakeSystem() : m_previous(&platform::system())
{
    platform::setSystem(this);
}

FakeSystem::~FakeSystem()
{
    platform::setSystem(m_previous);
}

FakeSystem &FakeSystem::fakeProgramFolder(const QString &folder)
{
    m_programFolder = platform::toInternalPath(folder);
    // The trailing slash lets programFile append a bare file name: folder "/tmp/c" and real
    // executable "/usr/bin/zvn" give "/tmp/c/zvn".
    if (!m_programFolder.endsWith(QLatin1Char('/')))
        m_programFolder += QLatin1Char('/');
    return *this;
}

FakeSystem &FakeSystem::fakeProgramFile(const QString &path)
{
    m_programFile = platform::toInternalPath(path);
    return *this;
}

FakeSystem &FakeSystem::fakeShell()
{
    m_shell = true;
    return *this;
}

FakeSystem &FakeSystem::fakeProcesses(const QStringList &list)
{
    m_processes = true;
    processes = list;
    return *this;
}

FakeSystem &FakeSystem::fakeWindows(bool exists)
{
    m_windows = true;
    windowExists = exists;
    return *this;
}

FakeSystem &FakeSystem::fakeClock(const QDateTime &time)
{
    fixedNow = time;
    return *this;
}

QString FakeSystem::programFolder()
{
    return m_programFolder.isEmpty() ? m_previous->programFolder() : m_programFolder;
}

// An explicitly faked file wins over a name derived from a faked folder.
QString FakeSystem::programFile()
{
    if (!m_programFile.isEmpty())
        return m_programFile;
    if (m_programFolder.isEmpty())
        return m_previous->programFile();
    const QString real = m_previous->programFile();
    return m_programFolder + real.mid(real.lastIndexOf(QLatin1Char('/')) + 1);
}

QDateTime FakeSystem::now()
{
    // An invalid fixedNow, which is the default, means the clock is not faked.
    return fixedNow.isValid() ? fixedNow : m_previous->now();
}

quint32 FakeSystem::tickCount()
{
    return m_previous->tickCount();
}

void FakeSystem::sleepMs(int ms)
{
    m_previous->sleepMs(ms);
}

QStringList FakeSystem::processNames()
{
    return m_processes ? processes : m_previous->processNames();
}

QStringList FakeSystem::processPaths()
{
    return m_processes ? processes : m_previous->processPaths();
}

bool FakeSystem::killProcesses(const QString &name)
{
    if (!m_processes)
        return m_previous->killProcesses(name);
    killed.append(name);
    // A kill is only recorded; the processes list stays unchanged.
    return killResult;
}

bool FakeSystem::windowWithTitleExists(const QString &title)
{
    if (!m_windows)
        return m_previous->windowWithTitleExists(title);
    windowTitlesAsked.append(title);
    return windowExists;
}

bool FakeSystem::shellOpen(const QString &target, platform::OpenAs as)
{
    if (!m_shell)
        return m_previous->shellOpen(target, as);
    opened.append(target);
    openedAs.append(as);
    // The call is recorded before it is answered, and onShellOpen, when set, overrides
    // shellResult.
    return onShellOpen ? onShellOpen(target) : shellResult;
}

}  // namespace zvntest

namespace zvntest {

FakeSystem &FakeSystem::fakeKnownFolders(const QString &root)
{
    using platform::KnownFolder;
    QString base = platform::toInternalPath(root);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Replaces the whole map; knownFolder falls back one folder at a time, so a key removed
    // afterwards is answered by the previous system.
    knownFolders = {
        {KnownFolder::Home, base + QStringLiteral("home")},
        {KnownFolder::Desktop, base + QStringLiteral("desktop")},
        {KnownFolder::Applications, base + QStringLiteral("applications")},
        {KnownFolder::SystemAutostart, base + QStringLiteral("autostart")},
        {KnownFolder::SystemSettings, base + QStringLiteral("etc-xdg")},
        {KnownFolder::UserSettings, base + QStringLiteral("config")},
        {KnownFolder::Programs, base + QStringLiteral("programs")},
        {KnownFolder::Downloads, base + QStringLiteral("downloads")},
        {KnownFolder::UserCache, base + QStringLiteral("cache")},
    };
    return *this;
}

FakeSystem &FakeSystem::fakeVolume(const std::optional<platform::VolumeInfo> &info)
{
    // The flag, not volume, marks this part as faked, so a faked nullopt means "on no volume"
    // rather than "ask the previous system".
    m_volumes = true;
    volume = info;
    return *this;
}

QString FakeSystem::knownFolder(platform::KnownFolder which)
{
    const auto it = knownFolders.constFind(which);
    return it != knownFolders.constEnd() ? *it : m_previous->knownFolder(which);
}

std::optional<platform::VolumeInfo> FakeSystem::volumeOf(const QString &path)
{
    if (!m_volumes)
        return m_previous->volumeOf(path);
    volumePathsAsked.append(path);
    return volume;
}

}  // namespace zvntest
