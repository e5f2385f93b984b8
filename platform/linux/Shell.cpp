// The shell's "open" on a Linux desktop: programs are started directly, everything else goes to
// the desktop's default handler (xdg-open).
#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/System.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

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

// Starts program detached; for the desktop user, as the user who started this program through
// sudo or pkexec when it runs as root that way, so that a document or a program opened for the
// person at the desktop never runs with the administrator's rights. Like the desktop's shell,
// it hands the program none of the caller's standard streams (they are on the null device):
// tied to them, the program would be ended by its next message once whoever reads the
// caller's output stops.
bool startDetached(OpenAs as, const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QStringList command = QStringList{program} + arguments;
    if (as == OpenAs::DesktopUser)
        command = commandForInvokingUser(command, ::geteuid(), QProcessEnvironment::systemEnvironment());
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace

QStringList commandForInvokingUser(const QStringList &command, uint effectiveUid, const QProcessEnvironment &environment)
{
    if (effectiveUid != 0)
        return command;
    QString user = environment.value(QStringLiteral("SUDO_USER"));
    if (user.isEmpty() || user == QLatin1String("root")) {
        user.clear();
        bool ok = false;
        const uint uid = environment.value(QStringLiteral("PKEXEC_UID")).toUInt(&ok);
        if (ok && uid != 0) {
            if (const passwd *entry = ::getpwuid(uid))
                user = QString::fromLocal8Bit(entry->pw_name);
        }
    }
    if (user.isEmpty())
        return command;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), user, QStringLiteral("--")} + command;
}

bool System::shellOpen(const QString &target, OpenAs as)
{
    const QUrl asUrl(target);
    const bool isUrl = asUrl.isValid() && asUrl.scheme().size() > 1 && !asUrl.isLocalFile();
    // Anything that is not a program goes to the desktop's default handler.
    const auto openWithDesktop = [as](const QString &what) {
        return startDetached(as, QStringLiteral("xdg-open"), {what});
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
        return startDetached(as, info.absoluteFilePath(), {}, info.absolutePath());
    return openWithDesktop(info.absoluteFilePath());
}

}  // namespace platform
