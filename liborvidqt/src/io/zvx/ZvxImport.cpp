#include "liborvidqt/io/zvx/ZvxImport.h"

#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/data/HoldableContent.h"
#include "liborvidqt/io/PlotSetsJson.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/io/zvx/ChamberArchiveImages.h"
#include "liborvidqt/io/zvx/ChamberResults.h"
#include "EntryFaults.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "libutils/Log.h"
#include "libutils/RegularFile.h"
#include "libutils/RuntimeError.h"

#include <QFileInfo>

#include <algorithm>
#include <regex>
#include <set>

namespace Vostra::LibOrvidQt::IO {

namespace {

QString experimentNameOf(const QString& path)
{
    const int separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString fileName = path.mid(separator + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString firstEntryEndingWith(const ZvxArchive& archive, const QString& suffix)
{
    for (const auto& name : archive.entryNames()) {
        if (name.endsWith(suffix)) {
            return name;
        }
    }
    return {};
}

Data::ChannelMap channelMapOf(const ExperimentFormContent& form)
{
    Data::ChannelMap channels;
    for (const auto& [channel, fluorophore] : form.fluorophores) {
        channels[channel] = {fluorophore.name, fluorophore.targetId, fluorophore.colorId, fluorophore.colorName};
    }
    return channels;
}

// The compensation has one row per scanned channel and is applied to droplets of the experiment's
// channels: a scanning form of other channels than the experiment form makes no experiment.
void requireScannedChannelsOfExperiment(const ExperimentFormContent& form, const LibOrvid::ScanningParameters& scanning)
{
    const bool same = std::equal(form.fluorophores.begin(), form.fluorophores.end(), scanning.exposureTimes.begin(),
                                 scanning.exposureTimes.end(),
                                 [](const auto& fluorophore, const auto& exposure) { return fluorophore.first == exposure.first; });
    if (!same) {
        throw LibUtils::RuntimeError(L"Scanning form channels incompatible with experiment");
    }
}

} // namespace

LibOrvid::Analysis::Config importedConfig(const boost::optional<LibOrvid::Analysis::Config>& attached,
                                          const ExperimentFormContent& form, const ExperimentFormSummary& summary)
{
    auto config = attached.value_or(LibOrvid::Analysis::Config());
    applyExperimentFormToConfig(config, form, summary);
    if (!attached) {
        return config;
    }
    const auto cause = LibOrvid::Analysis::whyUnusableForAnalysis(config);
    if (!cause) {
        return config;
    }
    LibUtils::log(L"Unable to use the archive's configuration: " + *cause, LibUtils::Warning);
    LibOrvid::Analysis::Config chipDefault;
    chipDefault.m_chip_type = form.chipType;
    applyExperimentFormToConfig(chipDefault, form, summary);
    return chipDefault;
}

void applyExperimentFormToConfig(LibOrvid::Analysis::Config& config, const ExperimentFormContent& form,
                                 const ExperimentFormSummary& summary)
{
    config.channels.clear();
    for (const auto& [channel, fluorophore] : form.fluorophores) {
        config.channels.emplace(channel, LibOrvid::Analysis::ChannelConfig(
                                             "Chan" + std::to_string(channel) + "-" +
                                             QString::fromStdWString(fluorophore.name).toStdString()));
    }
    if (summary.isVersionOne && summary.fluorophoreCount == 3) {
        config.m_reference_channel *= 2;
    }
}

QString findZvmEntry(const ZvxArchive& archive)
{
    return firstEntryEndingWith(archive, QStringLiteral(".zvm"));
}

QString findZvaEntry(const ZvxArchive& archive)
{
    return firstEntryEndingWith(archive, QStringLiteral(".zva"));
}

QString findZvpEntry(const ZvxArchive& archive)
{
    return firstEntryEndingWith(archive, QStringLiteral(".zvp"));
}

LibOrvid::CompensationWithName readArchiveCompensation(ZvxArchive& archive,
                                                       const LibOrvid::ScanningParameters& scanning)
{
    const QString entry = findZvmEntry(archive);
    if (entry.isEmpty()) {
        return {std::wstring(), LibOrvid::Compensation(scanning.exposureTimes.size())};
    }
    const int separator = std::max(entry.lastIndexOf(QLatin1Char('/')), entry.lastIndexOf(QLatin1Char('\\')));
    const auto text = archive.readText(entry).toStdString();
    return {entry.mid(separator + 1).toStdWString(), readEntry(entry, EntryFaults::All, [&] {
                return LibOrvid::compensationFromJson(text, scanning);
            })};
}

void readArchiveAnalysis(ZvxArchive& archive, Data::Experiment& experiment, const LibOrvid::Compensation& compensation)
{
    const QString entry = findZvaEntry(archive);
    if (entry.isEmpty()) {
        experiment.initDefaultAnalysis(compensation, experiment.channelIds(), experiment.channels());
        return;
    }
    auto analysis = readZoningAndPopulationsJson(archive.readText(entry).toStdString());
    if (!analysis) {
        throw LibUtils::RuntimeError(L"Unable to load zva file");
    }
    experiment.setThresholds(Zoning::PosNegThreshold(experiment.channelIds(), experiment.chamberCount(), true));
    experiment.loadAnalysis(std::move(*analysis));
}

Data::PlotSets readArchivePlotSets(ZvxArchive& archive, const std::vector<std::size_t>& channelIds)
{
    const QString entry = findZvpEntry(archive);
    if (!entry.isEmpty()) {
        const auto text = archive.readText(entry).toStdString();
        if (!text.empty()) {
            if (auto read = readPlotSetsJson(text)) {
                return std::move(*read);
            }
        }
    }
    return Data::makeDefaultPlotSets(channelIds);
}

std::vector<std::vector<std::wstring>> keepPoolingsOfKnownChambers(const Data::Experiment& experiment,
                                                                    const std::vector<std::vector<std::wstring>>& poolings)
{
    std::set<std::wstring> labels;
    for (const auto& chamber : experiment.chambers()) {
        labels.insert(chamber->chamberId());
    }
    std::vector<std::vector<std::wstring>> kept;
    for (const auto& pooling : poolings) {
        std::vector<std::wstring> known;
        std::set<std::wstring> distinct;
        for (const auto& label : pooling) {
            if (labels.count(label) != 0) {
                known.push_back(label);
                distinct.insert(label);
            }
        }
        if (distinct.size() >= 2) {
            kept.push_back(std::move(known));
        }
    }
    return kept;
}

Data::ExperimentContent importZvxArchive(const QString& path)
{
    LibUtils::refuseNonRegularFile(path.toStdWString());
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        throw LibUtils::RuntimeError((QStringLiteral("Unable to open file ") + path).toStdWString());
    }
    ZvxArchive archive(path);
    const auto experimentFormText = archive.readText(QStringLiteral("ExperimentForm.xml")).toStdWString();
    const auto scanningFormText = archive.readText(QStringLiteral("ScanningForm.xml")).toStdWString();
    const QString experimentFormName = QStringLiteral("ExperimentForm.xml");
    const auto form =
        readEntry(experimentFormName, EntryFaults::All, [&] { return readExperimentFormXml(experimentFormText); });
    const auto attachedConfig = readArchiveConfig(archive);

    ExperimentDetailsContent details;
    if (archive.hasEntry(QStringLiteral("ExperimentDetails.xml"))) {
        details = readExperimentDetailsXml(archive.readText(QStringLiteral("ExperimentDetails.xml")).toStdWString());
    }
    details.details.chipType = form.chipType;
    const auto summary = readEntry(experimentFormName, EntryFaults::All, [&] { return readExperimentForm(archive); });
    const auto config = importedConfig(attachedConfig, form, summary);
    auto records = readArchiveRegulatoryData(archive);
    auto scanning = readEntry(QStringLiteral("ScanningForm.xml"), EntryFaults::All,
                              [&] { return readScanningFormXml(scanningFormText); });
    requireScannedChannelsOfExperiment(form, scanning);

    Data::Experiment experiment(experimentNameOf(path).toStdWString(), channelMapOf(form), scanning, form.comments,
                                config, path.toStdWString(), std::move(records));
    readAnalysisResults(archive, experiment, path, details.details, summary);
    experiment.createPoolingsByLabel(keepPoolingsOfKnownChambers(experiment, details.poolings));
    experiment.assignPoolingPositions();
    auto compensation = readArchiveCompensation(archive, experiment.scanningParameters());
    readArchiveAnalysis(archive, experiment, compensation.compensation);
    experiment.setPlotSets(readArchivePlotSets(archive, experiment.channelIds()));
    experiment.setRecordUid(QString::fromStdWString(details.regulatoryUid));
    Data::checkHoldable(experiment);
    return Data::ExperimentContent(std::move(experiment), std::move(compensation), {});
}

std::vector<std::wstring> splitChamberName(const std::wstring& fullId)
{
    static const std::wregex label(L"-[ABCDEFGH][[:digit:]]+", std::regex::extended);
    static const std::wregex labelWithComment(L"-[ABCDEFGH][[:digit:]]+_", std::regex::extended);
    std::wsmatch match;
    if (std::regex_search(fullId, match, label) && match.suffix().length() == 0) {
        return {match.prefix().str(), match.str().substr(1), std::wstring()};
    }
    if (std::regex_search(fullId, match, labelWithComment)) {
        const auto text = match.str();
        return {match.prefix().str(), text.substr(1, text.size() - 2), match.suffix().str()};
    }
    return {};
}

bool findChamberInArchive(const QString& path, const std::wstring& fullId)
{
    const auto parts = splitChamberName(fullId);
    if (parts.size() != 3) {
        return false;
    }
    std::unique_ptr<ZvxArchive> archive;
    try {
        archive = std::make_unique<ZvxArchive>(path);
    } catch (const LibUtils::RuntimeError&) {
        return false;
    }
    // Only a raw image directly in a chamber folder counts, never one of its "Raw_Images".
    const QString chip = QString::fromStdWString(parts[0]);
    const QString label = QString::fromStdWString(parts[1]);
    for (const auto& name : archive->entryNames()) {
        const auto components = name.split(QLatin1Char('\\'));
        if (components.size() != 3 || components[0] != chip || !components[2].endsWith(QStringLiteral("_1.tif"))) {
            continue;
        }
        if (isChamberFolder(*archive, chip, components[1], label, parts[2])) {
            return true;
        }
    }
    return false;
}

} // namespace Vostra::LibOrvidQt::IO
