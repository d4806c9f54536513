#include "ColumnVisitors.h"

#include "liborvidqt/data/Channels.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/dataset/PooledPopulationStatistics.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace {

QString text(const std::wstring& value)
{
    return QString::fromStdWString(value);
}

QString sixDigits(double value)
{
    return QString::number(value, 'g', 6);
}

QString sampleTypeText(int type)
{
    const auto& codes = sampleTypeCodes();
    return type >= 0 && static_cast<std::size_t>(type) < codes.size() ? text(codes[static_cast<std::size_t>(type)])
                                                                       : QString();
}

bool hasValidity(const Data::Chamber& chamber, Data::ChamberValidity validity)
{
    return chamber.validity() == static_cast<int>(validity);
}

} // namespace

// --- shared lookups ---

const std::vector<LibOrvid::Index>& RowVisitor::chambersOf(PoolingIndex pooling) const
{
    return experiment().poolings().at(static_cast<std::size_t>(pooling));
}

const Data::Chamber* RowVisitor::firstChamberOf(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    return chambers.empty() ? nullptr : &chamber(chambers.front());
}

bool RowVisitor::isPooled(const LibOrvid::Index& index) const
{
    return experiment().poolingGroupOf(index).has_value();
}

const Data::ChannelSample* RowVisitor::sampleOf(const Data::Chamber& chamber) const
{
    const auto& samples = chamber.channelSamples();
    const auto found = samples.find(m_key.position);
    return found == samples.end() ? nullptr : &found->second;
}

Data::PopulationStatistics RowVisitor::statisticsOf(const LibOrvid::Index& index) const
{
    return m_data_set.populationStatistics(index, m_key);
}

bool RowVisitor::hasSpecificNegatives() const
{
    return m_data_set.population(m_key).m_has_specific_negative_zones;
}

// --- first columns ---

QVariant ChamberNameVisitor::operator()(const LibOrvid::Index& index) const
{
    return text(chamber(index).displayName());
}

QVariant ChamberNameVisitor::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    return first ? QVariant(text(first->sampleLabel())) : QVariant();
}

QVariant PositionVisior::operator()(const LibOrvid::Index& index) const
{
    const auto& shown = chamber(index);
    return QString("%1-%2").arg(shown.position()).arg(shown.subPosition());
}

QVariant PositionVisior::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    return first ? QVariant(QString("%1-0").arg(first->position())) : QVariant();
}

QVariant ChipIDVisitor::operator()(const LibOrvid::Index& index) const
{
    return text(chamber(index).chipId());
}

QVariant ChipIDVisitor::operator()(PoolingIndex) const
{
    return {};
}

QVariant ChamberIDVisitor::operator()(const LibOrvid::Index& index) const
{
    return text(chamber(index).chamberId());
}

QVariant ChamberIDVisitor::operator()(PoolingIndex) const
{
    return {};
}

QVariant ChipPositionVisitor::operator()(const LibOrvid::Index& index) const
{
    return QVariant::fromValue<qulonglong>(chamber(index).details().chipPositionNo);
}

QVariant ChipPositionVisitor::operator()(PoolingIndex) const
{
    return {};
}

QVariant SampleNameVisitor::operator()(const LibOrvid::Index& index) const
{
    return isPooled(index) ? QVariant() : QVariant(text(chamber(index).sampleName()));
}

QVariant SampleNameVisitor::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    return first ? QVariant(text(first->sampleName())) : QVariant();
}

QVariant ChamberContextVisitor::operator()(const LibOrvid::Index& index) const
{
    return text(chamber(index).chamberContext());
}

QVariant ChamberContextVisitor::operator()(PoolingIndex) const
{
    return {};
}

QVariant SampleValidVisitor::operator()(const LibOrvid::Index& index) const
{
    return hasValidity(chamber(index), Data::ChamberValidity::Valid);
}

QVariant SampleValidVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    return std::all_of(chambers.begin(), chambers.end(), [this](const LibOrvid::Index& index) {
        return hasValidity(chamber(index), Data::ChamberValidity::Valid);
    });
}

QVariant SampleInvalidVisitor::operator()(const LibOrvid::Index& index) const
{
    return hasValidity(chamber(index), Data::ChamberValidity::Invalid);
}

QVariant SampleInvalidVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    return std::all_of(chambers.begin(), chambers.end(), [this](const LibOrvid::Index& index) {
        return hasValidity(chamber(index), Data::ChamberValidity::Invalid);
    });
}

QVariant NbDropletsVisitor::operator()(const LibOrvid::Index& index) const
{
    return QVariant::fromValue<qulonglong>(m_data_set.chamberDropletCount(index));
}

QVariant NbDropletsVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    return QVariant::fromValue<qulonglong>(std::accumulate(
        chambers.begin(), chambers.end(), std::uint64_t{0},
        [this](std::uint64_t sum, const LibOrvid::Index& index) { return sum + m_data_set.chamberDropletCount(index); }));
}

// --- channel columns ---

QVariant TypeVisitor::operator()(const LibOrvid::Index& index) const
{
    if (isPooled(index)) {
        return {};
    }
    const auto* sample = sampleOf(chamber(index));
    return sample ? QVariant(sampleTypeText(sample->sampleType)) : QVariant();
}

QVariant TypeVisitor::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    const auto* sample = first ? sampleOf(*first) : nullptr;
    return sample ? QVariant(sampleTypeText(sample->sampleType)) : QVariant();
}

