// The 2-D dot plot on an experiment with electronic records: dots per class and the heat map,
// threshold and polygon write-back with their audit texts, the access right, the polygon
// creator, and the zones plots of the experiment screens.

#include "visualization/dotplots/Dotplot2d.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"
#include "visualization/dotplots/PolygonCreator2d.h"

#include "SessionLostAtTheEntry.h"
#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TemporaryZoningWriteProbe.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/PlotMouse.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/zoning/ZoneTexts.h"
#include "liborvidqt/zoning/Zoning.h"
#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotItemThreshold.h"
#include "zoningeditor/PlotItemZone.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_symbol.h>
#include <qwt_scale_widget.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::drag;
using TestSupport::leftClick;
using TestSupport::pixelOf;
using TestSupport::rightClick;
namespace Zn = LibOrvidQt::Zoning;

// The numbers have gaps on purpose of the checks below: channel 2 is at position 1 and channel 4
// at position 2, so mixing up channel and position gives wrong results.
const std::vector<std::size_t> channels{0, 2, 4};

// An empty trail gives an empty text, so a missing entry shows up as a failed comparison and not
// as access to a last element that does not exist.
std::wstring lastAudit(const ExperimentDataSet& dataSet)
{
    const auto trail = dataSet.experiment().auditTrail();
    return trail.empty() ? std::wstring() : trail.back().message;
}

// Holds one session and one data set per test. A test first calls load() with its zoning, then
// creates a plot on the data set and calls show(). Tests that loop call load() again, which
// replaces the experiment, so each plot must be gone by then; the loops keep theirs inside the
// body.
class Dotplot2dTest : public ::testing::Test {
protected:
    // Zone containers and polygon selections travel through signals and are read back from spies
    // as QVariant values, which needs their types registered.
    Dotplot2dTest() { LibOrvidQt::Data::registerDataSetMetaTypes(); }

    // Two chambers of 300 droplets over channels 0, 2 and 4 with the given zoning.
    void load(const Zn::Zoning& zoning)
    {
        session.loginWithAllPermissions(L"admin");
        TestSupport::ExperimentBuilder builder;
        builder.chambers(2).dropletsPerChamber(300).channels(channels);
        // Starts without chambers; the builder's chambers are then moved in one by one, and the
        // zoning is set once both are present.
        auto experiment = TestSupport::experimentWithChambers(channels, 0, LibElectronicRecords::RegulatoryData());
        for (auto& chamber : builder.buildChambers()) {
            experiment.addChamber(std::move(*chamber));
        }
        experiment.resetZoning(zoning);
        // Clears the modified mark left by building, so the loaded experiment starts as unchanged.
        experiment.setModified(false);
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels.size())}, {}));
    }

    // Puts 3000 on each channel, so the two lines of any channel pair cross at (3000, 3000), where
    // the drag tests take hold of them.
    static Zn::PosNegThreshold thresholds(bool common)
    {
        return TestSupport::uniformThresholdZoning(channels, 2, common, 3000);
    }

    // Fixes the size and both axes at 0 to 10000, so plot coordinates map to known pixels. One
    // pixel is then at least 20 units wide and 25 high, which is why positions set by mouse are
    // compared with a tolerance of 40. The events processed at the end let queued updates finish
    // before the first gesture.
    template <class Plot> void show(Plot& plot, const QList<Index>& chambers = {Index(0)})
    {
        plot.resize(500, 400);
        plot.setAxisScale(QwtPlot::xBottom, 0, 10000);
        plot.setAxisScale(QwtPlot::yLeft, 0, 10000);
        plot.show();
        plot.onChamberSelectionChanged(chambers);
        plot.updateAxes();
        plot.replot();
        QApplication::processEvents();
    }

    // boost::get throws when the zoning is of the other kind, so a test reading the wrong one
    // fails. The reference points into the current experiment and does not outlive the next
    // load().
    const Zn::PosNegThreshold& temporaryThresholds() const
    {
        return boost::get<Zn::PosNegThreshold>(dataSet.experiment().temporaryZoning());
    }
    const Zn::Polygons& temporaryPolygons() const
    {
        return boost::get<Zn::Polygons>(dataSet.experiment().temporaryZoning());
    }

    // Declared before the data set so that the session is still there when the data set is
    // destroyed.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
};

