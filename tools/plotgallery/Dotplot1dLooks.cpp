#include "Dotplot1dLooks.h"

#include "gallery/Gallery.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/HistogramPlot.h"
#include "visualization/dotplots/ManualDotplot1d.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace Vostra::Tools {

namespace {

using Gui::Visualization::Dotplots::Dotplot1d;
using Gui::Visualization::Dotplots::HistogramPlot;
using Gui::Visualization::Dotplots::ManualDotplot1d;
using LibOrvid::Index;
namespace Zoning = LibOrvidQt::Zoning;

// Three chambers of 3,000, 1,500 and 2,400 droplets over Blue, Teal and Green, with a
// threshold per chamber in Green.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> threeChambers()
{
    const TestSupport::ChannelClusters green{2500, 9000, 700, 0.3};
    auto dataSet = TestSupport::dataSetOf(
        TestSupport::ExperimentBuilder().channels({0, 1, 2}).clusters(2, green).chambers(3).dropletsPerChamber(3000).build());
    Zoning::PosNegThreshold thresholds({0, 1, 2}, 3, false);
    thresholds.setThreshold(2, 0, 5200);
    thresholds.setThreshold(2, 1, 6000);
    thresholds.setThreshold(2, 2, 4700);
    dataSet->resetZoning(thresholds);
    return dataSet;
}

const QList<Index> allThree{Index(0), Index(1), Index(2)};

void waitFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents();
    }
}

} // namespace

void dotplot1dLooks(Gallery& gallery)
{
    const auto dataSet = threeChambers();
    {
        Dotplot1d plot(dataSet.get(), 2, nullptr);
        plot.resize(640, 400);
        plot.show();
        plot.setSelection(allThree);
        gallery.save(&plot, QStringLiteral("dotplot1d_three_chambers_shuffled"));
    }
    {
        Dotplot1d plot(dataSet.get(), 2, nullptr);
        plot.resize(640, 400);
        plot.setDisplayMode(1);
        plot.show();
        plot.setSelection(QList<Index>{Index(1)});
        gallery.save(&plot, QStringLiteral("dotplot1d_one_chamber_spatial"));
    }
    {
        ManualDotplot1d plot(dataSet.get(), 2, nullptr);
        plot.resize(640, 400);
        plot.show();
        plot.setSelection(allThree);
        plot.setThresholdFromMap({{2, 5500}}, true);
        gallery.save(&plot, QStringLiteral("manual_dotplot1d"));
    }
    for (const bool linear : {true, false}) {
        HistogramPlot plot(dataSet.get(), 2, nullptr);
        plot.resize(640, 400);
        plot.show();
        plot.onChamberSelectionChanged(QList<Index>{Index(0)});
        plot.setYAxisScaleLinearOrLog(linear);
        waitFor(150);
        gallery.save(&plot, linear ? QStringLiteral("histogram_linear") : QStringLiteral("histogram_log"));
    }
}

} // namespace Vostra::Tools
