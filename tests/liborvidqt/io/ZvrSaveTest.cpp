#include "SavingServices.h"
#include "ZvrTestSupport.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "libelectronicrecords/Services.h"
#include "testsupport/LogCapture.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vostra::LibOrvidQt;
namespace Records = Vostra::LibElectronicRecords;
using Vostra::LibOrvid::Compensation;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class ZvrSave : public ::testing::Test {
protected:
    void install(bool regulated)
    {
        services = std::make_unique<SavingServices>(regulated);
        Records::userService = services.get();
        Records::fileService = services.get();
    }
    void SetUp() override { install(false); }
    void TearDown() override
    {
        Records::userService = nullptr;
        Records::fileService = nullptr;
    }
    Data::Experiment experimentAt(const QString& path)
    {
        auto experiment = Vostra::TestSupport::experimentWithChambers({0, 2}, 2);
        experiment.setPath(path.toStdWString());
        return experiment;
    }
    void save(Data::Experiment& experiment) { experiment.save({L"c.json", Compensation(2)}, {{}, {}}); }
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
    std::unique_ptr<SavingServices> services;
};

TEST_F(ZvrSave, AResearchSaveLeavesOnlyTheTargetAndASecondOneReplacesIt)
{
    const QString target = folder.filePath(QStringLiteral("run.zvr"));
    auto experiment = experimentAt(target);
    save(experiment);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("run.zvr")});
    EXPECT_EQ(IO::ZvrFileReadWrite::read(target).experiment.chamberCount(), 2U);

    experiment.setComment(L"second");
    save(experiment);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("run.zvr")});
    const auto content = IO::ZvrFileReadWrite::read(target);
    EXPECT_EQ(content.experiment.comment(), L"second");
    EXPECT_EQ(content.experiment.path(), target.toStdWString());
    EXPECT_EQ(content.compensation.name, L"c.json");
    EXPECT_EQ(services->new_uid_calls, 0);
}

TEST_F(ZvrSave, ARegulatedSaveRegistersTheChecksumOfTheFileUnderANewUid)
{
    install(true);
    const QString target = folder.filePath(QStringLiteral("run.zvr"));
    auto experiment = experimentAt(target);
    save(experiment);
    ASSERT_EQ(services->registered.size(), 1U);
    EXPECT_EQ(services->registered[0].first, services->next_uid);
    const QByteArray bytes = fileBytes(target);
    const std::wstring md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toStdWString();
    EXPECT_EQ(services->registered[0].second, md5);
    EXPECT_EQ(experiment.recordUid().toStdWString(), services->next_uid);

    const auto read = IO::ZvrFileReadWrite::readWithChecksum(target);
    EXPECT_EQ(read.checksum, md5);
    EXPECT_EQ(read.content.experiment.recordUid().toStdWString(), services->next_uid);
}

TEST_F(ZvrSave, ARefusedChecksumKeepsTheOldFileAndGivesTheServicesMessage)
{
    const QString target = folder.filePath(QStringLiteral("run.zvr"));
    auto experiment = experimentAt(target);
    save(experiment);
    const QByteArray before = fileBytes(target);

    install(true);
    services->checksum_refusal = L"checksum refused";
    experiment.setComment(L"changed");
    LogCapture log;
    try {
        save(experiment);
        FAIL() << "saved";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"checksum refused");
    }
    EXPECT_GT(log.count(L"Update checksum failedchecksum refused"), 0U);
    EXPECT_EQ(fileBytes(target), before);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("run.zvr")});
}

TEST_F(ZvrSave, AFolderThatCannotBeWrittenIsNamedAndTheTargetKeepsItsBytes)
{
    const QString target = folder.filePath(QStringLiteral("run.zvr"));
    auto experiment = experimentAt(target);
    save(experiment);
    const QByteArray before = fileBytes(target);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFile probe(folder.filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    try {
        save(experiment);
        ADD_FAILURE() << "saved";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Unable to write in file" + target.toStdWString());
    }
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(fileBytes(target), before);
}

} // namespace
