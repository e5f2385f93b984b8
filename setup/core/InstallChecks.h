// The checks before an installation, shared by the wizard and the unattended installation: the
// space the package needs, what the chosen folder's volume offers, and whether the folder holds
// an installation already.
#pragma once

#include "common/PackageSettings.h"

#include <QString>
#include <QtGlobal>

namespace zvn::setup {

// The required megabytes: the files directly in the package's client tree and in each folder of
// its DelDir list (read by a second reader), in megabytes, and ten more.
qint64 requiredMegabytes(const QString &packageFolder, const PackageSettings &settings);

// What the volume of an absolute folder offers.
struct FolderCheck {
    bool usable = false;
    QString volume;  // the volume's mount point (in place of a drive letter); empty when none
    QString totalF;  // free space in gigabytes, when usable
    QString totalS;  // total size in gigabytes, when usable
    QString line;    // why it is unusable: "所选择的盘符不存在" or "系统无法安装在光驱上"
};
FolderCheck checkFolder(const QString &folder);

// The space line: "所需空间：" + required + "M " + volume + "盘可用空间：" + free + "G".
QString spaceLine(qint64 requiredMb, const QString &volume, const QString &totalF);

// True when the folder holds an installation (its main program "KW.exe").
bool isInstalledIn(const QString &folder);

}  // namespace zvn::setup
