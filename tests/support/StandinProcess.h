// The stand-in update service and download server (zvn_standin) as a child process of a test.
// It listens on a free port of 127.0.0.1 and serves the archives and the patch list
// (patches.jsonl) of its own temporary root folder.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zvntest {

class StandinProcess {
public:
    StandinProcess();
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Path of the zvn_standin executable of this build.
    static QString executable();
    // A loopback port on which nothing listens at the moment of the call.
    static quint16 unusedPort();

    // Starts the stand-in with --root <root> --port 0 and the extra options (for example
    // "--fault-all", or "--download-url", "dl"), and waits until it listens. False on failure,
    // with the reason in error().
    bool start(const QStringList &extraArgs = {});
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT/"
    QString baseUrl() const;
    // The SOAP endpoint: baseUrl() + "Zorvan/webservice/ZorvanClient".
    QString serviceUrl() const;

    // The root folder (no trailing "/") and its patch list file.
    QString root() const { return m_root.path(); }
    QString manifestPath() const { return root() + QStringLiteral("/patches.jsonl"); }

    // Appends one patch to patches.jsonl. downuri defaults to the archive name.
    void addPatch(const QString &sjblbNo, const QString &khdsjbMc, const QString &khdsjbFbsj,
                  const QString &downuri = QString(), const QString &sjblbMc = QString(),
                  const QString &khdsjbSm = QString());
    // Appends a line to patches.jsonl as it is.
    void addManifestLine(const QByteArray &line);
    // Writes a file below the root (folders created).
    void writeFile(const QString &relative, const QByteArray &bytes);

    // What the stand-in wrote on stderr so far (for failure messages).
    QByteArray errorOutput();

private:
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_stderr;
};

}  // namespace zvntest
