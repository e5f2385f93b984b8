// A private X server (Xvfb) on a display number nobody uses, for tests that look at windows as
// the desktop shows them. It ends with the object.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace zvntest {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Starts the server and waits until it accepts clients. False (with the reason in error())
    // when Xvfb or xprop is missing or no server could be started.
    bool start();
    // ":N" once started.
    QString name() const { return m_name; }
    // Makes it the display of this process (DISPLAY) until the object goes.
    void useInThisProcess();
    QString error() const { return m_error; }

private:
    QProcess m_server;
    QString m_name;
    QString m_error;
    bool m_used = false;
    QByteArray m_savedDisplay;
};

}  // namespace zvntest
