/*
 * Reads and writes an experiment's body as one run of elements, so the reader must take them in
 * exactly the order in which the writer puts them. Reading builds the experiment from its channels
 * and scanning parameters first, then adds chambers, zonings and populations, each checked against
 * what the experiment already holds. The format version decides which elements are present and
 * which old forms are converted, while writing knows only the current format.
 */
#include "io/zvr/ExperimentBody.h"

#include "io/zvr/BlockRecords.h"
#include "io/zvr/ChamberRecord.h"
#include "io/zvr/ChamberRecordWriter.h"
#include "io/zvr/ChannelRecords.h"
#include "io/zvr/PngStream.h"
#include "io/zvr/StreamInput.h"
#include "liborvidqt/data/HoldableContent.h"
#include "libutils/RuntimeError.h"
#include "pipeline/ParallelLoop.h"

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

// Four texts, four counts, the position, the source and the shortest details and flags.
constexpr std::uint64_t chamberRecordMinimumBytes = 100;

// A lower bound for one record, used when the population count is read. From version 17 on a
// record holds at least one more byte and one more count.
std::uint64_t populationRecordMinimumBytes(std::uint64_t version)
{
    return textBytes + 11 + countBytes + (version >= 17 ? 1 + countBytes : 0);
}

// Records are read one after another, since the stream has a single position; only then does the
// work that can run in parallel begin. Chambers join the experiment last, in file order, so an
// error in an earlier step leaves it without any of them.
void readChambers(QDataStream& stream, std::uint64_t version, Data::Experiment& experiment)
{
    const std::uint64_t count = readInt64Count(stream, chamberRecordMinimumBytes, "chamber");
    std::vector<ChamberRecord> records;
    records.reserve(count);
    std::vector<std::vector<Data::ChamberImage>> images;
    images.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        records.push_back(readChamberRecord(stream, version));
        if (!experiment.hasSameChannels(records.back().samples)) {
            throw LibUtils::RuntimeError(L"Chamber " + std::to_wstring(i + 1) +
                                         L" has other channels than the experiment");
        }
        // The images are gathered for one check over all chambers, while the record keeps its own
        // for makeChamber.
        images.push_back(records.back().images);
    }
    // Each call changes only its own record, and the vector no longer grows, so the calls need no
    // lock.
    DropletPipeline::forEachPositionInParallel(records.size(), [&](std::size_t i) { parseDroplets(records[i]); });
    checkStoredPngFiles(images);
    for (std::uint64_t i = 0; i < count; ++i) {
        experiment.addChamber(makeChamber(std::move(records[i])));
    }
}

// Compares with the chambers already added, so it is meaningful only after readChambers.
void requireChamberCount(std::size_t zoningChambers, const Data::Experiment& experiment, const wchar_t* which)
{
    if (zoningChambers != experiment.chamberCount()) {
        throw LibUtils::RuntimeError(std::wstring(L"The ") + which + L" covers " + std::to_wstring(zoningChambers) +
                                     L" chambers instead of " + std::to_wstring(experiment.chamberCount()));
    }
}

Zoning::PosNegThreshold readThresholdZoning(QDataStream& stream, std::uint64_t version,
                                            const Data::Experiment& experiment)
{
    if (version < 16) {
        // These formats kept no thresholds: zero thresholds over the experiment's channels.
        return Zoning::PosNegThreshold(experiment.channelIds(), experiment.chamberCount(), true);
    }
    Zoning::Zoning zoning = readZoningRecord(stream);
    upgradeLegacyZoning(zoning, version);
    // The pointer form of boost::get yields null for another alternative instead of throwing, so
    // polygons end in the error below.
    auto* thresholds = boost::get<Zoning::PosNegThreshold>(&zoning);
    if (thresholds == nullptr) {
        throw LibUtils::RuntimeError(L"The threshold zoning holds polygons");
    }
    return std::move(*thresholds);
}

