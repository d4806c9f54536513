// The droplet-level files of the data export: every droplet of every chamber, raw and
// compensated, and per population the files of its positives and of its negatives.

#include "io/export/DropletFile.h"
#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"
#include "libutils/RuntimeError.h"
#include "pipeline/ParallelLoop.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

enum class DropletKind { Raw, Compensated };

const QString dropletFolderName = QStringLiteral("droplet-level-data");

QString kindName(DropletKind kind)
{
    return kind == DropletKind::Raw ? QStringLiteral("RawData") : QStringLiteral("CompensatedData");
}

QString fileComponent(const std::wstring& text)
{
    return QString::fromStdWString(Data::fileNameComponent(text));
}

// Each population's part of the file names, in list order: its name made safe, followed by
// "_" + its population number (from 1) while another population already took that part. File
// systems that ignore letter case would still merge "A" and "a", so case is ignored here.
std::vector<QString> populationFileParts(const Data::Experiment& experiment)
{
    std::vector<QString> parts;
    QSet<QString> taken;
    for (std::size_t number = 0; number < experiment.populationCount(); ++number) {
        QString part = fileComponent(experiment.population(Population::Index(number)).name.toStdWString());
        while (taken.contains(part.toCaseFolded())) {
            part += QLatin1Char('_') + QString::number(number + 1);
        }
        taken.insert(part.toCaseFolded());
        parts.push_back(part);
    }
    return parts;
}

bool holdsAnyOf(const LibOrvid::ZoneList& zones, const std::vector<std::size_t>& list)
{
    return std::any_of(zones.begin(), zones.end(), [&list](std::uint64_t zone) {
        return std::find(list.begin(), list.end(), zone) != list.end();
    });
}

enum class DropletRoute { Positive, Negative, Neither };

// In the population's zones: a positive; else, without specific negatives, a negative; with
// them, a negative only in one of its negative zones.
DropletRoute routeDropletRow(const LibOrvid::ZoneList& zones, const Population::Population& population)
{
    if (holdsAnyOf(zones, population.zones)) {
        return DropletRoute::Positive;
    }
    if (!population.m_has_specific_negative_zones || holdsAnyOf(zones, population.negative_zones)) {
        return DropletRoute::Negative;
    }
    return DropletRoute::Neither;
}

// What the files of one export share: the names, channels and populations, read once.
struct DropletExport {
    const Data::ExperimentDataSet& dataSet;
    DropletPipeline::BufferList buffers;
    QString experimentPart;
    std::vector<std::size_t> channels;
    std::vector<const Population::Population*> populations;
    std::vector<QString> populationParts;
    std::string header;
};

// The open files of one chamber and kind: the chamber's file, then each population's POS and
// NEG files.
class ChamberDropletFiles {
public:
    ChamberDropletFiles(const DropletExport& job, const QDir& folder, const Data::Chamber& chamber, DropletKind kind)
        : m_job(job)
    {
        const QString prefix = job.experimentPart + QLatin1Char('_') + fileComponent(chamber.chipId()) +
                               QLatin1Char('_') + fileComponent(chamber.chamberId()) + QLatin1Char('_');
        const QString suffix = kindName(kind) + QStringLiteral(".csv");
        m_chamber = std::make_unique<DropletFile>(folder.absoluteFilePath(prefix + suffix));
        m_chamber->append(job.header);
        for (const QString& part : job.populationParts) {
            m_positives.push_back(std::make_unique<DropletFile>(folder.absoluteFilePath(prefix + part + QStringLiteral("_POS_") + suffix)));
            m_negatives.push_back(std::make_unique<DropletFile>(folder.absoluteFilePath(prefix + part + QStringLiteral("_NEG_") + suffix)));
            m_positives.back()->append(job.header);
            m_negatives.back()->append(job.header);
        }
    }

    // The row into the chamber's file and into the population files its zones route it to.
    void write(const DropletRow& row, const LibOrvid::ZoneList& zones)
    {
        m_chamber->append(row.text());
        for (std::size_t p = 0; p < m_job.populations.size(); ++p) {
            switch (routeDropletRow(zones, *m_job.populations[p])) {
            case DropletRoute::Positive:
                m_positives[p]->append(row.text());
                break;
            case DropletRoute::Negative:
                m_negatives[p]->append(row.text());
                break;
            case DropletRoute::Neither:
                break;
            }
        }
    }

    void close()
    {
        m_chamber->close();
        for (std::size_t p = 0; p < m_positives.size(); ++p) {
            m_positives[p]->close();
            m_negatives[p]->close();
        }
    }

private:
    const DropletExport& m_job;
    std::unique_ptr<DropletFile> m_chamber;
    std::vector<std::unique_ptr<DropletFile>> m_positives;
    std::vector<std::unique_ptr<DropletFile>> m_negatives;
};

std::wstring chamberText(const Data::Chamber& chamber)
{
    return L"Unable to export droplet-level data of chamber " + chamber.fullId();
}

bool isExcluded(const LibUtils::PolygonContainer_t& polygons, const LibUtils::Polygon::Vertex& position)
{
    return std::any_of(polygons.begin(), polygons.end(),
                       [&position](const LibUtils::Polygon& polygon) { return polygon.contains(position); });
}

