/*
 * Runs whole saves through ExperimentSaver in a real temporary folder and checks what is left
 * there: the bytes of the target, any file beside it, the error and what the services were told. A
 * save takes a callback that writes the content to a device and returns a task whose result is
 * read with get(). SavingServices stands in for both the user service and the file service; it
 * counts and records the calls and can be set to refuse them. The services are reached through
 * global pointers, so they must be installed before a save starts. The last test checks the
 * checksum functions on their own.
 */
#include "SavingServices.h"

#include "libelectronicrecords/Services.h"
#include "liborvidqt/io/ExperimentSaver.h"
#include "liborvidqt/io/FileChecksum.h"
#include "libutils/Log.h"
#include "libutils/TextConversion.h"
#include "testsupport/LogCapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace Vostra::LibOrvidQt::IO;
namespace Records = Vostra::LibElectronicRecords;

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file is not
// mistaken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file is closed when the function returns, so the bytes are there for the save that follows.
// A failed assertion leaves only this helper, not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Gives the 32 lower-case hex digits as a wide string, the form in which checksums are registered.
std::wstring md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toStdWString();
}

// Writes `content`, recording the record uid the experiment had when writing started.
class SaveFixture : public ::testing::Test {
protected:
    // Starts with new services, so counters, recorded calls and refusals from an earlier round are
    // gone. The old object dies at the assignment while the global pointers still hold its
    // address, so no save may be running here. The uid is not reset; a test that loops over modes
    // has to set it itself if it matters.
    void install(bool regulated)
    {
        services = std::make_unique<SavingServices>(regulated);
        Records::userService = services.get();
        Records::fileService = services.get();
    }
    // Research mode is the default; a test of regulated saves calls install(true) again.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        install(false);
    }
    // The pointers are cleared while the services still exist, as the fixture's members are
    // destroyed only after this.
    void TearDown() override
    {
        Records::userService = nullptr;
        Records::fileService = nullptr;
    }

    QString target() const { return folder.filePath(QStringLiteral("run.zvr")); }

    // Saves through the fixture's own uid: the saver reads and sets it by the two callbacks, so a
    // uid given in one save is there for the next. Waiting in get() keeps the saver and the
    // callbacks' captures alive until the task has ended.
    tl::expected<void, std::wstring> save(const QString& path, const QByteArray& content)
    {
        ExperimentSaver saver([this] { return uid; }, [this](const std::wstring& value) { uid = value; });
        return saver
            .saveFile(path,
                      [this, content](QIODevice* device) -> tl::expected<void, std::wstring> {
                          // Copied at the moment the content is written, which lets a test tell a
                          // uid set before the writing from one set after it.
                          uid_while_writing = uid;
                          // The device has to be handed over at its start, and a write that takes
                          // fewer bytes than given counts as a failure.
                          if (device->pos() != 0 || device->write(content) != content.size()) {
                              return tl::make_unexpected(std::wstring(L"short write"));
                          }
                          return {};
                      })
            .get();
    }

    // Folders are listed as well as files, so a test that expects only run.zvr also notices a
    // leftover of another kind. Hidden entries are not listed.
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
    std::unique_ptr<SavingServices> services;
    // Empty means that the experiment has no record uid yet; a regulated save then asks for one.
    std::wstring uid;
    std::wstring uid_while_writing;
};

