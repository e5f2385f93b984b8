// Launchers on a freedesktop system: Desktop Entry files of type Application.
#include "platform/Launchers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// The escapes of a Desktop Entry string value.
QString escapeValue(const QString &text)
{
    // Escapes follow the Desktop Entry string rules, so the value stays on one line and reads back
    // unchanged through unescapeValue.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    // Leading blanks would be dropped by a reader.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// GNOME asks before starting a desktop launcher that carries no "trusted" mark; the mark lives
// in the desktop's metadata store, reachable only inside a desktop session.
void markTrusted(const QString &path)
{
    // Without a session bus address there is no desktop session to reach, so the mark is silently
    // skipped.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    QProcess process;
    process.start(gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                        QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    // Waits at most three seconds so a hung gio cannot hold the caller. After the kill, the second
    // wait gives the process time to be reaped.
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

// Undoes the escapes of a Desktop Entry string value.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash as the last character is kept literally. Unknown escapes just drop the
        // backslash, so "\;" becomes ";".
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += next;
        }
    }
    return out;
}

}  // namespace

// The name becomes a file name in launcherPath. Refusing separators, "." and ".." keeps a name
// like "a/b" from writing outside the folder.
bool isUsableLauncherName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Inside double quotes, '"', '`', '$' and '\' get a backslash and '%' is doubled, because '%'
// starts a field code. For example, a$b% becomes "a\$b%%".
QString quoteExecArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString launcherText(const Launcher &launcher)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Version=1.0\n"
                                  "Type=Application\n");
    text += QStringLiteral("Name=") + escapeValue(launcher.name) + QLatin1Char('\n');
    if (!launcher.comment.isEmpty())
        text += QStringLiteral("Comment=") + escapeValue(launcher.comment) + QLatin1Char('\n');
    // The target gets two layers of escaping: quoteExecArgument, then escapeValue, which doubles
    // each backslash again. launcherProgramOfText removes them in reverse order.
    text += QStringLiteral("Exec=") + escapeValue(quoteExecArgument(launcher.target)) + QLatin1Char('\n');
    if (!launcher.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(launcher.workingFolder) + QLatin1Char('\n');
    if (!launcher.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(launcher.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}

QString launcherPath(const QString &folder, const QString &name)
{
    QString base = QDir::fromNativeSeparators(folder);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The name is used as is; writeLauncher checks it with isUsableLauncherName before calling
    // this.
    return base + name + QStringLiteral(".desktop");
}

bool writeLauncher(const QString &folder, const Launcher &launcher, bool onDesktop, QString *error)
{
    // Stores the reason only when the caller passed an error pointer, and always returns false, so
    // each check can return its result directly.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!isUsableLauncherName(launcher.name))
        return fail(QStringLiteral("快捷方式名称无效：") + launcher.name);
    if (folder.isEmpty())
        return fail(QStringLiteral("找不到快捷方式的目录"));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("无法创建目录 ") + folder);
    const QString path = launcherPath(folder, launcher.name);
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
    // leaves any existing launcher intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入 ") + path);
    file.write(launcherText(launcher).toUtf8());
    if (!file.commit())
        return fail(QStringLiteral("无法写入 ") + path);
    // The base mode is read and write for the owner, read for group and others.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                     QFile::ReadGroup | QFile::ReadOther;
    // A launcher on the desktop starts only when it is executable.
    if (onDesktop)
        permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (!QFile::setPermissions(path, permissions))
        return fail(QStringLiteral("无法设置权限 ") + path);
    // The trusted mark is set only after the permissions were applied.
    if (onDesktop)
        markTrusted(path);
    return true;
}

// Only the [Desktop Entry] group is searched, and every section header resets inEntry. An Exec key
// under another header such as [Desktop Action x] is therefore ignored, and the scan stops at the
// first match.
std::optional<QString> launcherProgramOfText(const QString &text)
{
    bool inEntry = false;
    QString exec;
    bool found = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec"))
            continue;
        exec = unescapeValue(line.mid(eq + 1).trimmed());
        found = true;
        break;
    }
    if (!found)
        return std::nullopt;

    // The first argument: quoted (with '"', '`', '$' and '\' escaped) or up to the first blank.
    QString program;
    // In the quoted form, a backslash keeps the character after it. A missing closing quote gives
    // nullopt.
    if (exec.startsWith(QLatin1Char('"'))) {
        qsizetype i = 1;
        bool closed = false;
        for (; i < exec.size(); ++i) {
            const QChar c = exec.at(i);
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                program += exec.at(++i);
                continue;
            }
            if (c == QLatin1Char('"')) {
                closed = true;
                break;
            }
            program += c;
        }
        if (!closed)
            return std::nullopt;
    } else {
        for (const QChar c : exec) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
                break;
            program += c;
        }
    }
    // Undoes the doubling done by quoteExecArgument, so "a%%b" becomes "a%b".
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

std::optional<QString> launcherProgram(const QString &path)
{
    QFile file(path);
    // An unreadable file gives nullopt, the same result as a file with no Exec key.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return launcherProgramOfText(QString::fromUtf8(file.readAll()));
}

}  // namespace platform