TEST_F(Dotplot2dTest, EveryDropletIsInTheCurveOfItsClassAndTheHeatMapGreysTheDots)
{
    load(thresholds(true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    // The chambers are selected in reverse, so the order of the dots must follow the selection and
    // not the chamber numbers.
    show(plot, {Index(1), Index(0)});

    // The expected curves, chamber 1 first, with the classifier of the data model.
    std::vector<QVector<QPointF>> expected(9);
    // The same reversed order as in the selection; within a chamber the droplets follow in stored
    // order, so the curves can be compared point by point.
    for (const std::size_t chamber : {std::size_t{1}, std::size_t{0}}) {
        for (const auto& droplet : LibOrvidQt::Data::chamberDropletRange(&dataSet, chamber)) {
            const LibOrvidQt::DotClassifier2d classifier(
                &dataSet, 0, std::vector<std::size_t>(droplet.zones.begin(), droplet.zones.end()), 0, 2, {});
            // The class chooses the curve, judged by the temporary zoning. Channel 0 gives x and
            // channel 2 gives y, matching the channels passed to the plot.
            expected[LibOrvidQt::dotClass(classifier, dataSet.experiment().temporaryZoning())].append(
                QPointF(static_cast<double>(droplet.fluorescence.at(0)), static_cast<double>(droplet.fluorescence.at(2))));
        }
    }
    std::size_t total = 0;
    for (std::size_t k = 0; k < 9; ++k) {
        const auto* data = plot.curve(k)->data();
        // The sizes are checked first and stop the test on a mismatch, so the loop below never
        // indexes past the expected points.
        ASSERT_EQ(data->size(), static_cast<std::size_t>(expected[k].size())) << "class " << k;
        for (std::size_t i = 0; i < data->size(); ++i) {
            ASSERT_EQ(data->sample(i), expected[k][static_cast<int>(i)]) << "class " << k << " point " << i;
        }
        total += data->size();
    }
    // Two chambers of 300 droplets: each droplet is in exactly one curve, with none lost and none
    // drawn twice.
    EXPECT_EQ(total, 600u);
    EXPECT_GE(plot.nbOfRenderedCurves(), 2) << "negatives and positives of both channels";
    EXPECT_EQ(plot.plotKind(), QStringLiteral("2Dplot_") + dataSet.channelName(0) + "_" + dataSet.channelName(2));
    EXPECT_FALSE(plot.axisEnabled(QwtPlot::yRight));

    // Switching the heat map on changes several things at once: the right axis appears with its
    // colour bar, population display goes on, and the dots turn grey.
    plot.updateHeatmapSettings({true, 1});
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::yRight));
    EXPECT_TRUE(plot.axisWidget(QwtPlot::yRight)->isColorBarEnabled());
    EXPECT_TRUE(plot.populationDisplay()) << "faint polygon fills";
    EXPECT_TRUE(plot.heatmap().shown());
    // Tests that the centre of the plot does not have a negative value; stated as a negation, it
    // also lets a NaN pass.
    EXPECT_FALSE(plot.heatmap().layer()->data()->value(5000, 5000) < 0);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(plot.curve(k)->symbol()->brush().color().rgb(), QColor(Qt::lightGray).rgb()) << k;
        if (k > 0) {
            // Curve 0 must stay on top of the other eight once colour no longer tells the classes
            // apart.
            EXPECT_GT(plot.curve(0)->z(), plot.curve(k)->z());
        }
    }
    // Switching off has to undo both the axis and the population display, not just hide the layer.
    plot.updateHeatmapSettings({false, 1});
    EXPECT_FALSE(plot.axisEnabled(QwtPlot::yRight));
    EXPECT_FALSE(plot.populationDisplay());
}

TEST_F(Dotplot2dTest, ThresholdMovesAreClampedRoundedAndWrittenForTheChambersTheZoningCovers)
{
    load(thresholds(true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot, {Index(0), Index(1)});
    QApplication::processEvents();
    auto* x = plot.xThresholdItem();
    auto* y = plot.yThresholdItem();
    ASSERT_TRUE(x->isVisible()) << "a common zoning shows the first chamber";
    EXPECT_EQ(x->value(), 3000);
    EXPECT_EQ(x->referenceValue(), 3000);

    // Dragged past the axis end: the bound, written to every chamber.
    x->setValue(25000.4);
    emit plot.itemDoneBeingMoved({x});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(0).at(0), 10000u);
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(0), 10000u);
    // The zoning is common to the chambers, but there is one entry, and it names the first
    // selected chamber, #0.
    EXPECT_EQ(lastAudit(dataSet), L"Threshold of channel " + dataSet.channelName(0).toStdWString()
                                      + L" for chamber #0 has a new position: 10000");

    // Both lines by their crossing, listed twice: two thresholds, two entries; halves away from zero.
    const auto before = dataSet.experiment().auditTrail().size();
    x->setValue(1234.5);
    y->setValue(4321.49);
    // y is listed twice, as can happen when both lines are taken together. The handler must drop
    // the repeat: 1234.5 becomes 1235 and 4321.49 becomes 4321, with two new entries and not
    // three.
    emit plot.itemDoneBeingMoved({y, x, y});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(0), 1235u);
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(2), 4321u);
    EXPECT_EQ(dataSet.experiment().auditTrail().size(), before + 2);
    EXPECT_TRUE(Zn::equals(dataSet.experiment().zoning(), Zn::Zoning(thresholds(true)))) << "the applied zoning stays";

    // Below 0 on an axis that starts at -1: refused, the line back at the zoning.
    plot.setAxisScale(QwtPlot::xBottom, -1, 10000);
    plot.updateAxes();
    const auto entries = dataSet.experiment().auditTrail().size();
    // Clamping to the axis only raises -5 to -1, which is still negative and so refused. On an
    // axis starting at 0 the clamp would give 0 and this path would not be taken.
    x->setValue(-5);
    emit plot.itemDoneBeingMoved({x});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(0).at(0), 1235u);
    EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);
    // The item was left at -5, so 1235 shows it was read back from the temporary zoning.
    EXPECT_EQ(x->value(), 1235);
}