TEST_F(SaveFixture, ResearchSavesLeaveOnlyTheTargetAndReplaceIt)
{
    ASSERT_TRUE(save(target(), "first content"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
    // The second content is shorter than the first (6 bytes against 13), so writing over the old
    // file without cutting it would leave a tail and fail the comparison.
    ASSERT_TRUE(save(target(), "second"));
    EXPECT_EQ(readAll(target()), QByteArray("second"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
    // A research save neither asks for a uid nor registers a checksum.
    EXPECT_EQ(services->new_uid_calls, 0);
    EXPECT_TRUE(services->registered.empty());
}

// Content beyond the step at which written bytes are handed to the disk, written piece by
// piece over a target of the same size: every byte arrives, and the replaced file, released
// after the save, leaves nothing beside the target.
TEST_F(SaveFixture, LargeContentWrittenInPiecesReplacesALargeTarget)
{
    QByteArray content(70 << 20, '\0');
    for (int i = 0; i < content.size(); ++i) {
        // Mixes the number of the MiB with the low byte of the position, so a piece that is lost,
        // doubled or out of place changes the result: position 5 holds 5, the same place three MiB
        // further on holds 3 ^ 5 = 6.
        content[i] = static_cast<char>((i >> 20) ^ (i & 0xff));
    }
    for (const bool regulated : {false, true}) {
        SCOPED_TRACE(regulated ? "regulated" : "research");
        install(regulated);
        // The old target has the same size as the new content, so only the bytes can show that it
        // was replaced.
        writeBytes(target(), QByteArray(content.size(), 'o'));
        ExperimentSaver saver([this] { return uid; }, [this](const std::wstring& value) { uid = value; });
        const auto result = saver
                                .saveFile(target(),
                                          [&content](QIODevice* device) -> tl::expected<void, std::wstring> {
                                              // 70 MiB is a whole number of 1 MiB pieces, so the
                                              // last of the 70 writes is full too and can be held
                                              // to the same length.
                                              for (int at = 0; at < content.size(); at += 1 << 20) {
                                                  if (device->write(content.mid(at, 1 << 20)) != 1 << 20) {
                                                      return tl::make_unexpected(std::wstring(L"short write"));
                                                  }
                                              }
                                              return {};
                                          })
                                .get();
        ASSERT_TRUE(result);
        // Compared inside EXPECT_TRUE so that a failure does not print 70 MiB of bytes.
        EXPECT_TRUE(readAll(target()) == content);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
    }
}

TEST_F(SaveFixture, AFolderThatCannotBeWrittenIsNamedAndTheTargetKept)
{
    // The folder "missing" does not exist, and the save must not create it: the listing is still
    // empty afterwards.
    const QString unreachable = folder.filePath(QStringLiteral("missing/run.zvr"));
    const auto result = save(unreachable, "content");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), L"Unable to write in file" + unreachable.toStdWString());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(SaveFixture, AFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    writeBytes(target(), "old content");
    ExperimentSaver saver([] { return std::wstring(); }, [](const std::wstring&) {});
    const auto result = saver
                            .saveFile(target(),
                                      [](QIODevice* device) -> tl::expected<void, std::wstring> {
                                          // Some bytes are written before the callback fails, so
                                          // there is a begun file to clean up. The callback's
                                          // error reaches the caller unchanged.
                                          device->write("half of it");
                                          return tl::make_unexpected(std::wstring(L"Unable to write chamber 3"));
                                      })
                            .get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), L"Unable to write chamber 3");
    EXPECT_EQ(readAll(target()), QByteArray("old content"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
}

TEST_F(SaveFixture, AnExceptionWhileWritingEndsTheSaveWithoutATemporaryFile)
{
    writeBytes(target(), "old content");
    {
        // The exception must come out of get(), not out of saveFile, which is called outside
        // EXPECT_THROW. The block destroys the task and the saver before the folder is looked at.
        ExperimentSaver saver([] { return std::wstring(); }, [](const std::wstring&) {});
        auto task = saver.saveFile(target(), [](QIODevice* device) -> tl::expected<void, std::wstring> {
            device->write("partial");
            throw std::runtime_error("writer failed");
        });
        EXPECT_THROW(task.get(), std::runtime_error);
    }
    EXPECT_EQ(readAll(target()), QByteArray("old content"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
}

// The content fits the file-size limit up to its last 100 bytes, which stay in the file's
// buffer until the write ends: their refusal is a failed write with the system's reason, in
// both modes, and the old file stays.
TEST_F(SaveFixture, TheLastBytesRefusedByTheSystemNameTheCause)
{
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with EFBIG, whose text is the "File too large" expected below.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const bool regulated : {false, true}) {
        SCOPED_TRACE(regulated ? "regulated" : "research");
        install(regulated);
        uid = L"existing-uid";
        writeBytes(target(), "old content");
        // Only the soft limit is lowered. An unprivileged process could not raise the hard limit
        // again, and the old value has to come back after each round.
        const rlimit bound{65600, original.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &bound), 0);
        ExperimentSaver saver([this] { return uid; }, [](const std::wstring&) {});
        const auto result = saver
                                .saveFile(target(),
                                          [](QIODevice* device) -> tl::expected<void, std::wstring> {
                                              const QByteArray piece(100, 'x');
                                              // The last piece starts at 65600, so 657 pieces or
                                              // 65700 bytes are written, exactly 100 beyond the
                                              // limit of 65600.
                                              for (int written = 0; written < 65636; written += piece.size()) {
                                                  if (device->write(piece) != piece.size()) {
                                                      return tl::make_unexpected(std::wstring(L"short write"));
                                                  }
                                              }
                                              return {};
                                          })
                                .get();
        // The limit holds for the whole process, so it is lifted before the checks: a failed
        // ASSERT leaves the test at once and would otherwise keep it in force for later tests.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), L"Unable to write the experiment: File too large");
        EXPECT_EQ(readAll(target()), QByteArray("old content"));
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
        // A checksum is registered only for a file that was written, so the regulated round sends
        // none either.
        EXPECT_TRUE(services->registered.empty());
    }
    std::signal(SIGXFSZ, previousHandler);
}

TEST_F(SaveFixture, AFailedRenameKeepsTheOldTargetAndReportsTheNewContent)
{
    // A folder of the target's name that holds a file cannot be renamed over.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("run.zvr")));
    writeBytes(folder.filePath(QStringLiteral("run.zvr/inside")), "kept");
    const auto result = save(target(), "new content");
    ASSERT_FALSE(result);
    const QString error = QString::fromStdWString(result.error());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to commit the save file"))) << error.toStdString();
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("run.zvr/inside"))), QByteArray("kept"));
    // When the rename fails, the new content is not thrown away: it stays under its temporary
    // name, and the error gives that path so the user can find it.
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("run.zvr.*.bak")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(error.contains(folder.filePath(kept.front()))) << error.toStdString();
    EXPECT_EQ(readAll(folder.filePath(kept.front())), QByteArray("new content"));
}

