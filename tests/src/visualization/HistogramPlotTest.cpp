#include "visualization/dotplots/HistogramPlot.h"

#include "SessionLostAtTheEntry.h"
#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TemporaryZoningWriteProbe.h"
#include "guitestsupport/ModalWatcher.h"
#include "testsupport/LogCapture.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_plot_histogram.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;
namespace Zoning = LibOrvidQt::Zoning;

std::vector<double> barHeights(const HistogramPlot& plot)
{
    std::vector<double> heights;
    for (const auto* histogram : plot.histograms()) {
        for (std::size_t i = 0; i < histogram->dataSize(); ++i) {
            heights.push_back(histogram->sample(i).value);
        }
    }
    return heights;
}

// Chambers of the given droplet counts over channels 0, 1 and 2 ("Green" is channel 2), with
// electronic records and an analyst logged in, under threshold zoning.
struct Histogram {
    Histogram(const std::vector<std::size_t>& counts, bool common)
    {
        session.loginWithAllPermissions(L"admin");
        auto experiment = TestSupport::experimentWithDropletCounts({0, 1, 2}, counts);
        experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        dataSet = TestSupport::dataSetOf(std::move(experiment));
        Zoning::PosNegThreshold thresholds({0, 1, 2}, counts.size(), common);
        thresholds.setThreshold(2, 0, 1200);
        dataSet->resetZoning(thresholds);
        plot = std::make_unique<HistogramPlot>(dataSet.get(), 2, nullptr);
        plot->resize(400, 300);
    }
    void select(std::vector<std::uint64_t> chambers)
    {
        QList<Index> indexes;
        for (const auto chamber : chambers) {
            indexes.append(Index(chamber));
        }
        plot->onChamberSelectionChanged(indexes);
        plot->redraw();
    }
    void drag(double value)
    {
        plot->thresholdItem()->setValue(value);
        emit plot->findChild<ZoningEditor::PlotItemEditor*>()->endItemMoving({plot->thresholdItem()});
    }
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<HistogramPlot> plot;
};

// The centres of neighbouring major tick labels of the bottom axis lie at least one label apart
// on histograms as narrow as the 1366 x 768 window makes them, over a chamber's whole range, and
// a wide histogram keeps its ticks.
TEST(HistogramPlot, TheBottomAxisLabelsNeverOverlapAndAWidePlotKeepsItsTicks)
{
    Histogram histogram({30, 20}, true);
    histogram.select({0, 1});
    HistogramPlot& plot = *histogram.plot;
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    // The page's bounds, then the window's sizes.
    plot.setAxisScale(QwtPlot::xBottom, 0, 70000);
    plot.replot();
    int ticks = 0;
    for (const QSize size : {QSize(340, 250), QSize(480, 300), QSize(1100, 500)}) {
        plot.resize(size);
        QCoreApplication::processEvents();
        const auto* draw = plot.axisScaleDraw(QwtPlot::xBottom);
        const QFont font = plot.axisWidget(QwtPlot::xBottom)->font();
        const auto major = plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
        ticks = major.size();
        EXPECT_GE(ticks, 2) << size.width();
        for (int i = 1; i < major.size(); ++i) {
            const double needed =
                (draw->labelSize(font, major[i - 1]).width() + draw->labelSize(font, major[i]).width()) / 2;
            const double apart =
                std::abs(draw->scaleMap().transform(major[i]) - draw->scaleMap().transform(major[i - 1]));
            EXPECT_GE(apart, needed) << size.width() << ": labels " << major[i - 1] << " and " << major[i];
        }
    }
    EXPECT_GE(ticks, 8) << "the wide plot";
}

