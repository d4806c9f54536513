// The histogram pages and the result graphs over the builder's twelve chambers with three
// populations: the histogram tab on page 2 of 3 with one logarithmic histogram, and both result
// tabs with one chamber and with all twelve on a logarithmic concentration scale.

#include "ShellGallery.h"

#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/results/LinearLogWidget.h"
#include "screens/results/ViewResultsConcentrationGraphs.h"
#include "screens/results/ViewResultsUncertaintyGraph.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/widgets/TabWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTranslator>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::Data::HistogramPage;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::ExperimentMvc::SortedIndex;

// Twelve chambers in channels 0, 2 and 4 split at 4000, and one population of the droplets
// positive in each channel.
void loadTwelveChambers(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    const std::vector<std::size_t> channels{0, 2, 4};
    auto experiment = TestSupport::ExperimentBuilder().channels(channels).chambers(12).dropletsPerChamber(16000).build();
    experiment.resetZoning(TestSupport::uniformThresholdZoning(channels, 12, true, 4000));
    const char* names[] = {"EGFR L858R", "KRAS G12D", "Reference"};
    const char* colours[] = {"#2B4B9B", "#67B32E", "#E52620"};
    for (std::size_t p = 0; p < 3; ++p) {
        std::vector<std::size_t> zones;
        for (std::size_t zone = 0; zone < 8; ++zone) {
            if ((zone >> p) & 1U) {
                zones.push_back(zone);
            }
        }
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population(std::move(zones), QString::fromUtf8(names[p]), QColor(colours[p]));
    }
    dataSet.setExperiment(
        LibOrvidQt::Data::ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels.size())}, {}));
}

HistogramPage histogramPage(std::size_t a, std::size_t b, std::size_t c, const PlotBounds& bounds)
{
    HistogramPage page;
    const std::pair<LibOrvidQt::Data::PlotPosition, std::size_t> cells[] = {
        {{0U, 0U}, a}, {{0U, 1U}, b}, {{1U, 0U}, c}};
    for (const auto& [cell, channel] : cells) {
        LibOrvidQt::Data::HistogramPlotSet entry;
        entry.y_channel = channel;
        entry.bounds = bounds;
        page.emplace(cell, entry);
    }
    return page;
}

QList<SortedIndex> firstRows(int count)
{
    QList<SortedIndex> rows;
    for (int row = 0; row < count; ++row) {
        rows.append(SortedIndex(row));
    }
    return rows;
}

} // namespace

void addResultScreens(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    loadTwelveChambers(dataSet);
    Gui::PlotExporter exporter(&dataSet);
    {
        Gui::HistogramPlotsWidget page(&dataSet, &exporter);
        page.resize(1600, 950);
        page.show();
        page.processNewChannelConfiguration(dataSet.axisParameters());
        page.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1), LibOrvid::Index(2), LibOrvid::Index(3)});
        auto second = histogramPage(4, 0, 2, PlotBounds(0, 12000, 0.5, 2000));
        second.at({0U, 1U}).scale_linear = false;
        page.loadNewPlotSets({histogramPage(0, 2, 4, PlotBounds(0, 12000, 0, 600)), second,
                              histogramPage(2, 4, 0, PlotBounds(500, 9000, 0, 800))});
        page.zoningWidget()->findChild<QPushButton*>(QStringLiteral("next_page_btn"))->click();
        settle(300);
        gallery.save(&page, QStringLiteral("histogram_page_2_of_3_one_log"));
    }
    {
        Gui::ViewResultsGraphs screen(&dataSet, &exporter);
        screen.resize(1600, 950);
        screen.show();
        screen.processNewChannelConfiguration(dataSet.axisParameters());
        for (const int chambers : {1, 12}) {
            screen.setChamberSelection(firstRows(chambers));
            if (chambers == 12) {
                for (std::size_t box = 0; box < Gui::LinearLogWidget::boxCount; ++box) {
                    screen.concentrationPage()->settingsBox()->scaleAutomaticallyChanged(box, false);
                }
            }
            for (int tab = 0; tab < 2; ++tab) {
                screen.tabs()->setCurrentIndex(tab);
                settle(200);
                gallery.save(&screen, QStringLiteral("result_graphs_%1_%2")
                                          .arg(tab == 0 ? QStringLiteral("concentration") : QStringLiteral("uncertainty"))
                                          .arg(chambers == 1 ? QStringLiteral("one_chamber")
                                                             : QStringLiteral("twelve_chambers_log")));
            }
        }
    }
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
