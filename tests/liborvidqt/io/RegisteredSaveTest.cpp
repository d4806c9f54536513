// Regulated saves against the Data Service stand-in whose checksum registration takes effect
// but whose reply is late, lost, or never sent because the service went away: the file on
// disk afterwards is the one whose checksum the service holds.
#include "datastandin/DataServiceStandIn.h"
#include "datastandin/TestKeys.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"
#include "liborvidqt/io/ExperimentSaver.h"
#include "liborvidqt/io/FileChecksum.h"
#include "libutils/Log.h"
#include "libutils/TextConversion.h"
#include "testsupport/LogCapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace Vostra::LibOrvidQt::IO;
using namespace std::chrono_literals;
namespace Records = Vostra::LibElectronicRecords;
using Vostra::TestSupport::DataServiceStandIn;
using Vostra::TestSupport::Endpoint;

// Long enough for a loaded machine (or a sanitizer build) to answer a regular request, far
// shorter than the faults.
constexpr auto clientTimeout = 2500ms;
constexpr auto lateReply = 6000ms;

const std::wstring recordUid = L"record-7";

QByteArray registeredFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class RegisteredSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        standIn.addAccount({"alice", "se:cret", "Alice Liddell", "Analyst", {"Analyse Experiment"}});
        standIn.setClientPublicKey(Vostra::TestSupport::clientKeys().publicKeySpki);
        client = std::make_unique<Records::OrvidDataServiceApi>(
            standIn.baseAddress(), Vostra::TestSupport::clientKeys().privateKeyPkcs1, clientTimeout);
        ASSERT_TRUE(client->initialize().get());
        ASSERT_TRUE(client->login(L"alice", L"se:cret").get());
        Records::userService = client.get();
        Records::fileService = client.get();

        // The previous file, saved and registered under the experiment's record uid.
        QFile previous(target());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("the registered previous content");
        previous.close();
        standIn.registerChecksum(Vostra::LibUtils::wideToUtf8(recordUid), checksumOnDisk());
    }
    void TearDown() override
    {
        Records::userService = nullptr;
        Records::fileService = nullptr;
    }

    QString target() const { return folder.filePath(QStringLiteral("run.zvr")); }

    std::string checksumOnDisk() const
    {
        const auto checksum = fileChecksum(target().toStdWString());
        return checksum ? Vostra::LibUtils::wideToUtf8(*checksum) : std::string("<unreadable>");
    }

    tl::expected<void, std::wstring> save(const QByteArray& content)
    {
        std::wstring uid = recordUid;
        ExperimentSaver saver([&uid] { return uid; }, [&uid](const std::wstring& value) { uid = value; });
        return saver
            .saveFile(target(),
                      [content](QIODevice* device) -> tl::expected<void, std::wstring> {
                          if (device->write(content) != content.size()) {
                              return tl::make_unexpected(std::wstring(L"short write"));
                          }
                          return {};
                      })
            .get();
    }

    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
    DataServiceStandIn standIn;
    std::unique_ptr<Records::OrvidDataServiceApi> client;
};

// The registration is applied; its reply comes after the client's timeout, or never.
TEST_F(RegisteredSave, ARegistrationAppliedWithoutAReplyInTimeKeepsTheNewFile)
{
    const std::vector<std::pair<const char*, std::function<void(DataServiceStandIn&)>>> faults = {
        {"late reply", [](DataServiceStandIn& s) { s.delayReplyAfterApplying(Endpoint::UpdateChecksum, lateReply); }},
        {"dropped reply", [](DataServiceStandIn& s) { s.dropConnectionAfterApplying(Endpoint::UpdateChecksum); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        fault(standIn);
        const QByteArray content = QByteArray("new content, ") + name;
        LogCapture log;
        const auto result = save(content);
        standIn.restoreRegularReply(Endpoint::UpdateChecksum);

        EXPECT_TRUE(result) << (result ? "" : Vostra::LibUtils::wideToUtf8(result.error()));
        EXPECT_TRUE(registeredFileBytes(target()) == content);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
        EXPECT_EQ(standIn.registeredChecksum("record-7"), checksumOnDisk());
        // The load-side check of the file on disk.
        EXPECT_TRUE(client->checkThatChecksumIsValid(recordUid, Vostra::LibUtils::utf8ToWide(checksumOnDisk())).get());
        EXPECT_EQ(log.count(L"The new checksum is registered: the new file stays"), 1U)
            << Vostra::LibUtils::wideToUtf8(log.text());
    }
}

// A registration that never took effect, whose reply is late: the previous file comes back
// and is the registered one still.
TEST_F(RegisteredSave, ARegistrationNotAppliedPutsThePreviousFileBackRegistered)
{
    const QByteArray previous = registeredFileBytes(target());
    const std::string previousChecksum = checksumOnDisk();
    standIn.delayReply(Endpoint::UpdateChecksum, lateReply);
    // Only the new checksum's registration is late: the previous one's goes through.
    std::thread regular([this] {
        standIn.waitForRequests(Endpoint::UpdateChecksum, 1, 30s);
        standIn.restoreRegularReply(Endpoint::UpdateChecksum);
    });
    LogCapture log;
    const auto result = save("new content");
    regular.join();

    ASSERT_FALSE(result);
    EXPECT_TRUE(registeredFileBytes(target()) == previous);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
    EXPECT_EQ(standIn.registeredChecksum("record-7"), previousChecksum);
    EXPECT_TRUE(client->checkThatChecksumIsValid(recordUid, Vostra::LibUtils::utf8ToWide(checksumOnDisk())).get());
    const auto registrations = standIn.requestsTo(Endpoint::UpdateChecksum);
    ASSERT_EQ(registrations.size(), 2U) << "the new checksum, then the previous one again";
    EXPECT_NE(registrations.back().body.find(previousChecksum), std::string::npos);
    EXPECT_EQ(log.count(L"could not be registered again"), 0U) << Vostra::LibUtils::wideToUtf8(log.text());
}

// The service registers the checksum and goes away before replying: nobody can say what it
// holds, so the save fails with the previous file in place and says so; the log names the
// record and both checksums.
TEST_F(RegisteredSave, AServiceGoneAfterTheRegistrationLeavesThePreviousFileAndAnUnknownState)
{
    const QByteArray previous = registeredFileBytes(target());
    const std::string previousChecksum = checksumOnDisk();
    standIn.stopAfterApplying(Endpoint::UpdateChecksum);
    const QByteArray content("new content");
    LogCapture log;
    const auto result = save(content);

    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(L"the registration state is unknown"), std::wstring::npos)
        << Vostra::LibUtils::wideToUtf8(result.error());
    EXPECT_TRUE(registeredFileBytes(target()) == previous);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("run.zvr")});
    const std::string newChecksum = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toStdString();
    EXPECT_EQ(standIn.registeredChecksum("record-7"), newChecksum) << "the service did apply it";
    const std::wstring named = L"record uid record-7, new checksum " + Vostra::LibUtils::utf8ToWide(newChecksum) +
                               L", previous checksum " + Vostra::LibUtils::utf8ToWide(previousChecksum);
    EXPECT_EQ(log.countAt(Vostra::LibUtils::Error, L"The registration state of the new checksum is unknown, the "
                                                   L"previous file was put back (" +
                                                       named),
              1U)
        << Vostra::LibUtils::wideToUtf8(log.text());
}

} // namespace
