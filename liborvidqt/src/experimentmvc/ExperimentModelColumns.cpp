/*
 * Builds the column descriptions of the experiment table, each joining a title and a getter with,
 * where needed, a setter, an editor type, predicates and a sort key. Getters wrap the row
 * visitors. A setter validates the value, then passes through auditedEdit, which checks the
 * permission and records the entry before the chamber is changed. The column manager addresses the
 * finished lists by index, so their order and length are part of the contract.
 */
#include "liborvidqt/experimentmvc/ExperimentModelColumns.h"

#include "ColumnVisitors.h"

#include "libelectronicrecords/Services.h"
#include "liborvidqt/data/Channels.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt::ExperimentMvc::ExperimentModelColums {

using LibElectronicRecords::Permission;

namespace {

// --- audited edits ---

std::wstring chamberText(const Data::Chamber& chamber)
{
    return L"Chamber " + chamber.chamberId();
}

// Every edit of the table is allowed by `permission`, recorded in the audit trail and then
// applied; an entry the records refuse leaves the chamber as it was.
template <class Apply>
bool auditedEdit(Data::Experiment& experiment, Permission permission, const std::wstring& entry, Apply apply)
{
    if (!experiment.hasPermission(permission)) {
        return false;
    }
    // Only a RuntimeError is turned into a refusal. Any other exception reaches the caller, still
    // before apply() has run.
    try {
        experiment.addAuditTrailEntry(entry);
    } catch (const LibUtils::RuntimeError& error) {
        LibUtils::log(error.wideMessage(), LibUtils::Error);
        return false;
    }
    apply();
    return true;
}

// "Chamber <id> <field> set to: <value>", needing "Analyse Experiment"; a value equal to the
// stored one changes nothing and records nothing.
template <class Apply>
bool analysisEdit(Data::Experiment& experiment, const Data::Chamber& chamber, const std::wstring& field,
                  const QString& value, bool changes, Apply apply)
{
    // This comes before the permission check, so confirming an unchanged value succeeds even for a
    // user who may not edit.
    if (!changes) {
        return true;
    }
    return auditedEdit(experiment, Permission::AnalyseExperiment,
                       chamberText(chamber) + L" " + field + L" set to: " + value.toStdWString(), apply);
}

std::wstring channelField(const Data::Experiment& experiment, Population::Index key, const wchar_t* field)
{
    return experiment.channelName(key.position).toStdWString() + L" " + field;
}

bool isText(const QVariant& value)
{
    return value.userType() == QMetaType::QString;
}

// Looks at the stored type and not at convertibility: the text "3" and the double 3.0 are both no
// integers here.
bool isInteger(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The channel sample of the key's channel, none when the chamber has no record for it.
boost::optional<Data::ChannelSample> sampleOf(const Data::Chamber& chamber, Population::Index key)
{
    // The result is a copy. Changing it leaves the chamber as it is until writeSample stores it.
    const auto found = chamber.channelSamples().find(key.position);
    return found == chamber.channelSamples().end() ? boost::none : boost::make_optional(found->second);
}

// False when the chamber has no sample for the channel. It serves both as the editable test of the
// reference concentration column and as the guard in its setter.
bool isStandard(const Data::Chamber& chamber, Population::Index key)
{
    const auto sample = sampleOf(chamber, key);
    return sample && sample->sampleType == sampleTypeFromString(L"S");
}

// Writes a changed channel sample with its audit entry.
bool writeSample(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index key,
                 const Data::ChannelSample& sample, const wchar_t* field, const QString& value)
{
    // The chamber must already have a sample for this channel, as the old one is dereferenced
    // without a test. The setters calling this have checked it beforehand.
    const auto old = sampleOf(chamber, key);
    return analysisEdit(experiment, chamber, channelField(experiment, key, field), value, sample != *old,
                        [&] { chamber.setChannelSample(key.position, sample); });
}

// --- setters ---

bool setPosition(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index, const QVariant& value)
{
    auto position = chamber.position();
    auto subPosition = chamber.subPosition();
    if (isText(value)) {
        // "3-2" gives position 3 and sub-position 2. A text without a dash is its own first and
        // last part, so "5" gives 5-5. A leading minus leaves the first part empty, which fails to
        // convert and refuses the edit.
        const auto parts = value.toString().split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        position = parts.first().trimmed().toULongLong(&firstOk);
        subPosition = parts.last().trimmed().toULongLong(&lastOk);
        if (!firstOk || !lastOk) {
            return false;
        }
    } else if (isInteger(value)) {
        // An integer changes the position and keeps the sub-position; this is how an edit of a
        // pooling row arrives. The sign is tested before the cast, which would turn -1 into a huge
        // unsigned number.
        bool ok = false;
        const auto number = value.toLongLong(&ok);
        if (!ok || number < 0) {
            return false;
        }
        position = static_cast<std::uint64_t>(number);
    } else {
        return false;
    }
    // Both numbers are compared, so a new sub-position alone is also an edit. They are written
    // together under one audit entry.
    const bool changes = position != chamber.position() || subPosition != chamber.subPosition();
    return analysisEdit(experiment, chamber, L"position", QString("%1-%2").arg(position).arg(subPosition), changes,
                        [&] {
                            chamber.setPosition(position);
                            chamber.setSubPosition(subPosition);
                        });
}

bool setSampleName(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index, const QVariant& value)
{
    if (!isText(value)) {
        return false;
    }
    const auto name = value.toString().toStdWString();
    return analysisEdit(experiment, chamber, L"sample name", value.toString(), name != chamber.sampleName(),
                        [&] { chamber.setSampleName(name); });
}

// The two check boxes share one stored validity. Ticking one overwrites what the other had set, so
// a Valid chamber becomes Invalid in a single step, and clearing a box stores Undefined. This
// needs the validation permission, not the one for analysis edits.
bool setValidity(Data::Experiment& experiment, Data::Chamber& chamber, const QVariant& value,
                 Data::ChamberValidity checked, const wchar_t* checkedText)
{
    const auto validity = value.toBool() ? checked : Data::ChamberValidity::Undefined;
    const std::wstring entry = chamberText(chamber) + L" sample validity set to: " +
                               (validity == Data::ChamberValidity::Undefined ? L"undefined" : checkedText);
    return auditedEdit(experiment, Permission::ValidateExperiment, entry,
                       [&] { chamber.setValidity(static_cast<int>(validity)); });
}

bool setType(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index key, const QVariant& value)
{
    auto sample = sampleOf(chamber, key);
    if (!sample || !isText(value)) {
        return false;
    }
    int type = 0;
    // sampleTypeFromString reports an unknown type by throwing, which is turned into a refused
    // edit here.
    try {
        type = sampleTypeFromString(value.toString().toStdWString());
    } catch (const LibUtils::RuntimeError&) {
        return false;
    }
    if (type == sample->sampleType) {
        // Choosing the type a standard already has keeps its reference concentration.
        return true;
    }
    sample->sampleType = type;
    // Only a standard keeps a reference concentration. A sample that becomes one starts at 0.0,
    // ready to be edited, and one that becomes anything else loses the value it had.
    sample->referenceConcentration =
        type == sampleTypeFromString(L"S") ? boost::make_optional(0.0) : boost::optional<double>();
    return writeSample(experiment, chamber, key, *sample, L"sample type", value.toString());
}

bool setReferenceConcentration(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index key,
                               const QVariant& value)
{
    bool ok = false;
    const double concentration = value.toDouble(&ok);
    // The standard test also proves that the sample exists, which the dereference below relies on.
    // Text is accepted as long as it converts to a number.
    if (!ok || !isStandard(chamber, key)) {
        return false;
    }
    auto sample = *sampleOf(chamber, key);
    sample.referenceConcentration = concentration;
    // The audit text is rounded to six significant digits while the chamber stores the full value:
    // 1234.5678 is recorded as 1234.57.
    return writeSample(experiment, chamber, key, sample, L"reference stock concentration",
                       QString::number(concentration, 'g', 6));
}

bool setDilution(Data::Experiment& experiment, Data::Chamber& chamber, Population::Index key, const QVariant& value)
{
    auto sample = sampleOf(chamber, key);
    // Only a double is taken. The text "0.5" and the integer 2 are refused, unlike in the
    // reference concentration setter.
    if (!sample || value.userType() != QMetaType::Double) {
        return false;
    }
    sample->dilution = value.toDouble();
    return writeSample(experiment, chamber, key, *sample, L"dilution", QString::number(sample->dilution, 'g', 6));
}

// --- sort keys ---

// A number shown as a text ("25 %", "120*", "1.5"); the markers of a missing value
// ("---", "N/A", an empty cell) sort before every number.
QVariant shownNumber(const QVariant& shown)
{
    // Negative infinity is below every finite number, so missing values gather at one end of a
    // sorted column.
    constexpr double missing = -std::numeric_limits<double>::infinity();
    if (!shown.isValid()) {
        return missing;
    }
    if (!isText(shown)) {
        return shown;
    }
    QString text = shown.toString().trimmed();
    // Trims after each removed marker, since a space may stand before it: "25 %" becomes "25 ",
    // then "25". The text that remains must be a number as a whole, otherwise it counts as
    // missing.
    while (text.endsWith(QLatin1Char('%')) || text.endsWith(QLatin1Char('*'))) {
        text.chop(1);
        text = text.trimmed();
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : missing;
}

// The returned function holds its own copy of the getter, so the sort key always follows what the
// column displays.
ColumnData::Getter numberOfShownText(ColumnData::Getter getter)
{
    return [getter](const Data::DropletData& dataSet, Population::Index key, const RowKey& row) {
        return shownNumber(getter(dataSet, key, row));
    };
}

ColumnData readOnlyColumn(const char* title, ColumnData::Getter getter)
{
    return ColumnData::readOnly(QString::fromLatin1(title), std::move(getter));
}

ColumnData numericTextColumn(const char* title, ColumnData::Getter getter)
{
    // Has to be built before the next line moves the getter away.
    auto sortKey = numberOfShownText(getter);
    return ColumnData::readOnly(QString::fromLatin1(title), std::move(getter)).withSortKey(std::move(sortKey));
}

ColumnData validityColumn(const char* title, ColumnData::Getter getter, Data::ChamberValidity checked,
                          const wchar_t* checkedText)
{
    // The setter keeps the checkedText pointer for as long as the column lives, so the text must
    // be a string literal or last equally long.
    return ColumnData(
        QString::fromLatin1(title), std::move(getter),
        [checked, checkedText](Data::Experiment& experiment, Data::Chamber& chamber, Population::Index,
                               const QVariant& value) {
            return setValidity(experiment, chamber, value, checked, checkedText);
        },
        Delegates::CheckBox, [](const Data::Chamber&, Population::Index) { return true; }, [] { return true; },
        false);
}

} // namespace

ColumnData createPositionColumn()
{
    // The column names no editor type, so the header returns an empty variant for Qt::UserRole.
    return ColumnData(QStringLiteral("pos"), makeVisitorLambda<PositionVisior>(), setPosition, boost::none, {}, {},
                      false);
}

// Gives 8 columns, or 10 in a regulated run. Positions matter elsewhere:
// ExperimentModel::setGroupData treats column 1 as the position, and DataFilterModel hides column
// 1 and, when there are 10, the third and second from last. A column added or moved here needs
// those places adapted.
std::vector<ColumnData> createFirstColumns()
{
    std::vector<ColumnData> columns;
    columns.push_back(readOnlyColumn("Chamber Name", makeVisitorLambda<ChamberNameVisitor>()));
    columns.push_back(createPositionColumn());
    columns.push_back(readOnlyColumn("Chip ID", makeVisitorLambda<ChipIDVisitor>()));
    columns.push_back(readOnlyColumn("Chamber ID", makeVisitorLambda<ChamberIDVisitor>()));
    columns.push_back(readOnlyColumn("Chip Position", makeVisitorLambda<ChipPositionVisitor>()));
    columns.emplace_back(QStringLiteral("Sample name"), makeVisitorLambda<SampleNameVisitor>(), setSampleName,
                         Delegates::FreeText, ColumnData::EditablePredicate(), ColumnData::CheckablePredicate(),
                         false);
    columns.push_back(readOnlyColumn("Chamber Context", makeVisitorLambda<ChamberContextVisitor>()));
    // The validity pair must stay directly before the droplet count, because the filter finds it
    // by counting back from the end.
    if (LibElectronicRecords::isRegulatedRun()) {
        columns.push_back(validityColumn("Valid Sample", makeVisitorLambda<SampleValidVisitor>(),
                                         Data::ChamberValidity::Valid, L"valid"));
        columns.push_back(validityColumn("Invalid Sample", makeVisitorLambda<SampleInvalidVisitor>(),
                                         Data::ChamberValidity::Invalid, L"invalid"));
    }
    columns.push_back(readOnlyColumn("Nb Droplets", makeVisitorLambda<NbDropletsVisitor>()));
    return columns;
}

ColumnData createColumnDataType()
{
    return ColumnData(QStringLiteral("Type"), makeVisitorLambda<TypeVisitor>(), setType, Delegates::SampleType, {}, {},
                      false);
}

ColumnData createColumnDataConcentration()
{
    auto getter = makeVisitorLambda<CRefVisitor>();
    // Taken from the getter before it is moved into the column below.
    auto sortKey = numberOfShownText(getter);
    // isStandard is the editable test, so the cell opens for editing only where the chamber's
    // sample in this channel is a standard.
    return ColumnData(QStringLiteral("C_ref stock (cp/uL)"), std::move(getter), setReferenceConcentration,
                      Delegates::ReferenceStockConcentration, isStandard, {}, false)
        .withSortKey(std::move(sortKey));
}

ColumnData createColumnDataRefDilution()
{
    return ColumnData(QStringLiteral("Dilution"), makeVisitorLambda<RefDilutionVisitor>(), setDilution,
                      Delegates::DilutionFactor, {}, {}, false);
}

// The manager picks an entry by the remainder of a division by channelColumnCount, so that
// constant and the length of this list have to agree. The reference concentration follows the type
// directly, within the neighbouring columns that a pooling edit refreshes.
std::vector<ColumnData> createChannelColumns()
{
    std::vector<ColumnData> columns;
    columns.push_back(createColumnDataType());
    columns.push_back(createColumnDataConcentration());
    columns.push_back(createColumnDataRefDilution());
    return columns;
}

// The length has to agree with populationColumnCount in the same way. The list has no setters, as
// these columns show results. Columns whose text can carry a marker get a numeric sort key;
// compared as text, "100 %" would come before "25 %".
std::vector<ColumnData> createPopulationColumns()
{
    std::vector<ColumnData> columns;
    columns.push_back(numericTextColumn("Dilution", makeVisitorLambda<DilutionVisitor>()));
    columns.push_back(ColumnData::readOnly(QStringLiteral("C (cp/uL)"), makeVisitorLambda<ConcentrationVisitor>(), true));
    columns.push_back(readOnlyColumn("Nb Pos", makeVisitorLambda<NbPosVisitor>()));
    columns.push_back(numericTextColumn("Nb Neg", makeVisitorLambda<NbNegVisitor>()));
    columns.push_back(numericTextColumn("Separability Score", makeVisitorLambda<SeparabilityVisitor>()));
    columns.push_back(readOnlyColumn("C_min (cp/uL)", makeVisitorLambda<CMinVisitor>()));
    columns.push_back(readOnlyColumn("C_max (cp/uL)", makeVisitorLambda<CMaxVisitor>()));
    columns.push_back(numericTextColumn("Relative Uncertainty (CI 95%)", makeVisitorLambda<CI95Visitor>()));
    return columns;
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc::ExperimentModelColums
