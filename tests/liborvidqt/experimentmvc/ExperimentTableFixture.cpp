/*
 * Builds an experiment with predictable counts and stacks the table models on it. The constructor
 * adds chambers, thresholds, populations and poolings, moves the experiment into the data set, and
 * then connects the model, the sorting proxy and three filter views that each read from the
 * sorting proxy. The cell helpers return indexes of the bottom model and not of a proxy, and they
 * work them out on each call, so a test should ask again after rows have changed.
 */
#include "ExperimentTableFixture.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include "liborvidqt/zoning/PosNegThreshold.h"

#include <string>

namespace Vostra::TestSupport {

using namespace LibOrvidQt;

ExperimentTable::ExperimentTable(const TableSetup& setup) : m_data_set(std::make_unique<Data::ExperimentDataSet>())
{
    const std::vector<std::size_t> channels{0, 2};
    auto experiment = experimentWithChambers(
        channels, 0,
        setup.withRecords ? boost::make_optional(LibElectronicRecords::RegulatoryData()) : boost::none);
    // With 4 chambers of which 2 are empty, number 1 gives 1 + 2 < 4 and gets 20 droplets, while
    // numbers 2 and 3 reach 4 and get none.
    for (std::size_t number = 0; number < setup.chambers; ++number) {
        const auto n = std::to_wstring(number + 1);
        experiment.addChamber(ChamberBuilder(channels)
                                  .ids(L"C1", L"A" + n)
                                  .sample(L"S" + n)
                                  .position(number)
                                  .droplets(number + setup.emptyChambers >= setup.chambers ? 0 : 10 * (number + 1))
                                  .build());
    }
    // Values from 5 on are positive: chamber n has 5 negatives and 10 n + 5 positives.
    Zoning::PosNegThreshold thresholds(channels, setup.chambers, true);
    // Both channels hold the same values and get the same threshold, so a droplet is negative in
    // both or positive in both.
    for (const auto channel : channels) {
        thresholds.setChannelThreshold(channel, 5);
    }
    experiment.resetZoning(thresholds);
    for (std::size_t p = 0; p < setup.populations.size(); ++p) {
        auto& population = experiment.population(experiment.addPopulation());
        population.name = QString("P%1").arg(p);
        population.color = QColor("#102030");
        population.zones = setup.populations[p];
        // Only the first population can have its own negative zones, which lets a test compare it
        // with a second one without them.
        if (p == 0 && setup.specificNegatives) {
            population.m_has_specific_negative_zones = true;
            population.negative_zones = {0};
        }
    }
    for (const auto& pooling : setup.poolings) {
        std::vector<LibOrvid::Index> members;
        for (const auto chamber : pooling) {
            members.emplace_back(chamber);
        }
        experiment.createPooling(members);
    }
    // Building is not an edit: cleared here, the flag tells a test about its own changes only.
    experiment.setModified(false);
    // Reads the channel count before the next statement moves the experiment away.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    m_data_set->setExperiment(Data::ExperimentContent(std::move(experiment), std::move(none), {}));

    // The models keep plain pointers to the data set and to each other. The member order in the
    // class destroys the testers first and the data set last.
    m_model = std::make_unique<ExperimentMvc::ExperimentModel>(m_data_set.get());
    m_sorting = std::make_unique<ExperimentMvc::SortingModel>();
    m_sorting->setSourceModel(m_model.get());
    m_data_view = std::make_unique<ExperimentMvc::DataFilterModel>(m_data_set.get());
    m_data_view->setSourceModel(m_sorting.get());
    m_results_view = std::make_unique<ExperimentMvc::ResultsFilterModel>(m_data_set.get());
    m_results_view->setSourceModel(m_sorting.get());
    m_name_view = std::make_unique<ExperimentMvc::ChamberNameFilterModel>();
    m_name_view->setSourceModel(m_sorting.get());
    // The testers are attached before the first sort, so that step is checked too. In Fatal mode a
    // violation aborts the process.
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             m_model.get(), m_sorting.get(), m_data_view.get(), m_results_view.get(), m_name_view.get()}) {
        m_testers.push_back(
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    m_sorting->enforceSortOnPosition();
}

QModelIndex ExperimentTable::chamberCell(std::size_t chamber, int column)
{
    // Negative for a chamber in no pooling. Otherwise it is the row of the pooling, whose column 0
    // is the parent of the chamber's row.
    const auto group = m_model->groupOfChamber(chamber);
    if (group >= 0) {
        return m_model->index(m_model->placeInGroup(chamber), column, m_model->index(static_cast<int>(group), 0));
    }
    return m_model->index(m_model->topLevelRowOfChamber(chamber), column);
}

QModelIndex ExperimentTable::poolingCell(std::size_t pooling, int column)
{
    // Poolings fill the first top-level rows in order, so the pooling number is the row.
    return m_model->index(static_cast<int>(pooling), column);
}

QStringList ExperimentTable::sortedNames()
{
    QStringList names;
    for (int row = 0; row < m_sorting->rowCount(); ++row) {
        names << m_sorting->index(row, 0).data().toString();
    }
    return names;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> ExperimentTable::positions()
{
    // Pairs follow the chamber order of the experiment, not the order of the rows.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> result;
    for (const auto& chamber : experiment().chambers()) {
        result.emplace_back(chamber->position(), chamber->subPosition());
    }
    return result;
}

std::vector<std::wstring> ExperimentTable::auditMessages()
{
    std::vector<std::wstring> messages;
    for (const auto& entry : experiment().auditTrail()) {
        messages.push_back(entry.message);
    }
    return messages;
}

} // namespace Vostra::TestSupport
