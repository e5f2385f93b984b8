// The embedded browser's runtime: what must happen before the application object (remote
// debugging settled, the "local" scheme registered), the check that the engine can run here,
// and the one profile every browser of the program uses.
//
// Order of use: configureRemoteDebugging and registerLocalScheme before the application object;
// runtimeProblem after it and before any browser object; a BrowserRuntime; the browsers. At the
// end every browser is deleted before the BrowserRuntime, and the BrowserRuntime before the
// application object, so that cookies reach the disk.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebEngineDownloadRequest>

#include <memory>

class QLockFile;
class QWebEngineProfile;

namespace zvn::browser {

class LocalSchemeHandler;

// Remote debugging lets any local program drive the logged-on browser. With port 0 every
// debugging variable and switch inherited from the environment is removed, so nothing listens;
// with another port the engine listens on 127.0.0.1 at that port and nowhere else.
void configureRemoteDebugging(int port);

// True for a switch of the engine's command line that opens or steers remote debugging
// ("--remote-debugging-port=9000", "-remote-debugging-address", ...).
bool isRemoteDebuggingSwitch(const QString &argument);

// Registers the scheme "local" (host syntax, no port, a local scheme that pages of the web can
// never reach). Before the application object.
void registerLocalScheme();

// Why the engine cannot run here (its helper program or its resources missing, or running as
// root with the sandbox on), in Chinese for the error box; empty when it can.
QString runtimeProblem();

class BrowserRuntime : public QObject {
    Q_OBJECT
public:
    // The profile keeps cookies and cache in storageFolder. When the folder is empty, cannot be
    // made, or is in use by another running portal (its lock file tells), the profile keeps
    // nothing on disk.
    explicit BrowserRuntime(const QString &storageFolder, QObject *parent = nullptr);
    ~BrowserRuntime() override;

    // The user's own folder for the portal's browser data.
    static QString defaultStorageFolder();

    QWebEngineProfile *profile() const { return m_profile; }
    bool keepsDataOnDisk() const;

signals:
    // A download started by a page of this profile; accepted or cancelled by the slots before
    // the signal returns (cancelled when nobody accepts it).
    void downloadRequested(QWebEngineDownloadRequest *request);

private:
    std::unique_ptr<QLockFile> m_lock;
    QWebEngineProfile *m_profile = nullptr;
    LocalSchemeHandler *m_localScheme = nullptr;
};

}  // namespace zvn::browser
