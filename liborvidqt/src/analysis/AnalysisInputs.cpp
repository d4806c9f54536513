/*
 * Supplies two inputs of an analysis: its configuration, read from a file or left at the defaults,
 * and the folder to use for neural networks. The folder lookup prefers the shared data folder and
 * turns to the user's own when a named network is absent there.
 */
#include "liborvidqt/analysis/AnalysisInputs.h"

#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/network/ModelFileName.h"
#include "liborvidqt/DataFolders.h"
#include "libutils/TextConversion.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace Vostra::LibOrvidQt {

namespace {

const QString networkFolderName = QStringLiteral("NeuralNetworks");

} // namespace

LibOrvid::Analysis::Config loadConfigOrDefault(const std::string& path)
{
    std::error_code ignored;
    // With an error code passed in, a failing file query returns false instead of throwing, so the
    // defaults are used.
    if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(path), ignored)) {
        return LibOrvid::Analysis::readConfigFile(LibUtils::utf8ToWide(path));
    }
    return LibOrvid::Analysis::Config();
}

std::wstring defaultNeuralNetworksFolder(const boost::optional<std::string>& networkName)
{
    if (networkName) {
        // Checked before the name is joined to a folder path below.
        LibOrvid::Analysis::Cnn::requireBareModelFileName(*networkName);
    }
    QDir shared = sharedDataFolder();
    enterOrCreateFolder(shared, networkFolderName);
    if (networkName && !QFileInfo::exists(shared.filePath(QString::fromStdString(*networkName)))) {
        QDir user(userDataFolder());
        enterOrCreateFolder(user, networkFolderName);
        return user.absolutePath().toStdWString();
    }
    return shared.absolutePath().toStdWString();
}

} // namespace Vostra::LibOrvidQt
