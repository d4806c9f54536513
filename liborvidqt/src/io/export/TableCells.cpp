/*
 * Supplies the cells, headings and lookups that table writers share, and the failure they raise. A
 * sample record that is missing or a type out of range goes to refuseExport, whose exception
 * leaves the writer at once. A row and its column names are built separately, so both have to
 * start with their identity part.
 */
#include "io/export/TableCells.h"

#include "liborvidqt/data/Channels.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "libutils/RuntimeError.h"

namespace Vostra::LibOrvidQt::IO::Impl {

void refuseExport(const QString& table, const std::wstring& cause)
{
    throw LibUtils::RuntimeError(L"Unable to export " + table.toStdWString() + L": " + cause);
}

std::wstring chamberInMessage(const Data::Chamber& chamber)
{
    return L"chamber " + chamber.fullId();
}

void appendIdentityCells(Row& row, const Data::Chamber& chamber)
{
    // The order has to match identityColumnNames; all four cells are added even when a text is
    // empty.
    row.emplace_back(chamber.sampleLabel());
    row.emplace_back(chamber.fullId());
    row.emplace_back(chamber.sampleName());
    row.emplace_back(chamber.chamberContext());
}

ColumnNames identityColumnNames()
{
    return {L"ChamberName", L"ChamberID", L"SampleName", L"ChamberContext"};
}

std::wstring poolingIdText(const Data::Experiment& experiment, std::size_t chamberNumber)
{
    const auto pooling = experiment.poolingGroupOf(LibOrvid::Index(chamberNumber));
    return pooling ? std::to_wstring(*pooling + 1) : std::wstring();
}

const Data::ChannelSample& sampleOf(const QString& table, const Data::Chamber& chamber, std::size_t channel)
{
    const auto found = chamber.channelSamples().find(channel);
    // refuseExport does not return, so the end iterator is never dereferenced below.
    if (found == chamber.channelSamples().end()) {
        refuseExport(table, chamberInMessage(chamber) + L" has no sample record for channel " + std::to_wstring(channel));
    }
    return found->second;
}

std::wstring sampleTypeCodeOf(const QString& table, const Data::Chamber& chamber, std::size_t channel)
{
    const int type = sampleOf(table, chamber, channel).sampleType;
    // Valid types run from 0 to one less than the number of codes.
    if (type < 0 || static_cast<std::size_t>(type) >= sampleTypeCodes().size()) {
        refuseExport(table, chamberInMessage(chamber) + L" has the unknown sample type " + std::to_wstring(type) +
                                L" for channel " + std::to_wstring(channel));
    }
    return sampleTypeCode(type);
}

std::wstring underscoredName(const QString& name)
{
    // QString::replace works in place, hence the copy; "Double Positive" gives "Double_Positive".
    QString underscored = name;
    underscored.replace(QLatin1Char(' '), QLatin1Char('_'));
    return underscored.toStdWString();
}

} // namespace Vostra::LibOrvidQt::IO::Impl
