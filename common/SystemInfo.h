// Reader of the updater's sections ([config], [version]) of the client settings file
// "data/System.ini". Every property reads the file afresh; nothing is cached.
#pragma once

#include <QString>

namespace zvn {

class TSystemInfo {
public:
    QString Filename() const { return FFilename; }
    void setFilename(const QString &filename) { FFilename = filename; }

    // [config]
    QString ServerIP() const;     // ServeIP, default: the build's default service host
    QString ServerPort() const;   // ServePort, default "9998"
    QString DownloadUrl() const;  // DownloadUrl, default empty
    QString defURL() const;       // default http://<host>:9998/Zorvan/webservice/ZorvanClient
    QString defWSDL() const;      // default defURL default + "?wsdl"
    QString defSvc() const;       // default "ZorvanClientService"
    QString defPrt() const;       // default "ZorvanClientPort"
    QString ScoreIP() const;
    QString ScorePort() const;
    QString ScoreInterface() const;
    QString UploadUrl() const;
    QString MyZoneURL() const;
    QString AudioFormats() const;
    QString UploadNoScore() const;
    QString UploadWhenError() const;
    int UploadType() const;
    // [version]
    QString DeployTime() const;   // default "201301010000"

    static QString defaultServiceUrl();

private:
    QString readText(const QString &section, const QString &key, const QString &defaultValue) const;

    QString FFilename;
};

// The program's one instance.
TSystemInfo &gSystemInfo();

}  // namespace zvn