// Both lines moved at once: each threshold goes into the temporary zoning under the data set's
// write lock, so that a plot redrawing on a pool thread meanwhile is kept out, and each is
// announced once.
TEST_F(Dotplot2dTest, ThresholdMovesAreWrittenUnderTheWriteLockAndAnnouncedOnceEach)
{
    load(thresholds(true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot, {Index(0), Index(1)});
    QSignalSpy modified(&dataSet, &ExperimentDataSet::zoningModified);
    const TestSupport::TemporaryZoningWriteProbe probe(dataSet);
    plot.xThresholdItem()->setValue(1500);
    plot.yThresholdItem()->setValue(2500);
    // One signal carries both items, yet two writes and two announcements are expected: each line
    // is handled as a change of its own.
    emit plot.itemDoneBeingMoved({plot.xThresholdItem(), plot.yThresholdItem()});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(0), 1500u);
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(2), 2500u);
    EXPECT_EQ(probe.changes(), 2);
    EXPECT_EQ(probe.unlockedChanges(), 0);
    EXPECT_EQ(modified.count(), 2);
}

TEST_F(Dotplot2dTest, DraggingTheCrossingMovesBothLinesAndRecordsTwoEntries)
{
    load(thresholds(true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot);
    QApplication::processEvents();
    const auto entries = dataSet.experiment().auditTrail().size();
    // A press where the lines cross takes hold of both, so one mouse gesture sets x and y
    // together.
    drag(plot, QPointF(3000, 3000), QPointF(6000, 7000));
    ASSERT_EQ(dataSet.experiment().auditTrail().size(), entries + 2);
    EXPECT_NEAR(static_cast<double>(temporaryThresholds().thresholdsOfChamber(0).at(0)), 6000, 40);
    EXPECT_NEAR(static_cast<double>(temporaryThresholds().thresholdsOfChamber(0).at(2)), 7000, 40);
    // Channel 4 is not on this plot and must keep its threshold.
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(0).at(4), 3000u);
}

TEST_F(Dotplot2dTest, APerChamberZoningShowsNoItemForTwoChambersAndIgnoresMoves)
{
    load(thresholds(false));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot, {Index(0), Index(1)});
    QApplication::processEvents();
    // With separate thresholds per chamber, one line cannot stand for two chambers, so neither
    // item is shown.
    EXPECT_FALSE(plot.xThresholdItem()->isVisible());
    EXPECT_FALSE(plot.yThresholdItem()->isVisible());
    const auto entries = dataSet.experiment().auditTrail().size();
    plot.xThresholdItem()->setValue(5000);
    // The signal is emitted for a hidden item, so the handler itself has to see that there is no
    // single chamber to write to.
    emit plot.itemDoneBeingMoved({plot.xThresholdItem()});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(0).at(0), 3000u);
    EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);

    plot.onChamberSelectionChanged({Index(1)});
    QApplication::processEvents();
    EXPECT_TRUE(plot.xThresholdItem()->isVisible());
    // The hidden item had been set to 5000. Emitting again without setting a value shows that the
    // new selection put it back to 3000; otherwise 5000 would be written here.
    emit plot.itemDoneBeingMoved({plot.xThresholdItem()});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(0), 3000u) << "synchronised from the zoning again";
    plot.xThresholdItem()->setValue(5000);
    emit plot.itemDoneBeingMoved({plot.xThresholdItem()});
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(1).at(0), 5000u);
    // Only the selected chamber #1 changes under a zoning that is not common.
    EXPECT_EQ(temporaryThresholds().thresholdsOfChamber(0).at(0), 3000u);
    EXPECT_EQ(lastAudit(dataSet), L"Threshold of channel " + dataSet.channelName(0).toStdWString()
                                      + L" for chamber #1 has a new position: 5000");
}

