#include "liborvidqt/io/ZvrFileReadWrite.h"

#include "io/zvr/BlockRecords.h"
#include "io/zvr/ExperimentBody.h"
#include "io/zvr/FileBytes.h"
#include "io/zvr/MemoryDevice.h"
#include "io/zvr/StreamInput.h"
#include "io/zvr/StreamVersion.h"
#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/io/ExperimentSaver.h"
#include "liborvidqt/io/FileChecksum.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QDataStream>
#include <QTime>
#include <QtConcurrent/QtConcurrentRun>

#include <sstream>

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

std::wstring elapsedText(const QTime& start)
{
    return std::to_wstring(start.msecsTo(QTime::currentTime())) + L"ms";
}

LibOrvid::Analysis::Config parseConfig(const QString& yaml)
{
    std::istringstream text(yaml.toUtf8().toStdString());
    return LibOrvid::Analysis::configFromYaml(text);
}

// Formats below 20 named the configuration's channels after the experiment's.
void upgradeFromOldFormat(Data::Experiment& experiment, bool channelsRenumbered)
{
    LibOrvid::Analysis::Config config = experiment.config();
    config.channels.clear();
    for (const auto& channel : experiment.channels()) {
        const QString name = QStringLiteral("Chan") + QString::number(channel.first) + QStringLiteral("-") +
                             QString::fromStdWString(channel.second.fluorophoreId);
        config.channels.emplace(channel.first, LibOrvid::Analysis::ChannelConfig(name.toUtf8().toStdString()));
    }
    if (channelsRenumbered) {
        config.m_reference_channel *= 2;
    }
    experiment.setConfig(config);
}

Data::ExperimentContent parseBytes(const SharedBytes& bytes, const QString& path, const QTime& start)
{
    try {
        MemoryDevice device(bytes);
        QDataStream stream(&device);
        Data::ExperimentContent content = ZvrFileReadWrite::readStream(stream);
        content.experiment.setPath(path.toStdWString());
        content.experiment.setModified(false);
        LibUtils::log(L"Loading experiment done in " + elapsedText(start), 0);
        return content;
    } catch (const LibUtils::RuntimeError& error) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString() + L": " + error.wideMessage());
    }
}

// Parses a stream whose device is a MemoryDevice.
Data::ExperimentContent readFromMemory(QDataStream& stream);

} // namespace

Data::ExperimentContent ZvrFileReadWrite::read(const QString& path)
{
    LibUtils::log(L"Loading experiment " + path.toStdWString(), 2);
    const QTime start = QTime::currentTime();
    return parseBytes(readFileBytes(path), path, start);
}

ChecksummedContent ZvrFileReadWrite::readWithChecksum(const QString& path)
{
    LibUtils::log(L"Loading experiment " + path.toStdWString(), 2);
    const QTime start = QTime::currentTime();
    const SharedBytes bytes = readFileBytes(path);
    // The bytes do not change: they are hashed while they are parsed.
    QFuture<std::wstring> checksum =
        QtConcurrent::run([&bytes] { return bufferChecksum(bytes.data(), bytes.size()); });
    try {
        Data::ExperimentContent content = parseBytes(bytes, path, start);
        return {std::move(content), checksum.result()};
    } catch (...) {
        checksum.waitForFinished();
        throw;
    }
}

Data::ExperimentContent ZvrFileReadWrite::readStream(QDataStream& stream)
{
    QIODevice* device = stream.device();
    VEXOR_EXPECTS(device != nullptr);
    if (dynamic_cast<MemoryDevice*>(device) != nullptr) {
        return readFromMemory(stream);
    }
    MemoryDevice memory(SharedBytes(device->readAll()));
    QDataStream memoryStream(&memory);
    return readFromMemory(memoryStream);
}