TEST_F(SaveFixture, RegulatedSaveAsksForAUidBeforeWritingAndRegistersTheTargetsMd5)
{
    install(true);
    ASSERT_TRUE(save(target(), "regulated content"));
    EXPECT_EQ(services->new_uid_calls, 1);
    EXPECT_EQ(uid, services->next_uid);
    // The uid is already set when the content callback runs, so the callback can write it into the
    // file.
    EXPECT_EQ(uid_while_writing, services->next_uid);
    ASSERT_EQ(services->registered.size(), 1U);
    EXPECT_EQ(services->registered[0].first, services->next_uid);
    // The expected checksum is taken from the target read back from disk, so the registered one
    // has to match the file as it ends up there.
    EXPECT_EQ(services->registered[0].second, md5Of(readAll(target())));
    EXPECT_EQ(services->registered[0].second.size(), 32U);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});

    // A second save keeps the uid.
    ASSERT_TRUE(save(target(), "edited content"));
    EXPECT_EQ(services->new_uid_calls, 1);
    ASSERT_EQ(services->registered.size(), 2U);
    EXPECT_EQ(services->registered[1].second, md5Of(QByteArray("edited content")));
}

TEST_F(SaveFixture, ARefusedChecksumPutsThePreviousFileBack)
{
    install(true);
    // With a uid already present the save asks for no new one, which the count of 0 below
    // confirms.
    uid = L"existing-uid";
    writeBytes(target(), "registered content");
    services->checksum_refusal = L"checksum refused by the server";
    LogCapture log;
    const auto result = save(target(), "new content");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), L"checksum refused by the server");
    // The log text and the service's reason are joined without a separator, so the expected string
    // has none.
    EXPECT_EQ(log.count(L"Update checksum failedchecksum refused by the server"), 1U);
    EXPECT_EQ(services->new_uid_calls, 0);
    EXPECT_EQ(readAll(target()), QByteArray("registered content"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
}

// After a failed registration the service's answer decides: a checksum registered all the
// same keeps the new file; one not registered puts the previous file back, and the previous
// checksum, when it was the registered one, is registered again; no answer at all puts the
// previous file back and says that the state is unknown.
TEST_F(SaveFixture, AFailedRegistrationFollowsTheServicesAnswer)
{
    const QByteArray old("registered content");
    const QByteArray fresh("new content");
    // "applied" means that the service took the checksum although it reported a failure,
    // "unreachable" that the later question about it gets no answer, and "previousRegistered" that
    // the old file's checksum is the record's current one. "saved" is the expected outcome.
    struct Case {
        const char* name;
        bool applied;
        bool unreachable;
        bool previousRegistered;
        bool saved;
        std::vector<std::wstring> registrations; // the checksums sent, in order
    };
    // In "refused" the old file returns and its checksum is sent again, so two registrations are
    // expected. In the third case the old file's checksum was not the registered one, so it is not
    // sent. In "unreachable" the new checksum was in fact taken, but the save cannot learn that
    // and still puts the old file back.
    const std::vector<Case> cases = {
        {"applied", true, false, true, true, {md5Of(fresh)}},
        {"refused", false, false, true, false, {md5Of(fresh), md5Of(old)}},
        {"refused, previous file not this record's", false, false, false, false, {md5Of(fresh)}},
        {"unreachable", true, true, true, false, {md5Of(fresh)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(true);
        uid = L"existing-uid";
        writeBytes(target(), old);
        if (c.previousRegistered) {
            services->current[uid] = md5Of(old);
        }
        services->checksum_refusal = L"no reply in time";
        services->apply_refused_registration = c.applied;
        services->check_unreachable = c.unreachable;
        LogCapture log;
        const auto result = save(target(), fresh);

        EXPECT_EQ(bool(result), c.saved);
        EXPECT_TRUE(readAll(target()) == (c.saved ? fresh : old));
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
        std::vector<std::wstring> sent;
        for (const auto& registration : services->registered) {
            EXPECT_EQ(registration.first, uid);
            sent.push_back(registration.second);
        }
        EXPECT_EQ(sent, c.registrations);
        ASSERT_FALSE(services->checked.empty());
        // The first question after the failure is about the new checksum under the same uid; its
        // answer decides which file stays.
        EXPECT_EQ(services->checked.front(), std::make_pair(uid, md5Of(fresh)));
        // The log must name the uid and both checksums in every case, also when the save succeeds,
        // so that the record can be compared with the file by hand.
        const std::wstring checksums =
            L"record uid existing-uid, new checksum " + md5Of(fresh) + L", previous checksum " + md5Of(old);
        EXPECT_GE(log.count(checksums), 1U) << Vostra::LibUtils::wideToUtf8(log.text());
        if (c.unreachable) {
            ASSERT_FALSE(result);
            // With the state unknown, the error says so and also carries the reason why the check
            // failed.
            EXPECT_NE(result.error().find(L"the registration state is unknown"), std::wstring::npos);
            EXPECT_NE(result.error().find(L"connection refused"), std::wstring::npos);
            EXPECT_EQ(log.countAt(Vostra::LibUtils::Error, L"The registration state of the new checksum is unknown"),
                      1U);
        } else if (!c.saved) {
            // If the service answers that the checksum was not taken, the caller gets the error of
            // the registration itself.
            EXPECT_EQ(result.error(), L"no reply in time");
        }
    }
}

TEST_F(SaveFixture, ARefusedChecksumOfAFirstSaveLeavesNoFile)
{
    install(true);
    services->checksum_refusal = L"refused";
    // There was no previous file to put back, so undoing the save means removing the new one.
    ASSERT_FALSE(save(target(), "new content"));
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(SaveFixture, ARefusedUidWritesNothing)
{
    install(true);
    writeBytes(target(), "old");
    // The uid is asked for first, so a refusal ends the save with the old file untouched and no
    // checksum sent.
    services->uid_refusal = L"no uid today";
    LogCapture log;
    const auto result = save(target(), "new");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), L"no uid today");
    EXPECT_EQ(log.count(L"New uid generation failedno uid today"), 1U);
    EXPECT_TRUE(uid_while_writing.empty());
    EXPECT_TRUE(services->registered.empty());
    EXPECT_EQ(readAll(target()), QByteArray("old"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
}

// A save removes the files that unfinished saves of its target left: its own naming pattern,
// regular files nobody holds. Other names, folders, links and files of a save under way stay.
TEST_F(SaveFixture, ASaveRemovesOnlyTheAbandonedTemporaryFilesOfItsTarget)
{
    struct Entry {
        const char* name;
        bool removed;
    };
    // The pattern is the target's name, ".{", exactly four lower-case hex digits and "..bak". The
    // entries kept each miss it in one way: upper case, three or five digits, no brace, a single
    // dot, something after or before it, or another target's name.
    const std::vector<Entry> files = {
        {"run.zvr.{0a9f..bak", true},
        {"run.zvr.{ffff..bak", true},
        {"run.zvr.{0A9F..bak", false},
        {"run.zvr.{0a9..bak", false},
        {"run.zvr.{0a9fe..bak", false},
        {"run.zvr.0a9f..bak", false},
        {"run.zvr.{0a9f.bak", false},
        {"run.zvr.{0a9f..bak~", false},
        {"xrun.zvr.{0a9f..bak", false},
        {"other.zvr.{0a9f..bak", false},
        {"run.zvr", false},
        {"run.zvr.bak", false},
    };
    for (const auto& file : files) {
        writeBytes(folder.filePath(QString::fromLatin1(file.name)), file.name);
    }
    // The name fits the pattern, but it is a folder, and the next entry is a link; only regular
    // files may be removed.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("run.zvr.{dddd..bak")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("other.zvr.{0a9f..bak")),
                            folder.filePath(QStringLiteral("run.zvr.{1111..bak"))));
    // A save under way in another process holds its temporary file.
    const QString held = folder.filePath(QStringLiteral("run.zvr.{2222..bak"));
    writeBytes(held, "being written");
    // A flock belongs to the open file description, so a lock taken here conflicts with the
    // saver's own attempt even within one process, as another process's lock would.
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(save(target(), "new content"));
    for (const auto& file : files) {
        EXPECT_EQ(QFileInfo::exists(folder.filePath(QString::fromLatin1(file.name))), !file.removed) << file.name;
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("run.zvr.{dddd..bak"))).isDir());
    // Looks at the link itself; its target other.zvr.{0a9f..bak is among the files that must stay.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("run.zvr.{1111..bak"))).isSymLink());
    EXPECT_EQ(readAll(held), QByteArray("being written"));
    ::close(holder);
    EXPECT_EQ(readAll(target()), QByteArray("new content"));

    // Let go of, the same file is the next save's to remove.
    ASSERT_TRUE(save(target(), "newer content"));
    // Closing the descriptor released the lock, so the file now counts as abandoned.
    EXPECT_FALSE(QFileInfo::exists(held));
}

