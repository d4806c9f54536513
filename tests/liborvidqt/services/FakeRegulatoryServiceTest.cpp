#include "liborvidqt/services/FakeRegulatoryService.h"
#include "liborvidqt/DataFolders.h"
#include "testsupport/TemporaryHome.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Vostra::LibElectronicRecords;
using namespace Vostra::LibOrvidQt::RegulatoryDataService;

// Test passwords chosen by the test, written where an installation keeps them.
class FakeRegulatoryServiceTest : public ::testing::Test {
protected:
    void writePasswords(const QString& first, const QString& second, const QString& third)
    {
        QSettings settings(Vostra::LibOrvidQt::sharedDataFolder().absoluteFilePath("FakeRegulatoryService.ini"),
                           QSettings::IniFormat);
        settings.beginGroup("TestPasswords");
        settings.setValue("first", first);
        settings.setValue("second", second);
        settings.setValue("third", third);
    }

    FakeRegulatoryService configuredService()
    {
        writePasswords("alpha-1", "beta-2", "gamma-3");
        return FakeRegulatoryService(readFakeTestPasswords(Vostra::LibOrvidQt::sharedDataFolder()));
    }

    Vostra::TestSupport::TemporaryHome home;
};

TEST_F(FakeRegulatoryServiceTest, LogsInByPasswordAlone)
{
    auto service = configuredService();
    struct Case {
        std::wstring username;
        std::wstring password;
        std::optional<std::vector<Permission>> permissions;
    };
    const std::vector<Permission> allNine{
        Permission::EditScannerSettings, Permission::RunExperiment,      Permission::CreateTemplate,
        Permission::AnalyseExperiment,   Permission::ValidateExperiment, Permission::InvalidateExperiment,
        Permission::GeneratePdfReport,   Permission::ExportData,         Permission::ManageUsers};
    const Case cases[] = {
        {L"ann", L"alpha-1", allNine},
        {L"", L"alpha-1", allNine},
        {L"bob", L"beta-2",
         std::vector<Permission>{Permission::RunExperiment, Permission::ValidateExperiment,
                                 Permission::GeneratePdfReport}},
        {L"carl", L"gamma-3", std::vector<Permission>{}},
        {L"ann", L"alpha-1 ", std::nullopt},
        {L"ann", L"Alpha-1", std::nullopt},
        {L"ann", L"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto result = service.login(testCase.username, testCase.password).get();
        if (testCase.permissions) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->username, testCase.username);
            EXPECT_EQ(result->fullName, testCase.username);
            EXPECT_EQ(result->role, L"Super User");
            EXPECT_EQ(result->permissions, *testCase.permissions);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, ErrorCodes::Generic);
            EXPECT_TRUE(result.error().message.empty());
        }
    }
    EXPECT_TRUE(service.isRegulated());
}

TEST_F(FakeRegulatoryServiceTest, EqualPasswordsGiveTheFirstRow)
{
    writePasswords("same", "same", "other");
    FakeRegulatoryService service(readFakeTestPasswords(Vostra::LibOrvidQt::sharedDataFolder()));
    EXPECT_EQ(service.login(L"u", L"same").get()->permissions.size(), 9U);
}

TEST_F(FakeRegulatoryServiceTest, WithoutConfiguredPasswordsEveryLoginIsRefusedWithAClearMessage)
{
    writePasswords("alpha-1", "", "gamma-3");
    FakeRegulatoryService service(readFakeTestPasswords(Vostra::LibOrvidQt::sharedDataFolder()));
    for (const auto* password : {L"alpha-1", L"", L"gamma-3"}) {
        const auto result = service.login(L"ann", password).get();
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().message.find(L"has no test passwords"), std::wstring::npos);
        EXPECT_NE(result.error().message.find(L"FakeRegulatoryService.ini"), std::wstring::npos);
        EXPECT_EQ(result.error().message.find(L"alpha-1"), std::wstring::npos);
    }
    FakeRegulatoryService unconfigured(FakeTestPasswords{});
    EXPECT_FALSE(unconfigured.login(L"ann", L"").get());
}

TEST_F(FakeRegulatoryServiceTest, HandsOutDistinctLowerCaseUids)
{
    auto service = configuredService();
    std::set<std::wstring> uids;
    for (int i = 0; i < 2000; ++i) {
        const auto uid = service.new_uid().get();
        ASSERT_TRUE(uid);
        ASSERT_EQ(uid->size(), 20U);
        ASSERT_EQ(uid->find_first_not_of(L"abcdefghijklmnopqrstuvwxyz"), std::wstring::npos);
        uids.insert(*uid);
    }
    EXPECT_EQ(uids.size(), 2000U);
}

TEST_F(FakeRegulatoryServiceTest, AcceptsEveryChecksum)
{
    auto service = configuredService();
    EXPECT_TRUE(service.checkThatChecksumIsValid(L"never issued", L"").get());
    EXPECT_TRUE(service.updateChecksum(L"", L"abc").get());
}

} // namespace
