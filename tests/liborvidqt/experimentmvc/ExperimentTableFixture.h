#pragma once
// A data set for the experiment-table tests: chambers "C1-A<n+1>" with sample "S<n+1>" and
// 10 x (n + 1) droplets of values 0, 1, 2, ... in channels 0 and 2, thresholds of 5 (so 5
// negatives and 10 n + 5 positives), given poolings and populations, and the
// table chain (model, sorting, views) over it. Install the user service before building:
// the validity columns exist only in a regulated run.

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "liborvidqt/experimentmvc/ResultsFilterModel.h"
#include "liborvidqt/experimentmvc/SortingModel.h"

#include <QAbstractItemModelTester>

#include <memory>
#include <vector>

namespace Vostra::TestSupport {

struct TableSetup {
    explicit TableSetup(std::size_t chambers = 3, std::vector<std::vector<std::size_t>> poolings = {},
                        std::vector<std::vector<std::size_t>> populations = {{1, 3}}, bool specificNegatives = false,
                        bool withRecords = false)
        : chambers(chambers), poolings(std::move(poolings)), populations(std::move(populations)),
          specificNegatives(specificNegatives), withRecords(withRecords)
    {
    }

    std::size_t chambers;
    std::vector<std::vector<std::size_t>> poolings;
    // The zones of each population "P<i>" (zone 1: channel 0 positive, 2: channel 2, 3: both).
    std::vector<std::vector<std::size_t>> populations;
    // Population 0 counts its negatives in zone 0 only.
    bool specificNegatives;
    bool withRecords;
    // The last ones of the chambers that hold no droplet.
    std::size_t emptyChambers = 0;
};

class ExperimentTable {
public:
    explicit ExperimentTable(const TableSetup& setup);

    LibOrvidQt::Data::ExperimentDataSet& dataSet() { return *m_data_set; }
    LibOrvidQt::Data::Experiment& experiment() { return m_data_set->experiment(); }
    LibOrvidQt::ExperimentMvc::ExperimentModel& model() { return *m_model; }
    LibOrvidQt::ExperimentMvc::SortingModel& sorting() { return *m_sorting; }
    LibOrvidQt::ExperimentMvc::DataFilterModel& dataView() { return *m_data_view; }
    LibOrvidQt::ExperimentMvc::ResultsFilterModel& resultsView() { return *m_results_view; }
    LibOrvidQt::ExperimentMvc::ChamberNameFilterModel& nameView() { return *m_name_view; }

    // The model's cell of a chamber row at top level or under its pooling row.
    QModelIndex chamberCell(std::size_t chamber, int column);
    QModelIndex poolingCell(std::size_t pooling, int column);
    // Display texts of column 0 of the sorting proxy's top-level rows.
    QStringList sortedNames();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> positions();
    std::vector<std::wstring> auditMessages();

private:
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> m_data_set;
    std::unique_ptr<LibOrvidQt::ExperimentMvc::ExperimentModel> m_model;
    std::unique_ptr<LibOrvidQt::ExperimentMvc::SortingModel> m_sorting;
    std::unique_ptr<LibOrvidQt::ExperimentMvc::DataFilterModel> m_data_view;
    std::unique_ptr<LibOrvidQt::ExperimentMvc::ResultsFilterModel> m_results_view;
    std::unique_ptr<LibOrvidQt::ExperimentMvc::ChamberNameFilterModel> m_name_view;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

} // namespace Vostra::TestSupport