// The bottom axis as a redraw scales it to the bars, at the widths of the histogram test above:
// a narrow plot labels fewer of its major ticks, the labels it draws stand at least one label
// apart, and its range, its ticks and its bars are those of the wide plot, which labels them all.
TEST(HistogramPlot, TheSelfScalingBottomAxisLabelsFewerTicksOnANarrowPlotAndKeepsItsRangeAndBars)
{
    Histogram histogram({30, 20}, true);
    HistogramPlot& plot = *histogram.plot;
    plot.resize(1100, 500);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    histogram.select({0, 1});
    ASSERT_TRUE(plot.axisAutoScale(QwtPlot::xBottom));
    const QwtScaleDiv wide = plot.axisScaleDiv(QwtPlot::xBottom);
    const std::vector<double> bars = barHeights(plot);
    ASSERT_GE(wide.ticks(QwtScaleDiv::MajorTick).size(), 8);

    const struct {
        QSize size;
        bool thinned;
    } cases[] = {{QSize(340, 250), true}, {QSize(480, 300), true}, {QSize(1100, 500), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        plot.resize(c.size);
        QCoreApplication::processEvents();
        histogram.select({0, 1});
        QCoreApplication::processEvents();
        EXPECT_TRUE(plot.axisAutoScale(QwtPlot::xBottom));
        EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom), wide);
        EXPECT_EQ(barHeights(plot), bars);
        const auto* draw = plot.axisScaleDraw(QwtPlot::xBottom);
        const QFont font = plot.axisWidget(QwtPlot::xBottom)->font();
        QList<double> labelled;
        for (const double tick : wide.ticks(QwtScaleDiv::MajorTick)) {
            if (!draw->label(tick).isEmpty()) {
                labelled.append(tick);
            }
        }
        EXPECT_EQ(labelled.size() < wide.ticks(QwtScaleDiv::MajorTick).size(), c.thinned);
        EXPECT_GE(labelled.size(), 2);
        EXPECT_EQ(labelled.value(0), 0.0) << "the labels count from 0";
        for (int i = 1; i < labelled.size(); ++i) {
            const double needed =
                (draw->labelSize(font, labelled[i - 1]).width() + draw->labelSize(font, labelled[i]).width()) / 2;
            const double apart =
                std::abs(draw->scaleMap().transform(labelled[i]) - draw->scaleMap().transform(labelled[i - 1]));
            EXPECT_GE(apart, needed) << "labels " << labelled[i - 1] << " and " << labelled[i];
        }
    }
}

TEST(HistogramPlot, EightyBinsOfTheSelectedChambersWithEmptyBinsAtATenth)
{
    Histogram h({0, 3, 2}, true);
    h.select({0});
    ASSERT_EQ(h.plot->histograms().size(), 1);
    EXPECT_EQ(barHeights(*h.plot), std::vector<double>(80, 0.1)) << "no droplet";

    h.select({1, 2});
    const auto heights = barHeights(*h.plot);
    ASSERT_EQ(heights.size(), 80u);
    EXPECT_EQ(heights[1], 5) << "values 1000 to 1002 and 1000 to 1001 in channel 2";
    EXPECT_EQ(h.plot->histograms().front()->title().text(), QStringLiteral("Channel #2"));
    EXPECT_EQ(h.plot->histograms().front()->brush().color(), h.dataSet->channelColor(2));
    EXPECT_FALSE(h.plot->isDirty());

    const QRectF line = h.plot->thresholdItem()->boundingRect();
    EXPECT_EQ(line.top(), 0.1);
    EXPECT_EQ(line.bottom(), 7.5) << "1.5 times the largest bin";

    h.plot->onChamberSelectionChanged({});
    h.plot->redraw();
    EXPECT_TRUE(h.plot->histograms().isEmpty());
    EXPECT_FALSE(h.plot->thresholdItem()->isVisible());
}

TEST(HistogramPlot, TheLineShowsOnlyForOneChamberOrCommonThresholds)
{
    struct Case {
        bool common;
        std::vector<std::uint64_t> chambers;
        bool shown;
    };
    for (const auto& c : {Case{false, {0}, true}, Case{false, {0, 1}, false}, Case{true, {0, 1}, true}}) {
        Histogram h({4, 4}, c.common);
        h.select(c.chambers);
        EXPECT_EQ(h.plot->thresholdItem()->isVisible(), c.shown) << c.common << " " << c.chambers.size();
        if (c.shown) {
            EXPECT_EQ(h.plot->thresholdItem()->value(), 1200);
            EXPECT_EQ(h.plot->thresholdItem()->referenceValue(), 1200);
        }
    }
}

TEST(HistogramPlot, ADragPastTheRightEndWritesTheRoundedUpperBound)
{
    Histogram h({4, 4}, true);
    h.select({1});
    h.plot->setAxesBounds({0, 30000.6, 0, 10});
    h.drag(40000);
    for (std::uint64_t chamber : {0u, 1u}) {
        EXPECT_EQ(Zoning::threshold(h.dataSet->experiment().temporaryZoning(), {2, Index(chamber)}), 30001u);
    }
    EXPECT_EQ(Zoning::threshold(h.dataSet->experiment().zoning(), {2, Index(0)}), 1200u);
    const auto trail = h.dataSet->experiment().auditTrail();
    ASSERT_FALSE(trail.empty());
    EXPECT_EQ(trail.back().message, L"Threshold of channel Green for chamber #1 has a new position: 30001");
    EXPECT_EQ(h.plot->thresholdItem()->value(), 30001) << "the zoning's notification moves the line";

    h.drag(1234.5);
    EXPECT_EQ(h.dataSet->experiment().auditTrail().back().message,
              L"Threshold of channel Green for chamber #1 has a new position: 1235");
}

