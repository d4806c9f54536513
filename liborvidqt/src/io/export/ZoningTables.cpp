// "Zone_Details", "Population_Details" and "Signature".

#include "io/export/TableCells.h"
#include "liborvidqt/data/TimeStamps.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"
#include "liborvidqt/zoning/ZoneShapeProjections.h"
#include "liborvidqt/zoning/ZoneTexts.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

// The table has one column each for x, y and z, so a zoning over two or four channels cannot fill
// them and gets "N/A" in its shape cells.
constexpr std::size_t shapeChannelCount = 3;

// Channels count from 0 and labels from 1: channel 0 gives "Chan1" and channel 2 gives "Chan3".
std::wstring channelLabel(std::size_t channel)
{
    return L"Chan" + std::to_wstring(channel + 1);
}

std::wstring colorText(const QColor& color)
{
    return L"rgb(" + std::to_wstring(color.red()) + L", " + std::to_wstring(color.green()) + L", " +
           std::to_wstring(color.blue()) + L")";
}

// Zone names in the order of the given ids. The separator goes in front of a name once the text
// has content, so zones named A and B give "A; B" with nothing trailing, and an empty list gives
// an empty text.
std::wstring zoneIdListText(const Zoning::Zoning& zoning, const std::vector<std::size_t>& zones)
{
    std::wstring text;
    for (const auto zone : zones) {
        if (!text.empty()) {
            text += L"; ";
        }
        text += Zoning::zoneName(zoning, zone).toStdWString();
    }
    return text;
}

// The five shape cells of a zone in a chamber: its channels and its prism in the zoning's
// three channels, or "N/A" in each.
void appendZoneShapeCells(Row& row, const Zoning::Zoning& zoning, std::size_t zone, std::size_t chamber)
{
    const auto channels = Zoning::channels(zoning);
    boost::optional<Zoning::ZoneVolume> volume;
    // The size is tested first because channels[0] to channels[2] are read below. A missing or
    // null shape leaves volume empty, just as a wrong channel count does.
    if (channels.size() == shapeChannelCount) {
        const auto shape = Zoning::zoneShape(zoning, zone, chamber);
        if (shape && !shape->isNull()) {
            volume = Zoning::zoneShapes3d(*shape, channels[0], channels[1], channels[2]);
        }
    }
    // Five cells are added here and five on the path below. Any other number would shift the row
    // against its column names.
    if (!volume) {
        row.insert(row.end(), 5, CellValue(std::wstring(L"N/A")));
        return;
    }
    // The z channel is the one that the volume names neither first nor second; low and high are
    // its bounds. With channels {0, 2, 4}, first 0 and second 4, it is 2 and the cell reads
    // "Chan3".
    const auto third = std::find_if(channels.begin(), channels.end(), [&volume](std::size_t channel) {
        return channel != volume->first_channel && channel != volume->second_channel;
    });
    row.emplace_back(channelLabel(volume->first_channel));
    row.emplace_back(channelLabel(volume->second_channel));
    row.emplace_back(third != channels.end() ? channelLabel(*third) : std::wstring(L"N/A"));
    row.emplace_back(Zoning::polygonToText(volume->polygon));
    row.emplace_back(Zoning::boundsToText(static_cast<double>(volume->low), static_cast<double>(volume->high)));
}

} // namespace

// Writes one row for each pair of chamber and zone, with the chambers in the outer loop: 8
// chambers and 4 zones give 32 rows, the first 4 of them for the same chamber.
void Exporter::writeZoneDetails()
{
    const auto& experiment = m_data_set->experiment();
    const auto& zoning = experiment.zoning();
    ColumnNames names = identityColumnNames();
    // These names must keep the order in which the loop below appends its cells: identity cells,
    // zone name, zone type, then the five shape cells.
    names.insert(names.end(), {L"ZoneID", L"ZoneType", L"x-channel", L"y-channel", L"z-channel", L"x-y-coordinates",
                               L"z-boundary-coordinates"});
    const std::wstring zoneType = Zoning::isPolygons(zoning) ? L"Polygon" : L"Quadrant";
    const auto zones = Zoning::zoneIds(zoning);
    Rows rows;
    for (const auto number : experiment.chamberIndexesByPosition()) {
        const auto& chamber = experiment.chamber(LibOrvid::Index(number));
        for (const auto zone : zones) {
            Row row;
            appendIdentityCells(row, chamber);
            row.emplace_back(Zoning::zoneName(zoning, zone).toStdWString());
            row.emplace_back(zoneType);
            appendZoneShapeCells(row, zoning, zone, number);
            rows.push_back(std::move(row));
        }
    }
    writeTable(QStringLiteral("Zone_Details"), names, rows);
}

void Exporter::writePopulationDetails()
{
    const auto& zoning = m_data_set->experiment().zoning();
    Rows rows;
    for (std::size_t position = 0; position < m_data_set->populationCount(); ++position) {
        const auto& population = m_data_set->population(Population::Index(position));
        // The flag decides about the last cell, not the list: without specific negative zones the
        // cell is empty even if negative_zones holds ids.
        rows.push_back({population.name.toStdWString(), colorText(population.color),
                        zoneIdListText(zoning, population.zones),
                        population.m_has_specific_negative_zones ? zoneIdListText(zoning, population.negative_zones)
                                                                 : std::wstring()});
    }
    writeTable(QStringLiteral("Population_Details"),
               {L"PopulationName", L"PopulationColor", L"ZoneIdList", L"ZoneIdList_for_SpecificNegativeDroplets"},
               rows);
}

void Exporter::writeSignature()
{
    const auto signature = m_data_set->experiment().signature();
    // Tested before writeTable is reached, so an experiment without a signature produces no
    // signature table at all.
    if (!signature) {
        throw LibUtils::RuntimeError(
            QCoreApplication::translate("Impl::Exporter", "Cannot export CSV/Excel: no signature").toStdWString());
    }
    // Both values go into one arg call, which replaces the two markers in a single pass. With
    // chained calls a name containing "%2" would have its own text replaced. The date counts
    // milliseconds since the epoch.
    const QString signedText =
        QCoreApplication::translate("Impl::Exporter", "Signed by %1 (%2)")
            .arg(QString::fromStdWString(signature->name),
                 localIsoDateTime(QDateTime::fromMSecsSinceEpoch(signature->date)));
    // The column names here are translated, unlike the fixed ones of the two tables above, so they
    // change with the language of the application.
    writeTable(QStringLiteral("Signature"),
               {QCoreApplication::translate("Impl::Exporter", "Signature").toStdWString(),
                QCoreApplication::translate("Impl::Exporter", "Signature meaning").toStdWString()},
               {{signedText.toStdWString(), signature->purpose}});
}

} // namespace Vostra::LibOrvidQt::IO::Impl
