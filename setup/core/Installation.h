// The installation procedure: the copy of the package's client tree into the installation
// folder, read-only clearing, the settings-store values and the launchers, reported in steps of
// ten percent with a status text.
#pragma once

#include "common/PackageSettings.h"

#include <QString>

#include <functional>

namespace zvn::setup {

// What the procedure shows while it runs. Any member may be empty.
struct InstallReport {
    std::function<void(const QString &)> status;         // lbInfo
    std::function<void(int percent)> progress;           // lbProcess and imgProcess
    std::function<void()> pump;                          // keeps painting and the slides going
};

// The choices the window has accepted.
struct InstallChoices {
    QString installDir;           // gInstallDir, the folder text
    bool desktopShortcuts = true;
    bool quickStartShortcuts = true;
};

class TInstallation {
public:
    // The package folder (with a trailing "/") and its settings.
    TInstallation(const QString &packageFolder, const PackageSettings &settings, InstallReport report);

    // The whole procedure; true (gInstallOk) when everything was done. On failure the status text
    // tells why; files copied so far stay.
    bool pInstall(const InstallChoices &choices);
    // Copies the source tree into target (full paths; the working folder never changes).
    bool DoCopyDir(const QString &source, const QString &target);
    // Everything after the copy.
    void ContinuePart();

    bool gInstallOk() const { return m_installOk; }
    bool CopySuccess() const { return m_copySuccess; }
    // The root of the copied tree (empty before the copy).
    QString copyTarget() const { return m_copyTarget; }

    static QString copyFailedText() { return QStringLiteral("拷贝失败，请确定您拥有安装目录的使用权限！"); }

private:
    void step(int percent, const QString &text, bool pumpAfter = true);
    void setStatus(const QString &text);
    void pump();
    void createShortcuts(const QStringList &entries, bool onDesktop);

    QString m_packageFolder;
    PackageSettings m_settings;
    InstallReport m_report;
    InstallChoices m_choices;
    QString m_copyTarget;
    // The user's database of an earlier installation (its path on disk), which the copy keeps.
    QString m_keptDatabase;
    bool m_installOk = true;
    bool m_copySuccess = false;
};

}  // namespace zvn::setup
