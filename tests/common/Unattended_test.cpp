// The report of an unattended run: the progress line on a terminal, plain lines otherwise, the
// log; the exit codes; the shared command line.
#include "common/Unattended.h"
#include "tests/support/FakeSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zvn::ExitCode;
using zvn::UnattendedCommand;
using zvn::UnattendedReport;

namespace {

// Builds a Console whose write appends to the given buffer. The lambda keeps only the pointer, so
// the buffer must outlive the report that holds it.
UnattendedReport::Console console(QByteArray *out, bool terminal, int columns = 80)
{
    UnattendedReport::Console c;
    c.terminal = terminal;
    c.columns = columns;
    c.write = [out](const QByteArray &bytes) { out->append(bytes); };
    return c;
}

// The steps of a short run: two steps, two files in the second, a failure.
void shortRun(UnattendedReport &report)
{
    // Each status is shown with the last progress value, so the two file lines after progress(30)
    // also carry 30%.
    report.progress(10);
    report.status(QStringLiteral("正在准备安装，请稍候..."));
    report.progress(30);
    report.status(QStringLiteral("正在拷贝文件，请耐心等待..."));
    report.status(QStringLiteral("拷贝 KW.exe"));
    report.status(QStringLiteral("拷贝 KQD.db"));
}

}  // namespace

TEST(UnattendedReport, OneLineRewrittenInPlaceOnATerminal)
{
    QByteArray out;
    // A width of 20 forces cutting. "[ 10%] " takes 7 columns and "正在准备安装" 12 more, 19 in all; the
    // full-width comma would make 21, so the line stops before it. "拷贝 KW.exe" needs 7 + 11 = 18
    // and fits whole.
    UnattendedReport report(console(&out, true, 20));
    shortRun(report);
    // finish returns the number of the exit code, here 6 for CopyFailed.
    EXPECT_EQ(report.finish(ExitCode::CopyFailed, QStringLiteral("拷贝失败")), 6);
    // Each step and file rewrites the line (cut to the terminal's width, a wide character taking
    // two columns); the message clears it and stands on a line of its own.
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("\r[ 10%] 正在准备安装\x1b[K"
                                                     "\r[ 30%] 正在拷贝文件\x1b[K"
                                                     "\r[ 30%] 拷贝 KW.exe\x1b[K"
                                                     "\r[ 30%] 拷贝 KQD.db\x1b[K"
                                                     "\n拷贝失败\n"));
}

// Without a terminal, the lines are neither cut nor rewritten in place. The two file lines do not
// appear; only the step lines and the message do.
TEST(UnattendedReport, PlainLinesPerStepWithoutATerminal)
{
    QByteArray out;
    UnattendedReport report(console(&out, false));
    shortRun(report);
    report.message(QStringLiteral("未删除目录 response"));
    // A successful finish with no message writes nothing more and returns 0.
    EXPECT_EQ(report.finish(ExitCode::Done), 0);
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("[ 10%] 正在准备安装，请稍候...\n"
                                                     "[ 30%] 正在拷贝文件，请耐心等待...\n"
                                                     "未删除目录 response\n"));
}

TEST(UnattendedReport, LogGetsEveryStepMessageAndOutcomeAppended)
{
    zvntest::FakeSystem sys;
    // The fake clock pins the time, so every log line gets the same known prefix.
    sys.fakeClock(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 5)));
    QTemporaryDir dir;
    const QString log = dir.path() + QStringLiteral("/setup.log");
    // Writing an earlier line first shows that openLog appends instead of truncating.
    QFile earlier(log);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier run\n");
    earlier.close();

    QByteArray out;
    UnattendedReport report(console(&out, true));
    ASSERT_TRUE(report.openLog(log));
    shortRun(report);
    report.finish(ExitCode::AlreadyInstalled, QStringLiteral("您在此目录安装过[E澜语]，是否覆盖?"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log leaves out the two file lines, like the plain console. After the message it adds an
    // outcome line naming exit code 5 and how to get past it.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("an earlier run\n"
                             "2024-03-01 08:00:05  [ 10%] 正在准备安装，请稍候...\n"
                             "2024-03-01 08:00:05  [ 30%] 正在拷贝文件，请耐心等待...\n"
                             "2024-03-01 08:00:05  您在此目录安装过[E澜语]，是否覆盖?\n"
                             "2024-03-01 08:00:05  exit 5: already installed there (give --overwrite to install over it)\n"));

    QString reason;
    // A folder cannot be opened as the log, and the failure fills in a reason.
    EXPECT_FALSE(report.openLog(dir.path(), &reason)) << "a folder";
    EXPECT_FALSE(reason.isEmpty());
    // A log whose folder does not exist is refused, so openLog does not create folders.
    EXPECT_FALSE(report.openLog(dir.path() + QStringLiteral("/missing/setup.log")));
}