TEST_F(Dotplot2dTest, DrawnMovedAndRemovedPolygonsReachTheZoningWithTheirAuditTexts)
{
    load(Zn::Polygons(channels, 2, true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot);
    const QPointF a(1000, 1000), b(5000, 1000), c(5000, 5000), d(1000, 5000);
    // Right clicks with Ctrl add vertices; the right click without it adds the last one and closes
    // the polygon, so four clicks give four vertices.
    rightClick(plot, a, Qt::ControlModifier);
    rightClick(plot, b, Qt::ControlModifier);
    rightClick(plot, c, Qt::ControlModifier);
    rightClick(plot, d);
    QApplication::processEvents();
    ASSERT_EQ(temporaryPolygons().channelPairCount(), 1u);
    // The arguments are zone, chamber and channel pair, so this is the outline of the first zone
    // in chamber 0.
    const QPolygonF stored = temporaryPolygons().polygon(0, 0, Zn::ChannelPair(0, 2));
    ASSERT_EQ(stored.size(), 4);
    const std::wstring pair = dataSet.channelName(0).toStdWString() + L"/" + dataSet.channelName(2).toStdWString();
    // A reverse search limited to position 0 returns 0 only if the entry begins with this text.
    EXPECT_EQ(lastAudit(dataSet).rfind(L"New polygon defined in channels " + pair + L" with position:\n", 0), 0u);
    // The part after the first line break is the vertex list, compared with the text made from the
    // stored polygon and not from the clicked points, which may differ by a pixel.
    EXPECT_EQ(lastAudit(dataSet).substr(lastAudit(dataSet).find(L'\n') + 1), Zn::polygonToText(stored));
    const QVector<QPointF> clicked{a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(stored[i].x(), clicked[i].x(), 40);
        EXPECT_NEAR(stored[i].y(), clicked[i].y(), 40);
    }
    // The preview has to be gone once the real polygon item has taken its place.
    EXPECT_EQ(plot.ownPolygonCreator()->previewItem(), nullptr);
    ASSERT_EQ(plot.polygonItems().size(), 1u);
    auto* item = plot.polygonItems().at(0);
    EXPECT_TRUE(item->isVisible());

    // A move of the item, then its removal.
    item->setVertices({QPointF(100, 100), QPointF(900, 100), QPointF(500, 900)});
    emit plot.itemDoneBeingMoved({item});
    EXPECT_EQ(lastAudit(dataSet), L"Polygon #0 defined in channels " + pair
                                      + L" for chamber #0 has a new position:\n(100;100); (900;100); (500;900)");
    QApplication::processEvents();
    // Fetched again because the refresh after the move may have replaced the item.
    item = plot.polygonItems().at(0);
    // (500, 300) lies inside the triangle just set, so the click selects the polygon that
    // removeCurrentPolygons() then deletes.
    leftClick(plot, QPointF(500, 300));
    ASSERT_EQ(plot.selectedItems().size(), 1);
    plot.removeCurrentPolygons();
    EXPECT_EQ(lastAudit(dataSet), L"Delete polygon #0");
    EXPECT_FALSE(temporaryPolygons().isZoneDefined(0));

    // A vertex beyond the int range is refused.
    QApplication::processEvents();
    const auto entries = dataSet.experiment().auditTrail().size();
    // 1e12 is far above the largest 32-bit int, about 2.1e9. The whole polygon is refused,
    // although its other vertices fit.
    plot.addNewPolygon({QPointF(0, 0), QPointF(1e12, 0), QPointF(0, 10)});
    EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);
    // The count is still 1 although zone 0 was deleted: removal leaves the zone undefined but
    // keeps its place, so the numbers of later zones do not shift.
    EXPECT_EQ(temporaryPolygons().channelPairCount(), 1u);
}

// Every gesture that changes a polygon on the plot leaves the temporary zoning holding what the
// plot shows, with one audit entry, and a later redraw from the zoning (here after another
// plot wrote a zone of its own) shows the same outline.
TEST_F(Dotplot2dTest, EveryPolygonGestureReachesTheZoningOnceAndSurvivesARedraw)
{
    const QPolygonF square({QPointF(2000, 2000), QPointF(6000, 2000), QPointF(6000, 6000), QPointF(2000, 6000)});
    // Each gesture comes with the number of vertices it must leave, starting from the four of the
    // square: one more for an added vertex, one fewer for a removed one.
    const struct {
        const char* name;
        std::function<void(Dotplot2d&)> gesture;
        std::size_t vertices; // 0: the zone is removed
    } gestures[] = {
        {"drag a vertex", [](Dotplot2d& plot) { drag(plot, QPointF(2000, 2000), QPointF(1000, 1500)); }, 4},
        {"drag the polygon", [](Dotplot2d& plot) { drag(plot, QPointF(4000, 2000), QPointF(5000, 3000)); }, 4},
        {"add a vertex", [](Dotplot2d& plot) { rightClick(plot, QPointF(4000, 6000)); }, 5},
        {"remove a vertex", [](Dotplot2d& plot) { rightClick(plot, QPointF(6000, 6000)); }, 3},
        {"remove the polygon",
         [](Dotplot2d& plot) {
             // The click on the edge selects the polygon, and only selected polygons are removed.
             leftClick(plot, QPointF(4000, 2000));
             plot.removeCurrentPolygons();
         },
         0},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        Zn::Polygons zoning(channels, 2, true);
        zoning.addZone(0, 2, square);
        // A second zone on channels 2/4, which this plot does not show but still keeps as item 1;
        // it is the one changed later from outside.
        zoning.addZone(2, 4, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)}));
        load(zoning);
        Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
        show(plot);
        ASSERT_EQ(plot.polygonItems().size(), 2u);
        const auto entries = dataSet.experiment().auditTrail().size();

        {
            // Written under the write lock, so that a plot redrawing on a pool thread meanwhile
            // is kept out, and announced once.
            QSignalSpy modified(&dataSet, &ExperimentDataSet::zoningModified);
            // The probe and the spy live only in this block, so the write made further down on
            // behalf of another plot is not counted.
            const TestSupport::TemporaryZoningWriteProbe probe(dataSet);
            g.gesture(plot);
            EXPECT_EQ(probe.changes(), 1);
            EXPECT_EQ(probe.unlockedChanges(), 0);
            EXPECT_EQ(modified.count(), 1);
        }
        // A copy of the outline as the user sees it after the gesture, to be held against the
        // zoning now and against the redrawn item later. A removed polygon counts as an empty
        // outline.
        const QList<QPointF> shown = g.vertices == 0 ? QList<QPointF>() : plot.polygonItems().at(0)->vertices();
        ASSERT_EQ(static_cast<std::size_t>(shown.size()), g.vertices);
        EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries + 1);
        // Reads the zoning anew on each call and returns an empty polygon for an undefined zone,
        // so removal can be compared like the other gestures.
        const auto stored = [this](std::size_t chamber) {
            return temporaryPolygons().isZoneDefined(0) ? temporaryPolygons().polygon(0, chamber, Zn::ChannelPair(0, 2))
                                                        : QPolygonF();
        };
        // Compared exactly, without a pixel tolerance: the zoning must hold the very points on
        // display, wherever the mouse landed.
        EXPECT_EQ(stored(0), QPolygonF(shown.toVector()));
        EXPECT_EQ(stored(1), stored(0)) << "common to all chambers";

        // Another plot moves its own polygon.
        boost::get<Zn::Polygons>(dataSet.experiment().temporaryZoning())
            .setPolygon(1, 0, QPolygonF({QPointF(0, 0), QPointF(300, 0), QPointF(0, 300)}), Zn::ChannelPair(2, 4));
        QApplication::processEvents();
        ASSERT_EQ(plot.polygonItems().size(), 2u);
        // If the gesture had reached only the item and not the zoning, this redraw would bring
        // back the old outline.
        EXPECT_EQ(plot.polygonItems().at(0)->vertices(), shown);
        EXPECT_EQ(stored(0), QPolygonF(shown.toVector()));
    }
}

