// The log as start-up installs it, seen from outside: two starts of a program.
#include "testsupport/TemporaryHome.h"
#include "testsupport/TestProgramPaths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using Vostra::TestSupport::TemporaryHome;

namespace {
struct ToolRun {
    int exitCode;
    QString console;
};

ToolRun startLog(const QStringList& arguments)
{
    QProcess process;
    // The plain C locale, as a desktop start without a language setting gives.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_START_LOG_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}
} // namespace

TEST(LogFiles, eachStartWritesANewFileWithTheRecordFormat)
{
    TemporaryHome home;
    const ToolRun first = startLog({QStringLiteral("first run \u00e9")});
    const ToolRun second = startLog({QStringLiteral("second run")});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);

    const QDir logs(QDir(home.path()).filePath(QStringLiteral("Vostra/Zephral Vexor/logs")));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QStringList files = logs.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{QStringLiteral("zephral_vexor_%1_0.log").arg(day),
                                  QStringLiteral("zephral_vexor_%1_1.log").arg(day)}));

    QFile firstFile(logs.filePath(files[0]));
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(firstFile.readAll()).split('\n', Qt::SkipEmptyParts);
    // Severity 0 ("log initialized in") never reaches the file.
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression format(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}, \d{2}:\d{2}:\d{2}\.\d{6} \[info\] - (.*)$)"));
    const QStringList messages{QStringLiteral("Starting Zephral Vexor - 1.0.0.0"), QStringLiteral("first run \u00e9"),
                               QStringLiteral("Exiting Zephral Vexor")};
    for (int i = 0; i < lines.size(); ++i) {
        const auto match = format.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1), messages[i]);
    }

    // The console shows every record, severity 0 included.
    EXPECT_TRUE(first.console.contains(QStringLiteral("[trace] - log initialized in ")));
    EXPECT_TRUE(first.console.contains(QStringLiteral("[info] - Starting Zephral Vexor")));
    // Text beyond ASCII reaches the console as UTF-8, and records after it still arrive.
    EXPECT_TRUE(first.console.contains(QStringLiteral("[info] - first run \u00e9\n[info] - Exiting Zephral Vexor")))
        << first.console.toStdString();
}

TEST(LogFiles, aFolderThatCannotBeCreatedDoesNotStopTheProgram)
{
    TemporaryHome home;
    // "logs" is a file: the log folder cannot be made.
    QDir dir(home.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Vostra/Zephral Vexor")));
    QFile blocker(dir.filePath(QStringLiteral("Vostra/Zephral Vexor/logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ToolRun run = startLog({QStringLiteral("still running")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.console.contains(QStringLiteral("still running")));
}
