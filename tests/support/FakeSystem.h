// The machine as a test sees it. The object installs itself for as long as it lives and puts
// the system it replaced back afterwards, so fixtures can stack (a TempClient fakes the program
// folder, the test fakes the shell on top). Each part stays the real machine's, through whatever
// was installed before, until the test fakes it.
#pragma once

#include "platform/System.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zvntest {

class FakeSystem : public platform::System {
public:
    FakeSystem();
    ~FakeSystem() override;
    FakeSystem(const FakeSystem &) = delete;
    FakeSystem &operator=(const FakeSystem &) = delete;

    // The program folder reported from now on.
    FakeSystem &fakeProgramFolder(const QString &folder);
    // The running executable reported from now on. Unless faked, it is the real executable's
    // name in the faked program folder.
    FakeSystem &fakeProgramFile(const QString &path);
    // Shell opens are recorded in opened and answered with shellResult (or by onShellOpen when
    // set) instead of starting anything.
    FakeSystem &fakeShell();
    // The process table is processes (names or whole paths, as the test needs them); kills are
    // recorded in killed and answered with killResult.
    FakeSystem &fakeProcesses(const QStringList &list = {});
    // Window lookups are recorded in windowTitlesAsked and answered with windowExists.
    FakeSystem &fakeWindows(bool exists = false);
    // The time of day stays at this time (the tick count stays real).
    FakeSystem &fakeClock(const QDateTime &time);
    // Every well-known folder lies under root ("home", "desktop", "applications", "autostart",
    // "etc-xdg", "config", "programs", "downloads", "cache"); single ones can be changed in
    // knownFolders.
    FakeSystem &fakeKnownFolders(const QString &root);
    // Every path lies on this volume (nullopt: on none).
    FakeSystem &fakeVolume(const std::optional<platform::VolumeInfo> &info);

    QString programFolder() override;
    QString programFile() override;
    QDateTime now() override;
    quint32 tickCount() override;
    void sleepMs(int ms) override;
    QStringList processNames() override;
    QStringList processPaths() override;
    bool killProcesses(const QString &name) override;
    bool windowWithTitleExists(const QString &title) override;
    bool shellOpen(const QString &target, platform::OpenAs as) override;
    QString knownFolder(platform::KnownFolder which) override;
    std::optional<platform::VolumeInfo> volumeOf(const QString &path) override;

    QStringList opened;
    QList<platform::OpenAs> openedAs;  // with whose rights each was opened
    bool shellResult = true;
    std::function<bool(const QString &)> onShellOpen;
    QStringList processes;
    QStringList killed;
    bool killResult = true;
    QStringList windowTitlesAsked;
    bool windowExists = false;
    QDateTime fixedNow;
    QMap<platform::KnownFolder, QString> knownFolders;
    std::optional<platform::VolumeInfo> volume;
    QStringList volumePathsAsked;

private:
    platform::System *m_previous;
    QString m_programFolder;
    QString m_programFile;
    bool m_shell = false;
    bool m_processes = false;
    bool m_windows = false;
    bool m_volumes = false;
};

}  // namespace zvntest
