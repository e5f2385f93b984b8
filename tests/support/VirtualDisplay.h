// The end-to-end tests' desktop: a virtual X server on a free display, and a sandboxed user
// session whose home, desktop, application menu and machine settings lie in a test folder.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace zvntest {

// The name of the first of the tools the window-driving tests need (Xvfb, xdotool) that is not
// installed; empty when all are.
QString missingDesktopTool();

// A virtual X server on a free display, for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts the server and waits until a client reaches it (xdotool); false when it cannot.
    bool start();
    // ":N"
    QString name() const { return QLatin1Char(':') + m_display; }
    // Makes it the display of this process too (DISPLAY) until the object goes.
    void useInThisProcess();

private:
    bool startOnce();

    QProcess m_server;
    QString m_display;
    bool m_used = false;
    QByteArray m_savedDisplay;
};

// The environment of a user session inside root: HOME is root + "/home", whose
// ".config/user-dirs.dirs" names the localized desktop "~/桌面"; the machine's settings folder
// (XDG_CONFIG_DIRS) is root + "/etc-xdg"; no session bus. With a display, programs run on it
// (QT_QPA_PLATFORM=xcb); without one, no platform is named.
QProcessEnvironment sandboxedSession(const QString &root, const QString &display = QString());

}  // namespace zvntest