// The user passed the permission check, then the records refuse the entry: the temporary
// zoning, the audit trail and the plot's items stay as they were, and the refusal is shown.
TEST_F(Dotplot2dTest, ARefusedEntryLeavesTheZoningAndTheItemsAndIsShown)
{
    const QPolygonF square({QPointF(2000, 2000), QPointF(6000, 2000), QPointF(6000, 6000), QPointF(2000, 6000)});
    // Runs once for thresholds and once for a polygon, since the two kinds are written and
    // restored in different ways.
    for (const bool polygons : {false, true}) {
        SCOPED_TRACE(polygons ? "a polygon's vertex dragged" : "both lines dragged by their crossing");
        Zn::Polygons polygonZoning(channels, 2, true);
        polygonZoning.addZone(0, 2, square);
        load(polygons ? Zn::Zoning(polygonZoning) : Zn::Zoning(thresholds(true)));
        Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
        show(plot);
        // A copy taken before the gesture; a reference would follow the change and the comparison
        // would then always succeed.
        const auto zoning = dataSet.experiment().temporaryZoning();
        const auto entries = dataSet.experiment().auditTrail().size();

        // Must stay in scope during the drag, as it makes the entry fail after the permission
        // check has passed; lost() below confirms that this point was reached.
        const SessionLostAtTheEntry lost(dataSet);
        const QStringList shown = TestSupport::labelTextsOfPopUpDuring([&plot, polygons] {
            if (polygons) {
                drag(plot, QPointF(2000, 2000), QPointF(1000, 1500));
            } else {
                drag(plot, QPointF(3000, 3000), QPointF(6000, 7000));
            }
        });
        QApplication::processEvents();
        ASSERT_TRUE(lost.lost()) << "the plot asked for the entry";
        EXPECT_TRUE(shown.contains(QStringLiteral(
            "Unable to change the zoning: Unable to write the audit trail entry: no user is logged in")))
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Zn::equals(dataSet.experiment().temporaryZoning(), zoning));
        EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);
        if (polygons) {
            // The item shows the dragged corner when the entry is refused, so getting the exact
            // square back proves that it was restored.
            ASSERT_EQ(plot.polygonItems().size(), 1u);
            EXPECT_EQ(QPolygonF(plot.polygonItems().at(0)->vertices().toVector()), square);
        } else {
            EXPECT_EQ(plot.xThresholdItem()->value(), 3000);
            EXPECT_EQ(plot.yThresholdItem()->value(), 3000);
        }
    }
}