namespace {

QVariant referenceText(const Data::ChannelSample* sample)
{
    if (sample == nullptr) {
        return {};
    }
    return sample->referenceConcentration ? sixDigits(*sample->referenceConcentration) : QStringLiteral("---");
}

} // namespace

QVariant CRefVisitor::operator()(const LibOrvid::Index& index) const
{
    return isPooled(index) ? QVariant() : referenceText(sampleOf(chamber(index)));
}

QVariant CRefVisitor::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    return first ? referenceText(sampleOf(*first)) : QVariant();
}

QVariant RefDilutionVisitor::operator()(const LibOrvid::Index& index) const
{
    if (isPooled(index)) {
        return {};
    }
    const auto* sample = sampleOf(chamber(index));
    return sample ? QVariant(sample->dilution) : QVariant();
}

QVariant RefDilutionVisitor::operator()(PoolingIndex pooling) const
{
    const auto* first = firstChamberOf(pooling);
    const auto* sample = first ? sampleOf(*first) : nullptr;
    return sample ? QVariant(sample->dilution) : QVariant();
}

// --- population columns ---

namespace {

QVariant dilutionText(const boost::optional<double>& dilution)
{
    return dilution ? sixDigits(*dilution) : QStringLiteral("N/A");
}

QString uncertaintyText(double relativeUncertainty)
{
    return sixDigits(roundForDisplay(100.0 * relativeUncertainty)) + QStringLiteral(" %");
}

bool holdsNoDroplet(const Data::PopulationStatistics& statistics)
{
    return statistics.positives + statistics.negatives == 0;
}

bool holdsNoDroplet(const PooledPopulationStatistics& statistics)
{
    return statistics.positiveCount() + statistics.negativeCount() == 0;
}

// Without any droplet there is no concentration and no interval: the cell is empty, as a
// missing value is shown, rather than a NaN.
template <class Statistics, class Value> QVariant unlessEmpty(const Statistics& statistics, Value value)
{
    if (holdsNoDroplet(statistics)) {
        return {};
    }
    return value(statistics);
}

} // namespace

QVariant DilutionVisitor::operator()(const LibOrvid::Index& index) const
{
    return dilutionText(m_data_set.populationDilution(index, population()));
}

QVariant DilutionVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    return chambers.empty() ? QVariant(QStringLiteral("N/A"))
                            : dilutionText(m_data_set.populationDilution(chambers.front(), population()));
}

QVariant ConcentrationVisitor::operator()(const LibOrvid::Index& index) const
{
    return unlessEmpty(statisticsOf(index), [](const auto& s) { return roundForDisplay(s.stock_concentration); });
}

QVariant ConcentrationVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return {};
    }
    return unlessEmpty(PooledPopulationStatistics(&m_data_set, population(), &chambers),
                       [](const auto& s) { return roundForDisplay(s.concentration()); });
}

QVariant NbPosVisitor::operator()(const LibOrvid::Index& index) const
{
    return QVariant::fromValue<qulonglong>(statisticsOf(index).positives);
}

QVariant NbPosVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return QVariant::fromValue<qulonglong>(0);
    }
    return QVariant::fromValue<qulonglong>(
        PooledPopulationStatistics(&m_data_set, population(), &chambers).positiveCount());
}

QVariant NbNegVisitor::operator()(const LibOrvid::Index& index) const
{
    auto count = QString::number(statisticsOf(index).negatives);
    if (hasSpecificNegatives()) {
        count += QLatin1Char('*');
    }
    return count;
}

QVariant NbNegVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return QVariant::fromValue<qulonglong>(0);
    }
    return QVariant::fromValue<qulonglong>(
        PooledPopulationStatistics(&m_data_set, population(), &chambers).negativeCount());
}

QVariant SeparabilityVisitor::operator()(const LibOrvid::Index& index) const
{
    return std::round(statisticsOf(index).separability_score);
}

QVariant SeparabilityVisitor::operator()(PoolingIndex) const
{
    return {};
}

QVariant CMinVisitor::operator()(const LibOrvid::Index& index) const
{
    return unlessEmpty(statisticsOf(index), [](const auto& s) { return roundForDisplay(s.stock_lower_bound); });
}

QVariant CMinVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return {};
    }
    return unlessEmpty(PooledPopulationStatistics(&m_data_set, population(), &chambers),
                       [](const auto& s) { return roundForDisplay(s.concentrationMin()); });
}

QVariant CMaxVisitor::operator()(const LibOrvid::Index& index) const
{
    return unlessEmpty(statisticsOf(index), [](const auto& s) { return roundForDisplay(s.stock_upper_bound); });
}

QVariant CMaxVisitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return {};
    }
    return unlessEmpty(PooledPopulationStatistics(&m_data_set, population(), &chambers),
                       [](const auto& s) { return roundForDisplay(s.concentrationMax()); });
}

QVariant CI95Visitor::operator()(const LibOrvid::Index& index) const
{
    return unlessEmpty(statisticsOf(index), [](const auto& s) { return uncertaintyText(s.relative_uncertainty); });
}

QVariant CI95Visitor::operator()(PoolingIndex pooling) const
{
    const auto& chambers = chambersOf(pooling);
    if (chambers.empty()) {
        return {};
    }
    return unlessEmpty(PooledPopulationStatistics(&m_data_set, population(), &chambers),
                       [](const auto& s) { return uncertaintyText(s.relativeUncertainty()); });
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