namespace {

Data::ExperimentContent readFromMemory(QDataStream& stream)
{
    setFileStreamVersion(stream);
    const std::uint64_t version = readUInt64(stream, "format version");
    LibUtils::log(L"zvr version : " + std::to_wstring(version), 2);
    if (version < ZvrFileReadWrite::oldestVersion) {
        throw LibUtils::RuntimeError(L"format is too old : " + std::to_wstring(version));
    }
    if (version > ZvrFileReadWrite::currentVersion) {
        throw LibUtils::RuntimeError(L"Software version too old to read this file.");
    }
    const QString configText = readQString(stream, "configuration");
    std::wstring configName = L"config.yaml";
    if (version >= 18) {
        configName = readText(stream, "configuration name");
    }

    BodyRead body = readBody(stream, version);
    Data::Experiment& experiment = body.experiment;
    LibOrvid::Analysis::Config config = parseConfig(configText);
    config.name = configName;
    experiment.setConfig(config);
    if (version < 20) {
        upgradeFromOldFormat(experiment, body.channelsRenumbered);
    }

    LibOrvid::CompensationWithName compensation;
    if (version >= 17) {
        compensation.name = readText(stream, "compensation name");
    }
    const QString compensationText = readQString(stream, "compensation");
    compensation.compensation =
        LibOrvid::compensationFromJson(compensationText.toUtf8().toStdString(), experiment.scanningParameters());

    ExclusionPolygons polygons = readExclusionPolygons(stream);
    if (!polygons.empty() && polygons.size() != experiment.chamberCount()) {
        throw LibUtils::RuntimeError(L"The file holds " + std::to_wstring(polygons.size()) +
                                     L" lists of exclusion polygons for " +
                                     std::to_wstring(experiment.chamberCount()) + L" chambers");
    }
    // The file opens whatever its configuration: only a re-analysis needs a usable one.
    if (const auto cause = LibOrvid::Analysis::whyUnusableForAnalysis(experiment.config())) {
        LibUtils::log(L"The experiment's analysis configuration cannot be used for a re-analysis: " + *cause,
                      LibUtils::Warning);
    }
    experiment.setModified(false);
    return Data::ExperimentContent(std::move(experiment), std::move(compensation), std::move(polygons));
}

} // namespace

void ZvrFileReadWrite::writeStream(QDataStream& stream, const Data::Experiment& experiment,
                                   const LibOrvid::CompensationWithName& compensation,
                                   const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons)
{
    setFileStreamVersion(stream);
    stream << static_cast<qint64>(currentVersion)
           << QString::fromStdString(LibOrvid::Analysis::configToYaml(experiment.config()))
           << QString::fromStdWString(experiment.config().name);
    writeBody(stream, experiment);
    stream << QString::fromStdWString(compensation.name)
           << QString::fromStdString(LibOrvid::compensationToJson(compensation.compensation));
    writeExclusionPolygons(stream, exclusionPolygons);
    if (stream.status() != QDataStream::Ok) {
        const QIODevice* device = stream.device();
        throw LibUtils::RuntimeError(L"Unable to write the experiment: " +
                                     (device ? device->errorString().toStdWString() : std::wstring()));
    }
}

void ZvrFileReadWrite::write(Data::Experiment& experiment, const LibOrvid::CompensationWithName& compensation,
                             const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons, const QString& path)
{
    VEXOR_EXPECTS(!path.isEmpty());
    VEXOR_EXPECTS(exclusionPolygons.size() == experiment.chamberCount());
    LibUtils::log(L"Saving experiment in " + path.toStdWString(), 2);
    const QTime start = QTime::currentTime();

    Data::Experiment* target = &experiment;
    ExperimentSaver saver([target] { return target->recordUid().toStdWString(); },
                          [target](const std::wstring& uid) { target->setRecordUid(QString::fromStdWString(uid)); });
    ExperimentSaver::WriteCallback writeToDevice =
        [target, compensation, exclusionPolygons](QIODevice* device) -> tl::expected<void, std::wstring> {
        try {
            QDataStream stream(device);
            writeStream(stream, *target, compensation, exclusionPolygons);
            return {};
        } catch (const LibUtils::RuntimeError& error) {
            return tl::make_unexpected(error.wideMessage());
        }
    };
    const auto result = saver.saveFile(path, std::move(writeToDevice)).get();
    if (!result) {
        throw LibUtils::RuntimeError(result.error());
    }
    LibUtils::log(L"Saving experiment done in " + elapsedText(start), 0);
}

} // namespace Vostra::LibOrvidQt::IO
