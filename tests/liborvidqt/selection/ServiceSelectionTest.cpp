#include "liborvidqt/services/ServiceSelection.h"
#include "datastandin/DataServiceStandIn.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"
#include "liborvidqt/DataFolders.h"
#include "liborvidqt/services/FakeRegulatoryService.h"
#include "liborvidqt/services/SquishRegulatoryService.h"
#include "testsupport/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Vostra::LibOrvidQt::RegulatoryDataService;
namespace Records = Vostra::LibElectronicRecords;
using Vostra::LibOrvidQt::sharedDataFolder;
using Vostra::TestSupport::DataServiceStandIn;
using Vostra::TestSupport::Endpoint;

namespace {

class ServiceSelectionTest : public ::testing::Test {
protected:
    ~ServiceSelectionTest() override
    {
        Records::userService = nullptr;
        Records::fileService = nullptr;
        Records::userManagement = nullptr;
    }

    // Writes the "Network" group of Orvid.ini; an empty value leaves its key out.
    void writeIni(const QString& host, const QString& port)
    {
        auto settings = openSharedSettings(QStringLiteral("Orvid.ini"));
        if (!host.isEmpty()) {
            settings->setValue(QStringLiteral("Network/host"), host);
        }
        if (!port.isEmpty()) {
            settings->setValue(QStringLiteral("Network/port"), port);
        }
        settings->sync();
    }

    ServicesOrFailure select(bool regulated, std::vector<std::string> arguments = {"zephral_vexor"})
    {
        return createServices(regulated, arguments, "", &application);
    }

    void expectHandlesOn(const Services& services)
    {
        EXPECT_EQ(Records::userService, services.second.get());
        EXPECT_EQ(Records::fileService, dynamic_cast<Records::IFileService*>(services.second.get()));
        EXPECT_EQ(Records::userManagement, services.first.get());
    }

    void expectNoHandles()
    {
        EXPECT_EQ(Records::userService, nullptr);
        EXPECT_EQ(Records::fileService, nullptr);
        EXPECT_EQ(Records::userManagement, nullptr);
    }

    Vostra::TestSupport::TemporaryHome home;
    QObject application;
    DataServiceStandIn standIn;
};

template <class Service> bool isA(const Services& services)
{
    return dynamic_cast<Service*>(services.second.get()) != nullptr;
}

} // namespace

TEST_F(ServiceSelectionTest, PrivateOptionsPickTheTestServices)
{
    struct Case {
        bool regulated;
        std::vector<std::string> arguments;
        bool fake;
        bool squish;
    };
    const Case cases[] = {
        {false, {"app", "--fake-regulatory"}, true, false},
        {false, {"app", "--squish-regulatory", "--fake-regulatory"}, true, false},
        {false, {"app", "--fake-regulatory", "--squish-regulatory"}, true, false},
        {true, {"app", "--fake-regulatory"}, true, false},
        {false, {"app", "file.zvr", "--squish-regulatory"}, false, true},
        {true, {"app", "--squish-regulatory"}, false, true},
        {false, {"app", "--fake-regulatory=1", "--Squish-regulatory"}, false, false},
        {false, {"app", "--FAKE-REGULATORY", " --squish-regulatory"}, false, false},
    };
    for (const auto& c : cases) {
        auto services = select(c.regulated, c.arguments);
        ASSERT_TRUE(services);
        EXPECT_EQ(isA<FakeRegulatoryService>(*services), c.fake);
        EXPECT_EQ(isA<Vostra::LibOrvidQt::SquishRegulatoryService>(*services), c.squish);
        EXPECT_EQ(services->second->isRegulated(), c.fake || c.squish);
        EXPECT_FALSE(services->first->currentUser());
        expectHandlesOn(*services);
    }
    // A regulated run with a test service never looks at Orvid.ini.
    EXPECT_FALSE(QFile::exists(sharedDataFolder().absoluteFilePath(QStringLiteral("Orvid.ini"))));
}

TEST_F(ServiceSelectionTest, TheGuiTestServiceHangsUnderTheApplication)
{
    auto services = select(false, {"app", "--squish-regulatory"});
    ASSERT_TRUE(services);
    auto* service = application.findChild<Vostra::LibOrvidQt::SquishRegulatoryService*>("SquishRegulatoryService");
    EXPECT_EQ(static_cast<Records::IUserService*>(service), services->second.get());
}

