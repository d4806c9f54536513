#include "liborvidqt/io/ZvrFileReadWrite.h"

#include "io/zvr/BlockRecords.h"
#include "io/zvr/ExperimentBody.h"
#include "io/zvr/PngStream.h"
#include "io/zvr/StreamInput.h"
#include "liborvid/analysis/ConfigReader.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/io/ExperimentSaver.h"
#include "liborvidqt/io/FileChecksum.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTime>

#include <sstream>

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

// Every experiment file is a data stream of Qt 5.4's form (version 16); the byte order stays
// big-endian and doubles stay 8 bytes.
void setStreamVersion(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_5_4);
}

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

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString() + L": " +
                                     file.errorString().toStdWString());
    }
    return bytes;
}

Data::ExperimentContent parseFile(const QByteArray& bytes, const QString& path, const QTime& start)
{
    try {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        Data::ExperimentContent content = ZvrFileReadWrite::readStream(stream);
        content.experiment.setPath(path.toStdWString());
        content.experiment.setModified(false);
        LibUtils::log(L"Loading experiment done in " + elapsedText(start), 0);
        return content;
    } catch (const LibUtils::RuntimeError& error) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path.toStdWString() + L": " + error.wideMessage());
    }
}

} // namespace

Data::ExperimentContent ZvrFileReadWrite::read(const QString& path)
{
    LibUtils::log(L"Loading experiment " + path.toStdWString(), 2);
    const QTime start = QTime::currentTime();
    return parseFile(readWholeFile(path), path, start);
}

ChecksummedContent ZvrFileReadWrite::readWithChecksum(const QString& path)
{
    LibUtils::log(L"Loading experiment " + path.toStdWString(), 2);
    const QTime start = QTime::currentTime();
    const QByteArray bytes = readWholeFile(path);
    return {parseFile(bytes, path, start), bufferChecksum(bytes)};
}

Data::ExperimentContent ZvrFileReadWrite::readStream(QDataStream& stream)
{
    setStreamVersion(stream);
    const std::uint64_t version = readUInt64(stream, "format version");
    LibUtils::log(L"zvr version : " + std::to_wstring(version), 2);
    if (version < oldestVersion) {
        throw LibUtils::RuntimeError(L"format is too old : " + std::to_wstring(version));
    }
    if (version > currentVersion) {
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
    experiment.setModified(false);
    return Data::ExperimentContent(std::move(experiment), std::move(compensation), std::move(polygons));
}

void ZvrFileReadWrite::writeStream(QDataStream& stream, const Data::Experiment& experiment,
                                   const LibOrvid::CompensationWithName& compensation,
                                   const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons)
{
    setStreamVersion(stream);
    const auto encodedImages = encodeChamberImages(experiment.chambers());
    stream << static_cast<qint64>(currentVersion)
           << QString::fromStdString(LibOrvid::Analysis::configToYaml(experiment.config()))
           << QString::fromStdWString(experiment.config().name);
    writeBody(stream, experiment, encodedImages);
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