TEST_F(Dotplot2dTest, PolygonZonesOfOtherPairsStayHiddenAndSharedZonesAreOrange)
{
    Zn::Polygons zoning(channels, 2, true);
    zoning.addZone(0, 2, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)}));
    zoning.addZone(2, 4, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)}));
    // Zone 2 is defined on the same two channels as zone 0 but in reversed order, so its x values
    // belong to channel 2.
    zoning.addZone(2, 0, QPolygonF({QPointF(0, 0), QPointF(200, 0), QPointF(0, 200)}));
    load(zoning);
    // Two populations claim zone 0. No single population colour fits it, so its fill must be the
    // shared orange and not blue.
    for (int p = 0; p < 2; ++p) {
        const auto population = dataSet.experiment().addPopulation();
        dataSet.experiment().population(population).zones = {0};
        dataSet.experiment().population(population).color = QColor(Qt::blue);
    }
    // Zone 2 belongs to this population alone and therefore takes its colour.
    const auto single = dataSet.experiment().addPopulation();
    dataSet.experiment().population(single).zones = {2};
    dataSet.experiment().population(single).color = QColor(Qt::darkGreen);
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot);
    ASSERT_EQ(plot.polygonItems().size(), 3u);
    EXPECT_TRUE(plot.polygonItems().at(0)->isVisible());
    EXPECT_FALSE(plot.polygonItems().at(1)->isVisible()) << "channels 2/4";
    EXPECT_TRUE(plot.polygonItems().at(2)->isVisible()) << "the reversed pair";
    // Stored as (200, 0) in the order 2/0, the vertex has to appear as (0, 200) on a plot with
    // channel 0 along x.
    EXPECT_EQ(plot.polygonItems().at(2)->vertices().at(1), QPointF(0, 200)) << "in the plot's channel order";
    EXPECT_EQ(plot.polygonItems().at(0)->brush().color().rgb(), QColor(246, 161, 25).rgb());
    EXPECT_EQ(plot.polygonItems().at(2)->brush().color().rgb(), QColor(Qt::darkGreen).rgb());
}

TEST_F(Dotplot2dTest, WithoutTheAnalysePermissionARightClickExplainsAndDragsChangeNothing)
{
    for (const bool polygons : {false, true}) {
        auto reader = TestSupport::ServiceSession::regulated();
        load(polygons ? Zn::Zoning(Zn::Polygons(channels, 2, true)) : Zn::Zoning(thresholds(true)));
        // Comes after load(), which logs in a user with all permissions; the plot must be created
        // and used under the reader.
        reader.loginWithoutPermissions(L"reader");
        Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
        show(plot);
        EXPECT_TRUE(plot.xThresholdItem()->isLocked());
        QString title, text;
        // Set up before the click, because the message box is modal and the click does not return
        // until the box has been closed by accept().
        TestSupport::whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        rightClick(plot, QPointF(1000, 1000), Qt::ControlModifier);
        EXPECT_EQ(title, QStringLiteral("PolygoneCreator Permission Penied")) << polygons;
        EXPECT_EQ(text, QStringLiteral("Permission denied to create a new Polygone.")) << polygons;
        EXPECT_FALSE(plot.ownPolygonCreator()->isCreatingPolygon());

        const auto entries = dataSet.experiment().auditTrail().size();
        const auto zoning = dataSet.experiment().temporaryZoning();
        plot.xThresholdItem()->setValue(5000);
        // Goes round the locked item straight to the handler, and addNewPolygon() below goes round
        // the mouse, so both write paths must check the permission themselves.
        emit plot.itemDoneBeingMoved({plot.xThresholdItem()});
        plot.addNewPolygon({QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)});
        EXPECT_TRUE(Zn::equals(dataSet.experiment().temporaryZoning(), zoning)) << polygons;
        EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);
    }
}

