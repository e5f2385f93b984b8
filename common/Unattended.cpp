/*
 * Carries out an unattended run. UnattendedCommand::parse sorts the command line into Run, Help or
 * Error; run then prints the help or the error, or opens the optional log and hands an
 * UnattendedReport to the program's work. The work stores a percentage with progress and reports
 * steps with status, which writes the console line and the log entry. On a terminal one open line
 * is redrawn after a carriage return, and m_lineOpen tells whether it must be ended or cleared
 * first.
 */
#include "common/Unattended.h"

#include "common/Error.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"

#include <QFileInfo>

namespace zvn {

namespace {

// Columns a character takes on a terminal: two for the wide East Asian ranges, one otherwise.
int columnsOf(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The text cut to at most columns terminal columns, control characters dropped.
QString fitted(const QString &text, int columns)
{
    QString out;
    int used = 0;
    // Walks code points, so a character outside the basic plane counts once. Control characters
    // and DEL are dropped, and the text stops before the first character that would overflow.
    // Example: with 5 columns "ab中文" gives "ab中".
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            continue;
        const int width = columnsOf(c);
        if (used + width > columns)
            break;
        used += width;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString percentText(int percent)
{
    // A percentage below 0, as before the first progress call, shows as 0. The number is
    // right-aligned in three places, so 7 gives "[  7%] ".
    return QStringLiteral("[%1%] ").arg(percent < 0 ? 0 : percent, 3);
}

}  // namespace

QString exitCodeMeaning(ExitCode code)
{
    switch (code) {
    case ExitCode::Done: return QStringLiteral("done");
    case ExitCode::Failed: return QStringLiteral("an unexpected error");
    case ExitCode::BadOption: return QStringLiteral("an unknown option, or a missing or unusable value");
    case ExitCode::FolderUnusable: return QStringLiteral("the folder is empty or unusable, or holds no installation");
    case ExitCode::NotEnoughSpace: return QStringLiteral("too little free space");
    case ExitCode::AlreadyInstalled: return QStringLiteral("already installed there (give --overwrite to install over it)");
    case ExitCode::CopyFailed: return QStringLiteral("the files could not all be copied");
    case ExitCode::RecordFailed: return QStringLiteral("a settings-store value or a launcher could not be written");
    case ExitCode::DataNotInPlace: return QStringLiteral("the user data was kept, but not in its place (see the message)");
    }
    return QString();
}

QString exitCodeTable()
{
    QString table = QStringLiteral("Exit codes:\n");
    // Walks the codes 0 to DataNotInPlace by number, so they are taken to run without gaps, and
    // any code after DataNotInPlace is left out.
    for (int code = 0; code <= static_cast<int>(ExitCode::DataNotInPlace); ++code)
        table += QStringLiteral("  %1  %2\n").arg(code).arg(exitCodeMeaning(static_cast<ExitCode>(code)));
    return table;
}

UnattendedReport::Console UnattendedReport::standardError()
{
    Console console;
    console.terminal = platform::standardErrorIsTerminal();
    console.columns = console.terminal ? platform::terminalColumns() : 80;
    console.write = [](const QByteArray &bytes) { platform::writeStandardError(bytes); };
    return console;
}

UnattendedReport::UnattendedReport(Console console) : m_console(std::move(console)) {}

bool UnattendedReport::openLog(const QString &path, QString *reason)
{
    const QString file = platform::toInternalPath(path);
    // A folder is refused first; appending no bytes tests that the file can be written before any
    // work depends on it.
    if (file.isEmpty() || QFileInfo(file).isDir() || !platform::appendToFile(file, QByteArray())) {
        if (reason)
            *reason = QStringLiteral("cannot write the log file ") + path;
        return false;
    }
    m_logPath = file;
    return true;
}

void UnattendedReport::log(const QString &line)
{
    if (m_logPath.isEmpty())
        return;
    const QString stamp = platform::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    platform::appendToFile(m_logPath, (stamp + QStringLiteral("  ") + line + QLatin1Char('\n')).toUtf8());
}

void UnattendedReport::endLine()
{
    if (m_lineOpen && m_console.write)
        m_console.write("\n");
    m_lineOpen = false;
}

void UnattendedReport::writeStep()
{
    if (!m_console.write)
        return;
    // Example: with 80 columns the line is cut to 79, so the cursor stays on it; a narrower or
    // unusable width still allows 10.
    const QString line = percentText(m_percent) + m_status;
    if (m_console.terminal) {
        // Back to the start of the line, the new text, the rest of the old one cleared.
        m_console.write("\r" + fitted(line, qMax(10, m_console.columns - 1)).toUtf8() + "\x1b[K");
        m_lineOpen = true;
    } else {
        m_console.write((fitted(line, 4096) + QLatin1Char('\n')).toUtf8());
    }
}

void UnattendedReport::progress(int percent)
{
    // The percentage is only stored; the next status call decides whether it starts a new step.
    m_percent = percent;
}

void UnattendedReport::status(const QString &text)
{
    m_status = text;
    // Example: progress(10), then status("a") and status("b"), logs only "[ 10%] a". A terminal
    // shows both, while other output gets a line for "a" only.
    const bool newStep = m_percent != m_loggedPercent;
    if (newStep) {
        m_loggedPercent = m_percent;
        log(percentText(m_percent) + text);
    }
    // Without a terminal only the steps make lines; a terminal follows every file.
    if (newStep || m_console.terminal)
        writeStep();
}

void UnattendedReport::message(const QString &text)
{
    log(text);
    if (!m_console.write)
        return;
    // An open progress line is cleared, not ended, so the message takes its place; the next status
    // draws the progress line again below it.
    if (m_console.terminal && m_lineOpen) {
        m_console.write("\r\x1b[K");
        m_lineOpen = false;
    }
    m_console.write((text + QLatin1Char('\n')).toUtf8());
}

int UnattendedReport::finish(ExitCode code, const QString &text)
{
    // Unlike message, the progress line is ended with a line break, so the last percentage stays
    // visible above the final text.
    endLine();
    if (!text.isEmpty())
        message(text);
    const int value = static_cast<int>(code);
    // The code and its meaning go to the log only.
    log(QStringLiteral("exit %1: %2").arg(value).arg(exitCodeMeaning(code)));
    return value;
}

UnattendedCommand::UnattendedCommand(const QString &program, const QString &description, const QString &silentText)
    : m_program(program),
      m_description(description),
      m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and the exit codes."))
{
    // A help option of its own: the toolkit's would also offer the toolkit's window options.
    m_parser.addOption(m_help);
    m_parser.addOption({QStringLiteral("silent"), silentText});
    m_parser.addOption({QStringLiteral("log"), QStringLiteral("Append every step with its percentage and outcome to FILE."),
                        QStringLiteral("FILE")});
}

UnattendedCommand::Kind UnattendedCommand::parse(const QStringList &arguments)
{
    // Error is the starting value, so each refusing branch only sets the text. --help is checked
    // before a stray argument or a missing --silent, so it always wins once parsing succeeds.
    m_kind = Kind::Error;
    if (!m_parser.parse(arguments)) {
        m_text = m_parser.errorText();
    } else if (m_parser.isSet(m_help)) {
        const QString options = m_parser.helpText();
        m_text = QStringLiteral("Usage: ") + m_program + QStringLiteral(" [--silent [options]]\n") + m_description +
                 QStringLiteral("\n\n") + options.mid(options.indexOf(QStringLiteral("Options:"))) + QLatin1Char('\n') +
                 exitCodeTable();
        m_kind = Kind::Help;
    } else if (!m_parser.positionalArguments().isEmpty()) {
        m_text = QStringLiteral("Unexpected argument: ") + m_parser.positionalArguments().first();
    } else if (!m_parser.isSet(QStringLiteral("silent"))) {
        m_text = QStringLiteral("The options work with --silent only (without any option the window opens).");
    } else if (m_parser.isSet(QStringLiteral("log")) && logFile().isEmpty()) {
        m_text = QStringLiteral("--log needs a file name.");
    } else {
        m_text.clear();
        m_kind = Kind::Run;
    }
    return m_kind;
}

int UnattendedCommand::run(const std::function<int(UnattendedReport &)> &work) const
{
    switch (m_kind) {
    case Kind::Help:
        platform::writeStandardOutput(m_text.toUtf8());
        return static_cast<int>(ExitCode::Done);
    case Kind::Error:
        platform::writeStandardError((m_program + QStringLiteral(": ") + m_text + QStringLiteral("\nTry '") + m_program +
                                      QStringLiteral(" --help' for the options.\n"))
                                         .toUtf8());
        return static_cast<int>(ExitCode::BadOption);
    case Kind::Run:
        break;
    }
    UnattendedReport report;
    QString reason;
    // The log is opened before work, so an unwritable log file ends the run with BadOption before
    // anything is done.
    if (!logFile().isEmpty() && !report.openLog(logFile(), &reason)) {
        platform::writeStandardError((m_program + QStringLiteral(": ") + reason + QLatin1Char('\n')).toUtf8());
        return static_cast<int>(ExitCode::BadOption);
    }
    try {
        // Only std::exception is caught; finish then ends the progress line and logs Failed with
        // the error's text.
        return work(report);
    } catch (const std::exception &e) {
        return report.finish(ExitCode::Failed, errorText(e));
    }
}

}  // namespace zvn
