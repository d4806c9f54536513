#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    child.start(QStringLiteral(VEXOR_SAVE_CHILD), {target, QString(QChar(tag)), QString::number(contentSize)});
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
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
        child.start(QStringLiteral(VEXOR_SAVE_CHILD),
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

} // namespace