TEST_F(Dotplot2dTest, TheCreatorDropsTwoVertexPolygonsAndMakesDiamondsWithShift)
{
    load(Zn::Polygons(channels, 2, true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot);
    auto* creator = plot.ownPolygonCreator();
    rightClick(plot, QPointF(1000, 1000), Qt::ControlModifier);
    ASSERT_NE(creator->previewItem(), nullptr);
    QTest::mouseMove(&plot, pixelOf(plot, QPointF(3000, 3000)));
    // One point is the clicked vertex and the other follows the cursor, so the move changes the
    // second point without adding a third.
    EXPECT_EQ(creator->points().size(), 2) << "a move adds no vertex";
    // The closing click leaves only two vertices, which enclose no area. The creator ends the
    // drawing and stores nothing.
    rightClick(plot, QPointF(4000, 1000));
    EXPECT_EQ(creator->previewItem(), nullptr);
    EXPECT_FALSE(creator->isCreatingPolygon());
    EXPECT_EQ(temporaryPolygons().channelPairCount(), 0u);

    const QPointF click(5000, 5000);
    // With Shift a single click is enough: the polygon is complete at once and goes straight into
    // the zoning.
    rightClick(plot, click, Qt::ShiftModifier);
    ASSERT_EQ(temporaryPolygons().channelPairCount(), 1u);
    const QPolygonF diamond = temporaryPolygons().polygon(0, 0, Zn::ChannelPair(0, 2));
    ASSERT_EQ(diamond.size(), 4);
    const QPoint centre = pixelOf(plot, click);
    // Corners relative to the click, in pixels and in the order top, left, bottom, right; pixel y
    // grows downwards, so -60 is above. The size is fixed on the screen and not in axis units.
    const QPoint offsets[] = {{0, -60}, {-60, 0}, {0, 60}, {60, 0}};
    for (int i = 0; i < 4; ++i) {
        const QPoint corner = pixelOf(plot, diamond[i]) - centre;
        // One pixel of tolerance covers rounding on the way from pixels to fluorescence and back.
        EXPECT_NEAR(corner.x(), offsets[i].x(), 1) << i;
        EXPECT_NEAR(corner.y(), offsets[i].y(), 1) << i;
    }
}

TEST_F(Dotplot2dTest, TheZonesPlotReportsPickedZonesAndKeepsThemOverARebuild)
{
    load(thresholds(true));
    // The zones are taken from the applied zoning, so the loaded thresholds are applied before the
    // plot is created.
    dataSet.applyTemporaryZoning();
    Dotplot2dWithZones plot(&dataSet, 0, 2, nullptr);
    show(plot, {});
    QApplication::processEvents();
    // Three channels, each negative or positive, give 2 * 2 * 2 = 8 zones.
    ASSERT_EQ(plot.zoneItems().size(), 8u) << "the zones of chamber 0 with no chamber selected";
    QSignalSpy changed(&plot, &Dotplot2dWithZones::zoneChanged);
    // Zones 5 (x and z positive) and 0 (all negative): the negative quadrant holds both ids.
    leftClick(plot, QPointF(8000, 1000));
    // One click may emit more than once; only the last signal has to carry the final selection,
    // followed by the x and y channels.
    ASSERT_GE(changed.count(), 1);
    const auto picked = changed.last().at(0).value<LibOrvid::ZoneContainer_t>();
    ASSERT_FALSE(picked.empty());
    EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end()));
    EXPECT_EQ(changed.last().at(1).value<std::size_t>(), 0u);
    EXPECT_EQ(changed.last().at(2).value<std::size_t>(), 2u);

    const int emitted = changed.count();
    // display() takes a selection from outside and must not answer with zoneChanged, or two views
    // that follow each other would keep triggering themselves.
    plot.display(picked);
    EXPECT_EQ(changed.count(), emitted);
    EXPECT_EQ(plot.selectedZones(), picked);
    plot.display({0, 7});
    EXPECT_EQ(plot.selectedZones(), (LibOrvid::ZoneContainer_t{0, 7}));
    EXPECT_EQ(changed.count(), emitted) << "a selection from outside is silent";

    // A zoning change of the same zone count keeps the selection.
    boost::get<Zn::PosNegThreshold>(dataSet.experiment().zoning()).setChannelThreshold(0, 2000);
    // Changed directly in the applied zoning, so the plot is told explicitly to rebuild. There are
    // still eight zones and the ids keep their meaning, so the selection can be carried over.
    plot.updateZones();
    EXPECT_EQ(plot.selectedZones(), (LibOrvid::ZoneContainer_t{0, 7}));
}

// Under thresholds of three channels two zones share each quadrant of a channel pair: the one
// displayed is drawn above the other, so every zone displayed alone is seen on every pair.
TEST_F(Dotplot2dTest, EveryZoneDisplayedAloneIsSeenOnEveryChannelPair)
{
    load(thresholds(true));
    dataSet.applyTemporaryZoning();
    // The colour in which a selected zone is drawn, used below to find that zone in the picture.
    const QRgb selection = QColor(QStringLiteral("#f78c3e")).rgb();
    for (const auto& [x, y] : {std::make_pair(0, 2), std::make_pair(0, 4), std::make_pair(2, 4)}) {
        Dotplot2dWithZones plot(&dataSet, x, y, nullptr);
        show(plot, {});
        QApplication::processEvents();
        ASSERT_EQ(plot.zoneItems().size(), 8u);
        // On channels 0/2, for example, two zones that differ only in channel 4 cover the same
        // quadrant. Eight zones share four quadrants, so each one has a partner that could hide
        // it.
        for (std::size_t zone = 0; zone < 8; ++zone) {
            plot.display({zone});
            const QImage picture = plot.grab().toImage();
            int seen = 0;
            for (int row = 0; row < picture.height(); ++row) {
                for (int column = 0; column < picture.width(); ++column) {
                    // Only pixels with exactly the selection colour count; blended ones at the
                    // edges do not.
                    seen += picture.pixel(column, row) == selection ? 1 : 0;
                }
            }
            // The limit is far above a few stray pixels, yet small beside the area of a quadrant.
            EXPECT_GT(seen, 100) << "zone " << zone << " on channels " << x << "/" << y;
        }
    }
}

