// The program's exits as a process: help, version and parse errors print and end before any
// window or log exists; without a display it ends with a hint instead of Qt's abort.
#include "app/CommandLine.h"
#include "testsupport/TestProgramPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

struct ProgramRun {
    int status = 0;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    QString out;
    QString err;
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramRun run(const QStringList& arguments, bool withDisplay = true)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.remove("USERPROFILE");
        if (!withDisplay) {
            environment.remove("DISPLAY");
            environment.remove("QT_QPA_PLATFORM");
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        ProgramRun result;
        result.status = process.exitCode();
        result.exit = process.exitStatus();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    bool leftNothingInHome() const { return QDir(m_home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }

    QTemporaryDir m_home;
};

const QString usage = QString::fromLatin1(usageText) + "\n";

TEST_F(ProgramTest, HelpAndVersionPrintAndEndWithZero)
{
    const struct {
        QStringList arguments;
        QString out;
    } cases[] = {
        {{"--help"}, usage},
        {{"-e", QDir::tempPath(), "--help"}, usage},
        {{"-v"}, "Zephral Vexor - 4.0.10.3\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exit, QProcess::NormalExit);
        EXPECT_EQ(result.status, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_TRUE(leftNothingInHome());
}

TEST_F(ProgramTest, ArgumentErrorsPrintTheMessageAndTheUsageAndEndWith255)
{
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"--nope"}, "Unexpected argument: --nope\n"},
        {{"a.zvr", "b.zvr"}, "Unexpected argument: a.zvr, b.zvr\n"},
        {{"-e"}, "-e requires an argument\n"},
        {{"-style", "fusion"}, "Unexpected argument: -style, fusion\n"},
        {{"d\u00e9mo.zvr", "\u00e9"}, "Unexpected argument: d\u00e9mo.zvr, \u00e9\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exit, QProcess::NormalExit);
        EXPECT_EQ(result.status, 255) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, usage);
    }
    EXPECT_TRUE(leftNothingInHome());
}

TEST_F(ProgramTest, WithoutAnXServerItEndsWithAHint)
{
    const ProgramRun result = run({}, false);
    EXPECT_EQ(result.exit, QProcess::NormalExit);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "Zephral Vexor needs a display: cannot connect to X server . Start it in a desktop session, "
                          "or under xvfb-run.\n");
    EXPECT_TRUE(leftNothingInHome());
}

} // namespace
} // namespace Vostra::Gui
