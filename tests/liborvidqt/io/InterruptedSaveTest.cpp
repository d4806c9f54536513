#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"
#include "testsupport/TestProgramPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Droplets of the saved experiment: some 3 MB of file. The kill instants scale with the time a
// whole save takes, so a small file tries every phase of the save as well as a large one.
constexpr int contentSize = 45000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool runChild(const QString& target, char tag)
{
    QProcess child;
    child.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_SAVE_CHILD),
                {target, QString(QChar(tag)), QString::number(contentSize)});
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// The temporary files beside `target` that carry the saver's naming pattern.
QStringList temporaryFilesOf(const QString& target)
{
    const QFileInfo info(target);
    return info.dir().entryList({info.fileName() + QStringLiteral(".*.bak")}, QDir::Files | QDir::Hidden);
}

// A save killed at any instant leaves the old file or the new one, whole, never neither.
TEST(InterruptedSave, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("large.zvr"));
    // The two versions as whole saves write them.
    ASSERT_TRUE(runChild(folder.filePath(QStringLiteral("a.zvr")), 'A'));
    ASSERT_TRUE(runChild(folder.filePath(QStringLiteral("b.zvr")), 'B'));
    const QByteArray versions[2] = {readAll(folder.filePath(QStringLiteral("a.zvr"))),
                                    readAll(folder.filePath(QStringLiteral("b.zvr")))};
    ASSERT_NE(versions[0], versions[1]);
    // Both versions read as experiments; a file equal to one of them is therefore whole.
    for (const char* name : {"a.zvr", "b.zvr"}) {
        EXPECT_NO_THROW(Vostra::LibOrvidQt::IO::ZvrFileReadWrite::read(folder.filePath(QString::fromLatin1(name))));
    }

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runChild(target, 'A'));
    const qint64 full_save_ms = std::max<qint64>(clock.elapsed(), 20);
    ASSERT_EQ(readAll(target), versions[0]);

    int last = 0;
    int interrupted = 0;
    for (int round = 0; round < 50; ++round) {
        const int next = 1 - last;
        QProcess child;
        child.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_SAVE_CHILD),
                    {target, QString(QChar(next == 0 ? 'A' : 'B')), QString::number(contentSize)});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(static_cast<int>(full_save_ms) + 10)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        const bool finished = child.exitStatus() == QProcess::NormalExit;
        interrupted += finished ? 0 : 1;

        const QByteArray now = readAll(target);
        const bool old_version = now == versions[last];
        const bool new_version = now == versions[next];
        ASSERT_TRUE(old_version || new_version) << "round " << round << ": " << now.size() << " bytes";
        if (new_version) {
            last = next;
        }
    }
    EXPECT_GT(interrupted, 0);
}

// A save killed while its temporary file exists leaves it behind; the next save of the same
// target, killed or not, removes it, and nothing else beside the target.
TEST(InterruptedSave, TheNextSaveRemovesTheTemporaryFilesOfKilledSaves)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("large.zvr"));
    const QString neighbour = folder.filePath(QStringLiteral("other.zvr.{abcd..bak"));
    QFile(neighbour).open(QIODevice::WriteOnly);
    QStringList left;
    for (int killed = 0; killed < 3; ++killed) {
        const QStringList before = temporaryFilesOf(target);
        QProcess child;
        child.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_SAVE_CHILD),
                    {target, QStringLiteral("A"), QString::number(contentSize)});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        const auto ownFileExists = [&] {
            for (const QString& name : temporaryFilesOf(target)) {
                if (!before.contains(name)) {
                    return true;
                }
            }
            return false;
        };
        while (!ownFileExists() && clock.elapsed() < 20000) {
            QThread::usleep(200);
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the save ended before it was killed";
        left = temporaryFilesOf(target);
        for (const QString& name : before) {
            EXPECT_FALSE(left.contains(name)) << "a killed save removed the earlier one's file: " << name.toStdString();
        }
    }
    ASSERT_FALSE(left.isEmpty());

    ASSERT_TRUE(runChild(target, 'B'));
    EXPECT_TRUE(temporaryFilesOf(target).isEmpty()) << temporaryFilesOf(target).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(neighbour));
    EXPECT_NO_THROW(Vostra::LibOrvidQt::IO::ZvrFileReadWrite::read(target));
}

// A write beyond the process's file-size limit fails with the system's reason, and the save
// leaves the old file as it was and no temporary file.
TEST(SaveLimits, AWriteBeyondTheFileSizeLimitNamesTheCauseAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("large.zvr"));
    ASSERT_TRUE(runChild(target, 'A'));
    const QByteArray old = readAll(target);

    QProcess child;
    child.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_SAVE_CHILD),
                {target, QStringLiteral("B"), QString::number(contentSize), QString::number(100000)});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("Unable to write the experiment: File too large")))
        << error.toStdString();
    EXPECT_TRUE(readAll(target) == old);
    EXPECT_TRUE(temporaryFilesOf(target).isEmpty()) << temporaryFilesOf(target).join(' ').toStdString();
}

// A save onto a full disk: a 64 kB tmpfs, mounted in a mount namespace of its own where the
// system lets the test make one. The save fails with the system's reason, the old file stays
// as it was and no temporary file is left.
TEST(SaveLimits, AFullDiskNamesTheCauseAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString disk = folder.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString errors = folder.filePath(QStringLiteral("errors.txt"));
    // Everything on the small disk happens inside the namespace; only the printed lines and
    // the error text (beside the disk) come out.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" || { echo NOMOUNT; exit 0; }\n"
                       "\"$2\" \"$1/run.zvr\" A 8 >/dev/null 2>&1 || { echo NOOLD; exit 0; }\n"
                       "echo OLD $(md5sum < \"$1/run.zvr\")\n"
                       "if \"$2\" \"$1/run.zvr\" B %1 >/dev/null 2> \"$3\"; then echo SAVED; else echo FAILED; fi\n"
                       "echo NEW $(md5sum < \"$1/run.zvr\")\n"
                       "echo FILES $(ls -A \"$1\")\n")
            .arg(contentSize);
    QProcess shell;
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), disk,
                 Vostra::TestSupport::pathFromTestProgram(VEXOR_SAVE_CHILD), errors});
    if (!shell.waitForStarted() || !shell.waitForFinished(60000) || shell.exitCode() != 0) {
        GTEST_SKIP() << "no mount namespace here: " << shell.readAllStandardError().toStdString();
    }
    const QStringList lines = QString::fromLocal8Bit(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.contains(QStringLiteral("NOMOUNT"))) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    }
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("FAILED"));
    EXPECT_EQ(lines[2].mid(4), lines[0].mid(4)) << "the old file is intact";
    EXPECT_EQ(lines[3], QStringLiteral("FILES run.zvr")) << "no temporary file is left";
    const QString error = QString::fromLocal8Bit(readAll(errors));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
}

} // namespace