TEST_F(Dotplot2dTest, ThePolygonPlotHoldsOneFreePolygonInPlaceOfTheZones)
{
    load(thresholds(true));
    Dotplot2dWithZonesAndPolygon plot(&dataSet, 0, 2, nullptr);
    show(plot);
    QApplication::processEvents();
    ASSERT_FALSE(plot.zoneItems().empty());
    QSignalSpy created(&plot, &Dotplot2dWithZonesAndPolygon::polygonCreated);
    QSignalSpy vertices(&plot, &Dotplot2dWithZonesAndPolygon::updatePolygonVertices);
    QSignalSpy removed(&plot, &Dotplot2dWithZonesAndPolygon::polygonRemoved);
    QSignalSpy without(&plot, &Dotplot2dWithZonesAndPolygon::rightClickWithoutPolygon);
    plot.cancelPolygonCreation(); // nothing being drawn

    // The same gestures as on the editing plot: three vertices with Ctrl, then a plain right click
    // that adds the fourth and closes the polygon.
    rightClick(plot, QPointF(1000, 1000), Qt::ControlModifier);
    rightClick(plot, QPointF(5000, 1000), Qt::ControlModifier);
    rightClick(plot, QPointF(5000, 5000), Qt::ControlModifier);
    rightClick(plot, QPointF(1000, 5000));
    ASSERT_NE(plot.polygon(), nullptr);
    EXPECT_EQ(created.count(), 1);
    // The vertices may be reported more than once while the polygon is being made, so only the
    // last report is examined.
    ASSERT_GE(vertices.count(), 1);
    const auto selection = vertices.last().at(0).value<LibOrvidQt::PopulationSelection>();
    EXPECT_EQ(selection.polygon().size(), 4);
    EXPECT_EQ(selection.xChannel(), 0u);
    EXPECT_EQ(selection.yChannel(), 2u);
    // While the free polygon exists the zones are taken off the plot; they return when it is
    // removed.
    EXPECT_TRUE(plot.zoneItems().empty());
    // The closing click counts as well, since at the moment of its press the polygon was not yet
    // there: three with Ctrl and one without.
    EXPECT_EQ(without.count(), 4) << "every right press before the polygon existed";
    EXPECT_TRUE(Zn::isPosNegThreshold(dataSet.experiment().temporaryZoning())) << "the zoning is not touched";

    rightClick(plot, QPointF(1000, 3000)); // on the polygon's edge
    EXPECT_EQ(without.count(), 5);
    EXPECT_NE(plot.polygon(), nullptr);
    rightClick(plot, QPointF(8000, 8000)); // beside it
    // A right click away from the polygon removes it, whereas the one on its edge just before left
    // it in place.
    EXPECT_EQ(plot.polygon(), nullptr);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(plot.zoneItems().empty()) << "the zones come back";
}

// The centres of neighbouring major tick labels of an axis lie at least one label apart.
::testing::AssertionResult labelsApart(const QwtPlot& plot, int axis)
{
    const bool horizontal = axis == QwtPlot::xBottom;
    const auto* draw = plot.axisScaleDraw(axis);
    // The label size depends on the font, so the axis widget's own font is used and not the
    // plot's.
    const QFont font = plot.axisWidget(axis)->font();
    const auto ticks = plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
    // With fewer than two ticks there is nothing to compare and the check succeeds, which is why
    // the caller also demands at least two.
    for (int i = 1; i < ticks.size(); ++i) {
        const QSizeF a = draw->labelSize(font, ticks[i - 1]);
        const QSizeF b = draw->labelSize(font, ticks[i]);
        // Labels are centred on their ticks, so half of each one lies between the two: widths of
        // 40 and 60 pixels need 50. On the vertical axis the heights count instead.
        const double needed = horizontal ? (a.width() + b.width()) / 2 : (a.height() + b.height()) / 2;
        // The absolute value is needed because pixel positions on the y axis decrease as the
        // values grow.
        const double distance = std::abs(draw->scaleMap().transform(ticks[i]) - draw->scaleMap().transform(ticks[i - 1]));
        if (distance < needed) {
            return ::testing::AssertionFailure() << "labels " << ticks[i - 1] << " and " << ticks[i] << " are "
                                                 << distance << " px apart, " << needed << " px needed";
        }
    }
    return ::testing::AssertionSuccess() << ticks.size() << " labels";
}

TEST_F(Dotplot2dTest, TickLabelsNeverOverlapOnANarrowPlotAndComeBackWhenItWidens)
{
    load(thresholds(true));
    Dotplot2d plot(&dataSet, 0, 2, nullptr, true, true);
    show(plot);
    struct Case {
        QSize size;
        double top;
    };
    // The same plot goes through all three sizes, so the last case also shows that ticks thinned
    // out on a small plot return. The top of 123456 in the second case makes for wider labels than
    // 30000.
    for (const Case& c : {Case{{200, 130}, 30000}, Case{{260, 170}, 123456}, Case{{900, 700}, 30000}}) {
        plot.resize(c.size);
        // Set again for each case, because the choice of ticks depends on both the range and the
        // new size.
        plot.setAxisScale(QwtPlot::xBottom, 0, c.top);
        plot.setAxisScale(QwtPlot::yLeft, 0, c.top);
        plot.replot();
        QApplication::processEvents();
        EXPECT_TRUE(labelsApart(plot, QwtPlot::xBottom)) << c.size.width() << " x " << c.size.height();
        EXPECT_TRUE(labelsApart(plot, QwtPlot::yLeft)) << c.size.width() << " x " << c.size.height();
        // Rules out the easy way of avoiding overlap, which would be to drop nearly every label.
        EXPECT_GE(plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).size(), 2) << c.size.width();
    }
    // Refers to the last case, 900 by 700 pixels, which is the size the plot still has after the
    // loop.
    EXPECT_GE(plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).size(), 6) << "a wide plot keeps its ticks";
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