// The threshold goes into the temporary zoning under the data set's write lock, so that a plot
// redrawing on a pool thread meanwhile is kept out, and is announced once.
TEST(HistogramPlot, ADragWritesTheThresholdUnderTheWriteLockAndAnnouncesItOnce)
{
    Histogram h({4, 4}, true);
    h.select({1});
    h.plot->setAxesBounds({0, 30000, 0, 10});
    QSignalSpy modified(h.dataSet.get(), &ExperimentDataSet::zoningModified);
    const TestSupport::TemporaryZoningWriteProbe probe(*h.dataSet);
    h.drag(5000);
    EXPECT_EQ(Zoning::threshold(h.dataSet->experiment().temporaryZoning(), {2, Index(1)}), 5000u);
    EXPECT_EQ(probe.changes(), 1);
    EXPECT_EQ(probe.unlockedChanges(), 0);
    EXPECT_EQ(modified.count(), 1);
}

TEST(HistogramPlot, ARefusedEntryLeavesTheZoningAndTheLineAndIsShown)
{
    Histogram h({4, 4}, true);
    h.select({1});
    h.plot->setAxesBounds({0, 30000, 0, 10});
    const auto entries = h.dataSet->experiment().auditTrail().size();
    const SessionLostAtTheEntry lost(*h.dataSet);
    const QStringList shown = TestSupport::labelTextsOfPopUpDuring([&h] { h.drag(5000); });
    ASSERT_TRUE(lost.lost()) << "the plot asked for the entry";
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "Unable to change the zoning: Unable to write the audit trail entry: no user is logged in")))
        << shown.join(QLatin1Char('|')).toStdString();
    for (std::uint64_t chamber : {0u, 1u}) {
        EXPECT_EQ(Zoning::threshold(h.dataSet->experiment().temporaryZoning(), {2, Index(chamber)}), 1200u);
    }
    EXPECT_EQ(h.dataSet->experiment().auditTrail().size(), entries);
    EXPECT_EQ(h.plot->thresholdItem()->value(), 1200) << "the line is back at the zoning";
}

TEST(HistogramPlot, TheLogScaleLiftsTheLowerBoundAfterATenthOfASecond)
{
    Histogram h({50}, true);
    h.select({0});
    h.plot->setYAxisScaleLinearOrLog(false);
    EXPECT_FALSE(h.plot->isAxisScaleLinear());
    QTest::qWait(150);
    EXPECT_EQ(h.plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 0.5);
    h.plot->setYAxisScaleLinearOrLog(true);
    EXPECT_EQ(h.plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 0);
}

TEST(HistogramPlot, UpdateAxisSetsYFromTheChannelAndXFromTheLastEntry)
{
    Histogram h({50}, true);
    h.select({0});
    LibOrvidQt::AxisParameter y;
    y.channel_id = 2;
    y.title = QStringLiteral("Green");
    y.minimum = 0;
    y.maximum = 40;
    LibOrvidQt::AxisParameter other = y;
    other.channel_id = 0;
    other.maximum = 7;
    LibOrvidQt::AxisParameter x = y;
    x.channel_id = std::numeric_limits<std::size_t>::max();
    x.minimum = 0;
    x.maximum = 20000;
    h.plot->updateAxis({y, other, x});
    h.plot->redraw();
    EXPECT_EQ(h.plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 40) << "the view survives its redraw";
    EXPECT_EQ(h.plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 20000);
    EXPECT_EQ(h.plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Green (RFU)"));
    EXPECT_EQ(h.plot->yChannelName(), QStringLiteral("Green (Linear)"));
    h.plot->onChamberSelectionChanged({Index(0)});
    h.plot->redraw();
    EXPECT_NE(h.plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 40) << "a new selection fits the data";
}

TEST(HistogramPlot, ADropletWithoutTheChannelLeavesThePlotDirtyWithAnErrorLine)
{
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {5});
    HistogramPlot plot(dataSet.get(), 4, nullptr);
    LogCapture log;
    plot.onChamberSelectionChanged({Index(0)});
    plot.redraw();
    EXPECT_TRUE(plot.isDirty());
    EXPECT_NE(log.text().find(L"HistogramPlot not drawn: invalid map<K, T> key"), std::wstring::npos) << log.text();
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