// The stored droplets outside the exclusion polygons, each with its raw values, routed by
// the zones of the pipeline droplet it became (the k-th kept droplet is the k-th in the
// pipeline, at the same place).
void writeRawChamberRows(const DropletExport& job, std::size_t number, ChamberDropletFiles& files)
{
    const Data::Chamber& chamber = job.dataSet.experiment().chamber(LibOrvid::Index(number));
    const auto& polygons = job.dataSet.exclusionPolygons(number);
    const auto& processed = job.buffers->droplets(number);
    DropletRow row;
    std::size_t index = 0;
    for (const LibOrvid::Droplet& droplet : chamber.droplets()) {
        if (isExcluded(polygons, droplet.position)) {
            continue;
        }
        row.start(droplet.position);
        for (const std::size_t channel : job.channels) {
            const auto value = droplet.fluorescence.find(channel);
            if (value == droplet.fluorescence.end()) {
                throw LibUtils::RuntimeError(chamberText(chamber) + L": a droplet has no value for channel " +
                                             std::to_wstring(channel + 1));
            }
            row.value(value->second);
        }
        if (index >= processed.size() || !(processed[index].position == droplet.position)) {
            throw LibUtils::RuntimeError(chamberText(chamber) +
                                         L": its processed droplets do not follow its stored droplets");
        }
        row.finish(index);
        files.write(row, processed[index].zones);
        ++index;
    }
}

// The pipeline's droplets with their compensated values, routed by their own zones.
void writeCompensatedChamberRows(const DropletExport& job, std::size_t number, ChamberDropletFiles& files)
{
    const Data::Chamber& chamber = job.dataSet.experiment().chamber(LibOrvid::Index(number));
    DropletRow row;
    std::size_t index = 0;
    for (const LibOrvid::DropletWithZones& droplet : job.buffers->droplets(number)) {
        row.start(droplet.position);
        for (const std::size_t channel : job.channels) {
            const auto value = droplet.fluorescence.find(channel);
            if (value == droplet.fluorescence.end()) {
                throw LibUtils::RuntimeError(chamberText(chamber) + L": a processed droplet has no value for channel " +
                                             std::to_wstring(channel + 1));
            }
            row.value(value->second);
        }
        row.finish(index);
        files.write(row, droplet.zones);
        ++index;
    }
}

void writeChamberDropletFiles(const DropletExport& job, const QDir& folder, std::size_t number, DropletKind kind)
{
    const Data::Chamber& chamber = job.dataSet.experiment().chamber(LibOrvid::Index(number));
    ChamberDropletFiles files(job, folder, chamber, kind);
    if (kind == DropletKind::Raw) {
        writeRawChamberRows(job, number, files);
    } else {
        writeCompensatedChamberRows(job, number, files);
    }
    files.close();
}

std::string headerLine(std::size_t channelCount)
{
    std::string line;
    for (const auto& name : dropletColumnNames(channelCount)) {
        if (!line.empty()) {
            line += ", ";
        }
        line += QString::fromStdWString(name).toStdString();
    }
    return line + '\n';
}

} // namespace

ColumnNames dropletColumnNames(std::size_t channelCount)
{
    ColumnNames names{L"x-coordinate_in_pixel", L"y-coordinate_in_pixel"};
    for (std::size_t n = 1; n <= channelCount; ++n) {
        names.push_back(L"Chan" + std::to_wstring(n) + L"_FluoValue");
    }
    names.emplace_back(L"index");
    return names;
}

void Exporter::writeDropletLevelData()
{
    const Data::Experiment& experiment = m_data_set->experiment();
    DropletExport job{*m_data_set, m_data_set->pipelines().buffers(), fileComponent(experiment.name()),
                      experiment.channelIds(), {}, populationFileParts(experiment), headerLine(experiment.channelCount())};
    for (std::size_t number = 0; number < experiment.populationCount(); ++number) {
        job.populations.push_back(&experiment.population(Population::Index(number)));
    }
    const std::size_t chamberCount = experiment.chamberCount();
    if (job.buffers == nullptr || job.buffers->size() < chamberCount) {
        throw LibUtils::RuntimeError(L"Unable to export droplet-level data: the droplet pipelines do not hold every chamber");
    }

    QDir root(m_target);
    recreateDirectory(root, dropletFolderName);
    std::vector<std::pair<DropletKind, QDir>> kinds;
    QDir raw(root);
    recreateDirectory(raw, kindName(DropletKind::Raw));
    kinds.emplace_back(DropletKind::Raw, raw);
    if (m_data_set->isCompensationApplied()) {
        QDir compensated(root);
        recreateDirectory(compensated, kindName(DropletKind::Compensated));
        kinds.emplace_back(DropletKind::Compensated, compensated);
    }
    // One task per chamber and kind; the first failure in that order is rethrown.
    DropletPipeline::forEachPositionInParallel(kinds.size() * chamberCount, [&](std::size_t task) {
        const auto& [kind, folder] = kinds[task / chamberCount];
        writeChamberDropletFiles(job, folder, task % chamberCount, kind);
    });
}

} // namespace Vostra::LibOrvidQt::IO::Impl
