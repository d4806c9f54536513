#pragma once
// The choice of the user and file services at start-up: a test service named by a private
// command-line option, the Data Service client in regulated mode, the research service
// otherwise.

#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/UserManagement.h"

#include <QObject>
#include <QSettings>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::RegulatoryDataService {

// The user session and the service object (deleting it through its user-service base
// destroys the whole object).
using Services = std::pair<std::unique_ptr<LibElectronicRecords::UserManagement>,
                           std::unique_ptr<LibElectronicRecords::IUserService>>;
// The services, or the text that start-up shows before it ends.
using ServicesOrFailure = tl::expected<Services, QString>;

// Chooses, in this order: "--fake-regulatory", "--squish-regulatory" (whole words of
// `arguments`), the Data Service at the address of "Orvid.ini" when `regulated`, the research
// service. On success the handles userService, fileService and userManagement are set; on
// failure nothing is set and nothing remains. `application` becomes the Qt parent of the
// GUI-test service; `signingKeyPem` is handed to the Data Service client as it is.
ServicesOrFailure createServices(bool regulated, const std::vector<std::string>& arguments,
                                 const std::string& signingKeyPem, QObject* application);

// Creates the Data Service client on `hostAddress`, waits for its start (public key and
// version check) and sets the handles. Throws what the client's construction throws.
ServicesOrFailure connectToDataService(const std::string& hostAddress, const std::string& signingKeyPem);

// The INI file `fileName` in the shared data folder.
std::unique_ptr<QSettings> openSharedSettings(const QString& fileName);

// "host" of group "Network" without trailing slashes; empty when absent.
QString readHost(const QSettings& settings);
// The host, then ":" and "port" of group "Network" when that is a non-empty text.
QString readHostAddress(const QSettings& settings);
QString removeTrailingSlashes(QString text);

// The PEM text of the installation's request-signing key, "request_signing_key.pem" in the
// shared data folder; empty when there is none.
std::string readRequestSigningKey();

} // namespace Vostra::LibOrvidQt::RegulatoryDataService
