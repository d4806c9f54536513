#pragma once
// What the exported tables share: the identity cells of a chamber, its pooling number, the
// population prefixes of column names, and the refusal of data a table cannot hold.

#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/io/export/Exporter.h"

#include <QString>

#include <cstddef>
#include <string>

namespace Vostra::LibOrvidQt::IO::Impl {

// RuntimeError "Unable to export <table>: " + cause.
[[noreturn]] void refuseExport(const QString& table, const std::wstring& cause);

// "chamber <full id>", for the causes of refusals.
std::wstring chamberInMessage(const Data::Chamber& chamber);

// Display name (sample name, "_" and the context when there is one), full id, sample name and
// context, all texts.
void appendIdentityCells(Row& row, const Data::Chamber& chamber);
ColumnNames identityColumnNames();

// The chamber's pooling number (position + 1) in decimal; empty for an unpooled chamber.
std::wstring poolingIdText(const Data::Experiment& experiment, std::size_t chamberNumber);

// The chamber's sample record of the channel; refuses the table when the chamber has none.
const Data::ChannelSample& sampleOf(const QString& table, const Data::Chamber& chamber, std::size_t channel);
// The sample type's code; refuses the table for a type outside the four codes.
std::wstring sampleTypeCodeOf(const QString& table, const Data::Chamber& chamber, std::size_t channel);

// The population's name with every space replaced by "_".
std::wstring underscoredName(const QString& name);

} // namespace Vostra::LibOrvidQt::IO::Impl
