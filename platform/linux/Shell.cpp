// The shell's "open" on a Linux desktop: programs are started directly, everything else goes to
// the desktop's default handler (xdg-open).
#include "platform/Files.h"
#include "platform/System.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

// Starts a program on its own, as the desktop's shell does: not a child of the caller, and with
// its standard streams on the null device. Handing it the caller's streams would tie it to
// them: once whoever reads the caller's output stops, the program's next message would end it.
bool startOnItsOwn(const QString &program, const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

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
        return startOnItsOwn(QStringLiteral("xdg-open"), {what});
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
        return startOnItsOwn(info.absoluteFilePath(), {}, info.absolutePath());
    return openWithDesktop(info.absoluteFilePath());
}

}  // namespace platform