TEST_F(ServiceSelectionTest, ResearchModeServiceFailsEveryRecordCall)
{
    auto services = select(false);
    ASSERT_TRUE(services);
    EXPECT_FALSE(Records::userService->isRegulated());
    EXPECT_FALSE(Records::userManagement->isUserServiceRegulated());
    EXPECT_EQ(Records::fileService->new_uid().get().error().message, L"RuoService::new_uid should not be called");
}

TEST_F(ServiceSelectionTest, RegulatedModeWithoutHostNamesTheIniFile)
{
    const QString expected =
        QStringLiteral("No host address for the orvid(R) Data Service in %1 file.")
            .arg(QDir::toNativeSeparators(sharedDataFolder().absoluteFilePath(QStringLiteral("Orvid.ini"))));
    auto missingFile = select(true);
    ASSERT_FALSE(missingFile);
    EXPECT_EQ(missingFile.error(), expected);

    for (const auto& [host, port] : {std::pair<QString, QString>{"", "8080"}, {"///", ""}, {"/", "8080"}}) {
        writeIni(host, port);
        auto services = select(true);
        ASSERT_FALSE(services) << host.toStdString();
        EXPECT_EQ(services.error(), expected);
    }
    expectNoHandles();
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(ServiceSelectionTest, HostAddressesFromTheIniFile)
{
    struct Case {
        QString host;
        QString port;
        QString address;
    };
    const Case cases[] = {
        {"https://data.example//", "", "https://data.example"},
        {"https://data.example//", "8443", "https://data.example:8443"},
        {"http://data.example/api/", " 80", "http://data.example/api: 80"},
        {"data.example", "8080", "data.example:8080"},
    };
    for (const auto& c : cases) {
        writeIni(c.host, c.port);
        const auto settings = openSharedSettings(QStringLiteral("Orvid.ini"));
        EXPECT_EQ(readHostAddress(*settings), c.address);
    }
    EXPECT_EQ(removeTrailingSlashes(QString()), QString());
    EXPECT_EQ(removeTrailingSlashes(QStringLiteral("//")), QString());
    EXPECT_EQ(removeTrailingSlashes(QStringLiteral("a//b/")), QStringLiteral("a//b"));
}

TEST_F(ServiceSelectionTest, RegulatedModeConnectsToTheDataServiceOfTheIniFile)
{
    writeIni(QStringLiteral("http://127.0.0.1//"), QString::number(standIn.port()));
    auto services = select(true);
    ASSERT_TRUE(services) << services.error().toStdString();
    EXPECT_TRUE(isA<Records::OrvidDataServiceApi>(*services));
    EXPECT_TRUE(Records::userService->isRegulated());
    expectHandlesOn(*services);
    EXPECT_EQ(standIn.count(Endpoint::PublicKey), 1u);
    EXPECT_EQ(standIn.count(Endpoint::Version), 1u);
}

TEST_F(ServiceSelectionTest, RegulatedModeFailuresLeaveNothingBehind)
{
    const QString failure = QStringLiteral("Unable to connect to the orvid(R) Data Service");
    const QString port = QString::number(standIn.port());

    writeIni(QStringLiteral("127.0.0.1"), port);
    auto noScheme = select(true);
    ASSERT_FALSE(noScheme);
    EXPECT_EQ(noScheme.error(), failure);

    writeIni(QStringLiteral("http://127.0.0.1"), port);
    standIn.setVersion("1.0.264.2");
    auto wrongVersion = select(true);
    ASSERT_FALSE(wrongVersion);
    EXPECT_EQ(wrongVersion.error(), failure);

    standIn.stop();
    auto noServer = select(true);
    ASSERT_FALSE(noServer);
    EXPECT_EQ(noServer.error(), failure);
    expectNoHandles();
}

TEST_F(ServiceSelectionTest, TheSigningKeyIsReadFromTheSharedDataFolder)
{
    EXPECT_EQ(readRequestSigningKey(), "");
    QFile file(sharedDataFolder().absoluteFilePath(QStringLiteral("request_signing_key.pem")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n");
    file.close();
    EXPECT_EQ(readRequestSigningKey(), "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n");
}
