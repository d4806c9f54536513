// The whole plot export over the real pages: the analysis screen (2-D, 1-D and histogram
// writers) and the result graphs (uncertainty and concentration writers) registered with one
// exporter write every folder of every plot kind, in the exporter's order, each image once.

#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"
#include "gui/helpers/FileNames.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;

TEST(ExportAllPlotsTest, EveryKindIsWrittenChamberByChamberThenForAllChambersEachImageOnce)
{
    const std::vector<std::size_t> channels{0, 1, 2};
    auto experiment = TestSupport::ExperimentBuilder().channels(channels).chambers(2).dropletsPerChamber(400).build();
    experiment.setName(L"Exp");
    experiment.resetZoning(TestSupport::uniformThresholdZoning(channels, 2, true, 4000));
    for (const auto& [zone, name] : {std::make_pair(std::size_t{1}, "Blue target"), {std::size_t{2}, "Teal target"}}) {
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population({zone}, QString::fromLatin1(name), QColor(Qt::blue));
    }
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(
        LibOrvidQt::Data::ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels.size())}, {}));

    PlotExporter exporter(&dataSet);
    AnalyseDataWidget analysis(&dataSet, &exporter);
    ViewResultsGraphs results(&dataSet, &exporter);
    analysis.processNewChannelConfiguration(dataSet.axisParameters());
    analysis.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(channels));
    results.processNewChannelConfiguration(dataSet.axisParameters());

    QTemporaryDir destination;
    exporter.exportAllPlots(destination.path());

    // The order of writing, group by group: per chamber the kinds 0 to 3, then the
    // all-chambers writers of the kinds 1 to 4.
    std::vector<QString> groups;
    const QString tags[] = {chamberSelectionFileTag(&dataSet, {Index(0)}), chamberSelectionFileTag(&dataSet, {Index(1)})};
    for (const auto& tag : tags) {
        for (const char* folder : {"Dotplot2D", "Dotplot1D", "Histogram", "Uncertainty_Curve"}) {
            groups.push_back(QString::fromLatin1(folder) + "/" + tag + "_");
        }
    }
    for (const char* folder :
         {"Dotplot1D_All_Chambers", "Histogram_All_Chambers", "Uncertainty_Curve_All_Chambers", "Concentration_Graph"}) {
        groups.push_back(QString::fromLatin1(folder) + "/");
    }
    const auto groupOf = [&groups](const QString& relative) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto folderEnd = groups[g].indexOf('/');
            if (relative.startsWith(groups[g]) && relative.indexOf('/', folderEnd + 1) < 0) {
                return static_cast<int>(g);
            }
        }
        return -1;
    };

    struct Written {
        QString relative;
        int group;
        std::filesystem::file_time_type time;
    };
    std::vector<Written> written;
    std::map<int, int> perGroup;
    QDirIterator files(destination.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(destination.path()).relativeFilePath(path);
        const int group = groupOf(relative);
        EXPECT_GE(group, 0) << relative.toStdString();
        ++perGroup[group];
        written.push_back({relative, group, std::filesystem::last_write_time(path.toStdString())});
    }
    // Three 2-D pairs, three channels and two populations.
    const std::map<int, int> expected{{0, 3}, {1, 3}, {2, 3}, {3, 2}, {4, 3}, {5, 3}, {6, 3}, {7, 2},
                                      {8, 3}, {9, 3}, {10, 2}, {11, 2}};
    EXPECT_EQ(perGroup, expected);
    const auto [first, last] = std::minmax_element(written.begin(), written.end(),
                                                   [](const Written& a, const Written& b) { return a.time < b.time; });
    ASSERT_LT(first->time, last->time) << "the file times tell no order";
    // An image written after another belongs to the same group or a later one: no writer
    // rewrote an earlier group's image.
    for (const auto& a : written) {
        for (const auto& b : written) {
            if (a.time < b.time) {
                EXPECT_LE(a.group, b.group) << a.relative.toStdString() << " before " << b.relative.toStdString();
            }
        }
    }
    // The export leaves every chamber selected.
    EXPECT_EQ(dataSet.selectedChambers().size(), 2u);
}

} // namespace
} // namespace Vostra::Gui