TEST(FileChecksum, EmptyFileMissingFileAndDevicePosition)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty"));
    writeBytes(empty, QByteArray());
    // An empty file is valid input: the result is the MD5 of no bytes, not an error.
    EXPECT_EQ(fileChecksum(empty.toStdWString()), std::wstring(L"d41d8cd98f00b204e9800998ecf8427e"));

    const std::wstring missing = folder.filePath(QStringLiteral("missing")).toStdWString();
    const auto refused = fileChecksum(missing);
    ASSERT_FALSE(refused);
    // rfind from position 0 tests only the start of the message. The system's reason follows it,
    // and the next check asks just that there is one.
    EXPECT_EQ(refused.error().rfind(L"Error while reading " + missing + L": ", 0), 0U);
    EXPECT_GT(refused.error().size(), (L"Error while reading " + missing + L": ").size());

    QFile file(folder.filePath(QStringLiteral("abc")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("abc");
    // After the write the position is at the end. The checksum must still cover the whole content,
    // not the nothing that is left to read: the expected value is the MD5 of "abc", the same as
    // for the buffer.
    ASSERT_TRUE(file.atEnd());
    EXPECT_EQ(deviceChecksum(file), std::wstring(L"900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(bufferChecksum(QByteArray("abc")), L"900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
