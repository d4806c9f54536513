#include "ReaderArchives.h"

#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/io/PlotSetsJson.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace Vostra::Fuzz {

using namespace TestSupport::Zvx;

namespace {

LibOrvid::Droplet droplet(int x, int y, const std::vector<std::size_t>& channels, std::uint64_t level)
{
    LibOrvid::Droplet d;
    d.position = LibUtils::Point<std::int32_t, 2>(x, y);
    for (const auto channel : channels) {
        d.fluorescence[channel] = level + channel;
    }
    return d;
}

ChamberEntries chamber(const std::string& chip, const std::string& label, const std::vector<std::size_t>& channels)
{
    ChamberEntries entries;
    entries.chip = chip;
    entries.label = label;
    entries.sampleId = "S" + label;
    entries.channels = channels;
    entries.imageSide = 2;
    entries.droplets = {droplet(1, 2, channels, 100), droplet(3, 4, channels, 5000), droplet(-5, 6, channels, 120)};
    return entries;
}

ZvxArchiveBuilder currentLayout()
{
    const std::vector<std::size_t> channels{0, 2};
    ZvxArchiveBuilder builder;
    builder.addCurrentForms(channels).addChip("CHIP", 1).addChamber(chamber("CHIP", "A1", channels));
    auto commented = chamber("CHIP", "A10", channels);
    commented.comment = "second";
    builder.addChamber(commented)
        .add(QStringLiteral("ExperimentDetails.xml"), experimentDetailsXml(completeDetailsElements(), {{"A1", "A10"}}));
    return builder;
}

ZvxArchiveBuilder legacyLayout()
{
    ZvxArchiveBuilder builder;
    builder
        .add(QStringLiteral("ExperimentForm.xml"),
             experimentFormXml(FormVersion::One, {{1, "FAM", "T1", "#FF0000FF"}, {2, "HEX", "T2", "#FF00FF00"},
                                                  {3, "ROX", "T3", "#FFFF0000"}}))
        .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::One, {{7, 10}, {6, 20}, {5, 30}}))
        .add(QStringLiteral("config.yaml"), std::string("m_reference_channel: 2\n"))
        .addChip("C", 1);
    const std::string sample = "S1";
    builder.add(QStringLiteral("C\\A1_S1\\ChamberForm.xml"), chamberFormXml(FormVersion::One, {{1}, {2}, {3}}, &sample, nullptr))
        .add(QStringLiteral("C\\A1_S1\\AnalysisResults.xml"), displayResultsXml())
        .add(QStringLiteral("C\\A1_S1\\AnalysisResults.json"),
             std::string(R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":5,"1":6,"2":7}},)"
                         R"({"x":3.9,"y":-4,"fluo":{"0":415.9,"1":8,"2":1}}]}})"));
    for (int n = 1; n <= 3; ++n) {
        builder.add(QStringLiteral("C\\A1_S1\\C_A1_S1_%1.png").arg(n), greyPng(2, 2, 20 * n));
    }
    return builder;
}

ZvxArchiveBuilder withAnalysisFiles()
{
    const std::vector<std::size_t> channels{0, 2, 4};
    ZvxArchiveBuilder builder;
    builder.addCurrentForms(channels).addChip("X", 2).addChip("Y", 1);
    builder.addChamber(chamber("X", "B2", channels)).addChamber(chamber("Y", "H12", channels));

    LibOrvid::ScanningParameters scanning;
    scanning.exposureTimes = {{0, 100}, {2, 100}, {4, 100}};
    builder.add(QStringLiteral("spill.zvm"),
                LibOrvid::compensationToJson(LibOrvid::Compensation({1, 0.1, 0, 0, 1, 0.2, 0, 0, 1, 5, 0, 0}), scanning));
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 2, 4}, 1, false);
    thresholds.setChannelThreshold(2, 300);
    const LibOrvidQt::Population::Population positive({1}, QStringLiteral("FAM+"), QColor("#c12a22"));
    builder.add(QStringLiteral("analysis.zva"),
                LibOrvidQt::IO::writeZoningAndPopulationsJson(
                    {thresholds, LibOrvidQt::Population::PopulationHolder({positive})}, LibOrvid::Index(0)));
    builder.add(QStringLiteral("plots.zvp"), LibOrvidQt::IO::writePlotSetsJson(LibOrvidQt::Data::makeDefaultPlotSets({0, 2, 4})));
    builder.add(QStringLiteral("RegulatoryData.json"), std::string(R"({"signatures":[],"auditTrail":[]})"));
    return builder;
}

} // namespace

std::vector<std::pair<std::string, ZvxArchiveBuilder>> readerArchives()
{
    return {{"current", currentLayout()}, {"legacy", legacyLayout()}, {"analysis-files", withAnalysisFiles()}};
}

namespace {

QString writtenArchive(const QTemporaryDir& folder, const ZvxArchiveBuilder& archive)
{
    const QString path = folder.filePath(QStringLiteral("seed.zvx"));
    if (!archive.write(path)) {
        throw std::runtime_error("cannot write a seed archive");
    }
    return path;
}

} // namespace

std::string zippedBytes(const ZvxArchiveBuilder& archive)
{
    const QTemporaryDir folder;
    QFile file(writtenArchive(folder, archive));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read a seed archive");
    }
    return file.readAll().toStdString();
}

std::vector<std::pair<std::string, std::string>> entriesOf(const ZvxArchiveBuilder& archive)
{
    const QTemporaryDir folder;
    LibOrvidQt::IO::ZvxArchive zip(writtenArchive(folder, archive));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& name : zip.entryNames()) {
        entries.emplace_back(name.toStdString(), zip.readBytes(name).toStdString());
    }
    return entries;
}

} // namespace Vostra::Fuzz