// Old zonings are upgraded before they are checked, because the experiment's channels already
// carry their new ids by now.
void readZonings(QDataStream& stream, std::uint64_t version, Data::Experiment& experiment)
{
    Zoning::PosNegThreshold thresholds = readThresholdZoning(stream, version, experiment);
    requireChamberCount(thresholds.chamberCount(), experiment, L"threshold zoning");
    // The thresholds are compared as they stand; only the current zoning below is first brought
    // into the experiment's channel order.
    if (thresholds.channels() != experiment.channelIds()) {
        throw LibUtils::RuntimeError(L"The threshold zoning has other channels than the experiment");
    }
    experiment.setThresholds(std::move(thresholds));

    // This record is read for every version. Below 16 it is the first zoning in the stream, since
    // readThresholdZoning then takes nothing from it.
    Zoning::Zoning current = readZoningRecord(stream);
    upgradeLegacyZoning(current, version);
    requireChamberCount(Zoning::chamberCount(current), experiment, L"zoning");
    // Polygons drawn over the experiment's channels listed in another order are the same zones.
    Zoning::takeChannelOrder(current, experiment.channelIds());
    Data::checkZoningChannels(experiment.channelIds(), current, L"zoning");
    experiment.zoning() = std::move(current);
    experiment.resetTemporaryZoning();
}

void readPopulations(QDataStream& stream, std::uint64_t version, Data::Experiment& experiment)
{
    const std::uint64_t count = readInt64Count(stream, populationRecordMinimumBytes(version), "population");
    // Populations are checked against the zones of the current zoning, so readZonings must have
    // set it before.
    const std::size_t zones = Zoning::zoneCount(experiment.zoning());
    for (std::uint64_t i = 0; i < count; ++i) {
        Population::Population population;
        readPopulationRecord(stream, version, population);
        Data::checkPopulationZones(population, i + 1, zones);
        // addPopulation returns the index of the new entry, which the checked record then fills.
        experiment.population(experiment.addPopulation()) = std::move(population);
    }
}

} // namespace

BodyRead readBody(QDataStream& stream, std::uint64_t version)
{
    std::wstring name = readText(stream, "experiment name");
    Data::ChannelMap channels = readChannelMap(stream, version);
    LibOrvid::ScanningParameters scanning = readScanningParameters(stream);
    bool renumbered = false;
    if (version < 20) {
        // The flag is taken before the renumbering, after which the ids are {0, 2, 4} and the test
        // would fail.
        renumbered = isLegacyChannelSet(channelKeys(channels));
        channels = renumberLegacyChannels(std::move(channels));
        // Exposure times are tested by their own ids: a map with only {0, 1} stays as it is even
        // when the channels were moved. The checks below therefore see the final ids of both.
        scanning.exposureTimes = renumberLegacyChannels(std::move(scanning.exposureTimes));
    }
    Data::checkChannelIds(channels);
    Data::checkExposureTimes(channelKeys(channels), scanning);
    std::wstring comment = readText(stream, "experiment comment");
    auto records = readRegulatoryData(stream, version);

    BodyRead body{Data::Experiment(std::move(name), std::move(channels), std::move(scanning), std::move(comment),
                                   LibOrvid::Analysis::Config(), std::wstring(), std::move(records)),
                  renumbered};
    // The locals moved into the constructor must not be used from here on; later steps ask the
    // experiment for its channels.
    Data::Experiment& experiment = body.experiment;
    readChambers(stream, version, experiment);
    readZonings(stream, version, experiment);
    readPopulations(stream, version, experiment);
    // Files below version 19 hold no poolings, and those below 23 no record uid. Reading either
    // there would consume bytes that belong to something else.
    if (version >= 19) {
        readPoolings(stream, experiment);
    }
    experiment.setPlotSets(readPlotSetsRecord(stream, version, experiment));
    if (version >= 23) {
        experiment.setRecordUid(readQString(stream, "record uid"));
    }
    return body;
}

// An element added or moved here needs the same change in readBody, with a version test where
// older files lack it.
void writeBody(QDataStream& stream, const Data::Experiment& experiment)
{
    stream << QString::fromStdWString(experiment.name());
    writeChannelMap(stream, experiment.channels());
    writeScanningParameters(stream, experiment.scanningParameters());
    stream << QString::fromStdWString(experiment.comment());
    writeRegulatoryData(stream, experiment.regulatoryData());
    // The count is written here as 64 bits, the form readChambers expects, because
    // writeChamberRecords writes the records alone.
    stream << static_cast<qint64>(experiment.chamberCount());
    writeChamberRecords(stream, experiment.chambers());
    // Wrapping the thresholds gives them the same record form as the current zoning, which
    // readThresholdZoning unwraps again. They must come first of the two.
    writeZoningRecord(stream, Zoning::Zoning(experiment.thresholds()));
    writeZoningRecord(stream, experiment.zoning());
    writePopulations(stream, experiment);
    writePoolings(stream, experiment);
    writePlotSets(stream, experiment.plotSets());
    stream << experiment.recordUid();
}

} // namespace Vostra::LibOrvidQt::IO
