// What the installer and the uninstaller share when they run unattended (from a script, without
// a window): the exit codes a script acts on, and the report of the run on standard error (one
// line updated in place on a terminal, plain lines otherwise) and in a log file.
#pragma once

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

namespace zvn {

// The exit codes, the same for both programs.
enum class ExitCode : int {
    Done = 0,
    Failed = 1,            // an unexpected error
    BadOption = 2,         // an unknown option, a missing or unusable value
    FolderUnusable = 3,    // the folder is empty or unusable, or holds no installation
    NotEnoughSpace = 4,    // too little free space for the installation
    AlreadyInstalled = 5,  // an installation is there already and --overwrite was not given
    CopyFailed = 6,        // the files could not all be copied
    RecordFailed = 7,      // a settings-store value or a launcher could not be written
    DataNotInPlace = 8,    // the user data was kept, but could not be put back in its place
};

// What a code means, in a few words.
QString exitCodeMeaning(ExitCode code);
// Every code with its meaning, one line each, for --help.
QString exitCodeTable();

// Where an unattended run reports. Every step goes to standard error: on a terminal as one line
// that shows the percentage and the current step and is rewritten in place, otherwise as a plain
// line per step. With a log, every step with its percentage, every message and the outcome are
// appended to it, each line with the time.
class UnattendedReport {
public:
    // Where the lines go: whether a terminal shows them, how wide it is, and how to write.
    struct Console {
        bool terminal = false;
        int columns = 80;
        std::function<void(const QByteArray &)> write;
    };
    // Standard error as it is.
    static Console standardError();

    explicit UnattendedReport(Console console = standardError());

    // Appends to the file from now on. False, with the reason, when it cannot be written.
    bool openLog(const QString &path, QString *reason = nullptr);

    // The percentage reached.
    void progress(int percent);
    // The current step; a new percentage makes a step of its own (a line, a log entry).
    void status(const QString &text);
    // A line of its own: a refusal, a failure, a result.
    void message(const QString &text);
    // The outcome: the progress line ends, text (when given) and the code's meaning are written
    // and logged. Returns the code as the program's exit status.
    int finish(ExitCode code, const QString &text = QString());

private:
    void writeStep();
    void log(const QString &line);
    void endLine();

    Console m_console;
    QString m_logPath;
    int m_percent = -1;
    int m_loggedPercent = -1;
    QString m_status;
    bool m_lineOpen = false;
};

// The command line of an unattended run (GNU style): the options every program has (--help,
// --silent, --log=FILE) and the program's own, which work with --silent only.
class UnattendedCommand {
public:
    enum class Kind { Run, Help, Error };

    // program: the file name shown in messages; description: what the program does without
    // options and with --silent, for the help; silentText: the help line of --silent.
    UnattendedCommand(const QString &program, const QString &description, const QString &silentText);

    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }

    // Reads the arguments (the program's name first).
    Kind parse(const QStringList &arguments);
    Kind kind() const { return m_kind; }
    // The help, or what is wrong with the command line.
    QString text() const { return m_text; }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    QString logFile() const { return m_parser.value(QStringLiteral("log")); }

    // The run as read: the help on standard output (exit 0), a bad command line on standard
    // error (BadOption), or work with a report on standard error and in the log; an error that
    // escapes work ends it with Failed. The exit code.
    int run(const std::function<int(UnattendedReport &)> &work) const;

private:
    QString m_program;
    QString m_description;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    Kind m_kind = Kind::Error;
    QString m_text;
};

// A command line as a program reads it: what to do, with the program's options or the text to
// print.
template <typename Options>
struct ReadCommand {
    UnattendedCommand::Kind kind = UnattendedCommand::Kind::Error;
    Options options;
    QString text;  // the help, or what is wrong with the command line
};

}  // namespace zvn
