// The shell's "open" on a Linux desktop: programs are started directly, everything else goes to
// the desktop's default handler (xdg-open).
#include "platform/Files.h"
#include "platform/System.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

// A program of this system: an ELF executable or a script with an interpreter line.
bool isProgramFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

}  // namespace

bool System::shellOpen(const QString &target)
{
    const QUrl asUrl(target);
    const bool isUrl = asUrl.isValid() && asUrl.scheme().size() > 1 && !asUrl.isLocalFile();
    // Anything that is not a program goes to the desktop's default handler.
    const auto openWithDesktop = [](const QString &what) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {what});
    };
    if (isUrl)
        return openWithDesktop(asUrl.toString());

    const QString path = resolvePath(target);
    QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.isFile() && !info.isExecutable() && isProgramFile(path)) {
        // Programs arrive in patch archives and copies without an execute permission; like the
        // shell of the original system, run a program file whatever its attributes say.
        QFile::Permissions perms = info.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (perms & QFileDevice::ReadGroup)
            perms |= QFileDevice::ExeGroup;
        if (perms & QFileDevice::ReadOther)
            perms |= QFileDevice::ExeOther;
        QFile::setPermissions(path, perms);
        info.refresh();
    }
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    return openWithDesktop(info.absoluteFilePath());
}

}  // namespace platform
