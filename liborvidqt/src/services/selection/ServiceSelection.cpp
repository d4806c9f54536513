/*
 * Chooses the regulatory service for the run and publishes it through global handles.
 * createServices() looks at the command line first, then at the regulated flag, and falls back to
 * RuoService. The regulated path reads host and port from the shared ini file, connects, and
 * installs the client only after it has started. Failures on that path come back as translated
 * text, with the technical cause written to the log. The remaining functions read shared settings
 * and the request signing key.
 */
#include "liborvidqt/services/ServiceSelection.h"

#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"
#include "liborvidqt/DataFolders.h"
#include "liborvidqt/services/FakeRegulatoryService.h"
#include "liborvidqt/services/SquishRegulatoryService.h"
#include "libutils/Log.h"
#include "libutils/TextConversion.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace Vostra::LibOrvidQt::RegulatoryDataService {

using namespace LibElectronicRecords;

namespace {

const QString dataServiceSettingsFile = QStringLiteral("Orvid.ini");
const QString signingKeyFile = QStringLiteral("request_signing_key.pem");

// Matches whole arguments only, so an option with text added, such as "=1", is not recognised.
bool hasOption(const std::vector<std::string>& arguments, const std::string& option)
{
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

QString connectionFailure()
{
    return QObject::tr("Unable to connect to the orvid(R) Data Service");
}

// Takes `service` as the service of the run: a new session and the three handles.
template <class Service> Services install(std::unique_ptr<Service> service)
{
    auto session = std::make_unique<UserManagement>();
    // The handles do not own anything. They must be read out before the pointers are moved below,
    // and they stay valid only as long as the returned Services keeps the objects alive.
    fileService = service.get();
    userService = service.get();
    userManagement = session.get();
    return Services(std::move(session), std::move(service));
}

// Checks that a host is configured before connecting, so that a missing entry gets its own message
// naming the ini file.
ServicesOrFailure startDataService(const std::string& signingKeyPem)
{
    const auto settings = openSharedSettings(dataServiceSettingsFile);
    // Trailing slashes are already removed, so a host made up only of slashes counts as missing
    // too.
    if (readHost(*settings).isEmpty()) {
        LibUtils::log(L"Unable to retrieve connection parameters from the Orvid.ini file", LibUtils::Error);
        return tl::unexpected(QObject::tr("No host address for the orvid(R) Data Service in %1 file.")
                                  .arg(QDir::toNativeSeparators(settings->fileName())));
    }
    LibUtils::log(L"starting the orvid\u00ae Data Service API", LibUtils::Info);
    return connectToDataService(readHostAddress(*settings).toStdString(), signingKeyPem);
}

} // namespace

// The first match wins: the fake service, then the Squish service, then the data service if
// regulated, otherwise RuoService. Both options take effect even when regulated is false.
ServicesOrFailure createServices(bool regulated, const std::vector<std::string>& arguments,
                                 const std::string& signingKeyPem, QObject* application)
{
    if (hasOption(arguments, "--fake-regulatory")) {
        return install(std::make_unique<FakeRegulatoryService>(readFakeTestPasswords(sharedDataFolder())));
    }
    if (hasOption(arguments, "--squish-regulatory")) {
        auto service = std::make_unique<SquishRegulatoryService>(application);
        service->setObjectName(QStringLiteral("SquishRegulatoryService"));
        return install(std::move(service));
    }
    if (regulated) {
        try {
            return startDataService(signingKeyPem);
        } catch (const std::exception& exception) {
            // Reached for exceptions from reading the settings as well as from building or
            // starting the client. The log gets the detail, and the caller gets the general
            // message.
            LibUtils::log(L"Unable to construct the orvid\u00ae Data Service API : " +
                              LibUtils::utf8ToWide(exception.what()),
                          LibUtils::Error);
            return tl::unexpected(connectionFailure());
        }
    }
    return install(std::make_unique<RuoService>());
}

// Starts a client for the address and installs it on success. On failure the client is destroyed
// and the global handles keep their previous values.
ServicesOrFailure connectToDataService(const std::string& hostAddress, const std::string& signingKeyPem)
{
    auto client = std::make_unique<OrvidDataServiceApi>(hostAddress, signingKeyPem);
    // get() blocks the calling thread until the initialisation has finished.
    const auto started = client->initialize().get();
    if (!started) {
        LibUtils::log(L"Error while setting up the connection for the orvid\u00ae Data Service Api : " +
                          started.error().message,
                      LibUtils::Error);
        return tl::unexpected(connectionFailure());
    }
    return install(std::move(client));
}

// Opens an ini file in the shared data folder; the caller owns the returned object.
std::unique_ptr<QSettings> openSharedSettings(const QString& fileName)
{
    return std::make_unique<QSettings>(sharedDataFolder().absoluteFilePath(fileName), QSettings::IniFormat);
}

QString readHost(const QSettings& settings)
{
    return removeTrailingSlashes(settings.value(QStringLiteral("Network/host")).toString());
}

// Joins host and port with a colon. The slashes must go first: host "lab//" with port "8080" gives
// "lab:8080". Without a port the host is returned alone.
QString readHostAddress(const QSettings& settings)
{
    const QString host = readHost(settings);
    const QString port = settings.value(QStringLiteral("Network/port")).toString();
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

// Works on its own copy of the text. The loop removes repeated slashes, so "lab//" becomes "lab",
// and a text of slashes alone becomes empty.
QString removeTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text;
}

// An unreadable or missing file gives an empty string, the same result as an empty file, so
// callers cannot tell these cases apart.
std::string readRequestSigningKey()
{
    QFile file(sharedDataFolder().absoluteFilePath(signingKeyFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

} // namespace Vostra::LibOrvidQt::RegulatoryDataService