TEST(UnattendedReport, ExitCodeTableListsEveryCode)
{
    const QString table = zvn::exitCodeTable();
    // Every code from 0 to 8 must appear as a row starting on a new line, indented by two blanks
    // and followed by two blanks.
    for (int code = 0; code <= 8; ++code)
        EXPECT_TRUE(table.contains(QStringLiteral("\n  %1  ").arg(code))) << code;
    EXPECT_TRUE(table.contains(QStringLiteral("too little free space")));
}

TEST(UnattendedCommand, SharedOptionsAndTheirErrors)
{
    // These cases show the rules. Options count only after --silent. --log takes its value either
    // after "=" or as the next argument, but not an empty one. Unknown options, a bare folder and
    // a single-dash long name are errors, while -h after --silent still asks for help.
    const struct {
        QStringList arguments;
        UnattendedCommand::Kind kind;
    } cases[] = {
        {{"--help"}, UnattendedCommand::Kind::Help},
        {{"--silent", "-h"}, UnattendedCommand::Kind::Help},
        {{"--silent"}, UnattendedCommand::Kind::Run},
        {{"--silent", "--log=/tmp/x.log", "--fast"}, UnattendedCommand::Kind::Run},
        {{"--silent", "--log", "/tmp/x.log"}, UnattendedCommand::Kind::Run},
        {{"--fast"}, UnattendedCommand::Kind::Error},
        {{"--log=x"}, UnattendedCommand::Kind::Error},
        {{"--silent", "--log"}, UnattendedCommand::Kind::Error},
        {{"--silent", "--log="}, UnattendedCommand::Kind::Error},
        {{"--silent", "--slow"}, UnattendedCommand::Kind::Error},
        {{"--silent", "folder"}, UnattendedCommand::Kind::Error},
        {{"-silent"}, UnattendedCommand::Kind::Error},
    };
    for (const auto &c : cases) {
        // A fresh command for each case keeps one parse from carrying into the next, and every
        // case adds the same extra option --fast.
        UnattendedCommand command(QStringLiteral("Tool.exe"), QStringLiteral("What it does."), QStringLiteral("No window."));
        command.addOption({QStringLiteral("fast"), QStringLiteral("Quickly.")});
        EXPECT_EQ(command.parse(QStringList{QStringLiteral("Tool.exe")} + c.arguments), c.kind)
            << qPrintable(c.arguments.join(QLatin1Char(' ')));
        if (c.kind == UnattendedCommand::Kind::Help) {
            // The help text also lists the extra option, the shared --log option and the whole
            // exit code table.
            EXPECT_TRUE(command.text().startsWith(QStringLiteral("Usage: Tool.exe [--silent [options]]\nWhat it does.\n")));
            EXPECT_TRUE(command.text().contains(QStringLiteral("--fast")));
            EXPECT_TRUE(command.text().contains(QStringLiteral("--log <FILE>")));
            EXPECT_TRUE(command.text().contains(zvn::exitCodeTable()));
        } else if (c.kind == UnattendedCommand::Kind::Error) {
            EXPECT_FALSE(command.text().isEmpty());
        }
    }
}
