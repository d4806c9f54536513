/*
 * Drives the one-dimensional dot plot through selections, redraws and hand-emitted signals, then
 * reads back its axes, curve samples and threshold lines. The first tests need only a data set
 * with chosen droplet counts; those on threshold lines go through ThresholdPlot, which owns
 * session, data set and plot together. A drag there sets an item's value and emits the plot's move
 * signal, after which the temporary zoning, the audit trail and the refreshed items must agree.
 * AskingWriter and PlotAskedDuringExtraction add a second thread that competes for the data set's
 * lock in the middle of a redraw. The last test covers the manual plot, whose free line reports
 * its value and records nothing.
 */
#include "visualization/dotplots/ChamberNameAxis.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/ManualDotplot1d.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TemporaryZoningWriteProbe.h"
#include "SessionLostAtTheEntry.h"
#include "guitestsupport/HeldWriteLock.h"
#include "guitestsupport/ModalWatcher.h"
#include "gui/resources/ResourcePaths.h"
#include "zoningeditor/PlotItemThreshold.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_widget.h>

#include <QCoreApplication>
#include <QReadWriteLock>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;
namespace Zoning = LibOrvidQt::Zoning;

// Yields the indexes 0 to count - 1 in ascending order, so 3 gives 0, 1, 2; a count of 0 gives an
// empty selection.
QList<Index> firstChambers(int count)
{
    QList<Index> chambers;
    for (int i = 0; i < count; ++i) {
        chambers.append(Index(static_cast<std::uint64_t>(i)));
    }
    return chambers;
}

// Every point of the plot's nine curves, curve after curve.
QVector<QPointF> pointsOf(const BasicDotplot1d& plot)
{
    QVector<QPointF> points;
    // Curve order and sample order are both kept, so comparing two results also compares the order
    // in which the dots are drawn, not only their positions.
    for (std::size_t k = 0; k < plot.curveCount(); ++k) {
        const auto* data = plot.curve(k)->data();
        for (std::size_t i = 0; i < data->size(); ++i) {
            points.append(data->sample(i));
        }
    }
    return points;
}

std::vector<double> markerPositions(const QwtPlot& plot)
{
    std::vector<double> positions;
    // The item list is filtered by its run-time type id, which is what makes the static cast below
    // valid.
    for (const auto* item : plot.itemList(QwtPlotItem::Rtti_PlotMarker)) {
        positions.push_back(static_cast<const QwtPlotMarker*>(item)->xValue());
    }
    return positions;
}

// Returns null when the bottom axis has any other scale draw, so the pointer also tells whether
// the chamber names are in use.
const ChamberNameAxis2* chamberAxisOf(const QwtPlot& plot)
{
    return dynamic_cast<const ChamberNameAxis2*>(plot.axisScaleDraw(QwtPlot::xBottom));
}

TEST(Dotplot1d, OneChamberGetsAPlainDropletIndexAxis)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Installed before the plot exists, so that text translated in the constructor and text
    // translated in the redraw both come from the catalogue.
    QCoreApplication::installTranslator(&catalogue);
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {12});
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.setSelection(firstChambers(1));
    plot.redraw();
    // The title is read only after the translator is gone: the axis must already hold the
    // translated text.
    QCoreApplication::removeTranslator(&catalogue);
    const auto title = plot.axisTitle(QwtPlot::xBottom);
    EXPECT_EQ(title.text(), QStringLiteral("Droplet Index"));
    EXPECT_EQ(title.font().pointSize(), 11);
    EXPECT_TRUE(markerPositions(plot).empty());
    EXPECT_EQ(chamberAxisOf(plot), nullptr);
    EXPECT_FALSE(plot.isChamberAxisShown());
    EXPECT_EQ(pointsOf(plot).size(), 12);
}

// After several chambers, one chamber alone gets ticks of its own droplet index: evenly spaced,
// three or more over its range, not the middle of the first of the chambers shown before.
TEST(Dotplot1d, OneChamberAfterSeveralGetsTheTicksOfItsDropletIndex)
{
    // Four chambers of 1000 droplets put the first chamber's middle at 500, the tick that must not
    // survive the change to a single chamber.
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {1000, 1000, 1000, 1000});
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.resize(600, 300);
    plot.show();
    // The plot has to be on screen here, since the selection changes below go through the event
    // loop as they would for a user.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.onChamberSelectionChanged(firstChambers(4));
    QCoreApplication::processEvents();
    // Without this check the test could pass with no chamber axis ever shown, and the switch back
    // would prove nothing.
    ASSERT_TRUE(plot.isChamberAxisShown());
    plot.onChamberSelectionChanged(firstChambers(1));
    QCoreApplication::processEvents();
    ASSERT_FALSE(plot.isChamberAxisShown());
    const QwtScaleDiv& x = plot.axisScaleDiv(QwtPlot::xBottom);
    QList<double> major;
    for (const double tick : x.ticks(QwtScaleDiv::MajorTick)) {
        // A scale division may carry ticks outside its own bounds; only those inside the visible
        // range count as labels of the axis.
        if (x.contains(tick)) {
            major.append(tick);
        }
    }
    // Also guards the loop below, which takes the gap between the first two ticks as its measure.
    ASSERT_GE(major.size(), 3) << "[" << x.lowerBound() << ", " << x.upperBound() << "]";
    for (int i = 2; i < major.size(); ++i) {
        EXPECT_DOUBLE_EQ(major[i] - major[i - 1], major[1] - major[0]);
    }
    EXPECT_FALSE(major.contains(500.0)) << "the first chamber's middle in the axis of four";
}

TEST(Dotplot1d, ChambersLieSideBySideWithLabelsAtTheirMiddles)
{
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {10, 7});
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.setSelection(firstChambers(2));
    plot.redraw();
    const QwtScaleDiv& x = plot.axisScaleDiv(QwtPlot::xBottom);
    EXPECT_EQ(x.lowerBound(), 0);
    EXPECT_EQ(x.upperBound(), 117);
    // Middles are whole numbers: the first chamber spans 0 to 10 and gives 5, the second spans 10
    // to 17 and gives 10 + 7 / 2 = 13, not 13.5.
    EXPECT_EQ(x.ticks(QwtScaleDiv::MajorTick), (QList<double>{5, 13}));
    // The single marker stands on the border between the chambers, where the first one's 10
    // droplets end; two chambers need one separator.
    EXPECT_EQ(markerPositions(plot), std::vector<double>{10});
    const auto* axis = chamberAxisOf(plot);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->label(5).text(), dataSet->sortedIndexOf(Index(0)).toText());
    EXPECT_EQ(axis->label(13).text(), dataSet->sortedIndexOf(Index(1)).toText());
    // Position 10 is the border and no chamber's middle, so it has no name.
    EXPECT_TRUE(axis->label(10).isEmpty());
    EXPECT_EQ(plot.axisFont(QwtPlot::xBottom).pointSize(), 7);

    // Chamber 2's droplets (channel 0 values 100 to 106) take the indexes 10 to 16.
    const auto shuffled = pointsOf(plot);
    std::vector<double> secondChamber;
    for (const auto& point : shuffled) {
        // The first chamber's values on channel 0 are 0 to 9, so 100 splits the two chambers
        // cleanly.
        if (point.y() >= 100) {
            secondChamber.push_back(point.x());
        }
    }
    // The dots come in shuffled order; sorting leaves only the question of which indexes are
    // taken, and each must appear exactly once.
    std::sort(secondChamber.begin(), secondChamber.end());
    EXPECT_EQ(secondChamber, (std::vector<double>{10, 11, 12, 13, 14, 15, 16}));
    plot.redraw();
    EXPECT_EQ(pointsOf(plot), shuffled) << "a shuffled redraw repeats its picture";

    // Zoom and pan keep the labels at the chamber middles.
    plot.setAxisScale(QwtPlot::xBottom, 2, 40);
    // Setting the scale gives the axis ticks computed by Qwt. The navigator's signal is what makes
    // the plot put its own ticks back, and it is emitted by hand because no mouse zoom takes
    // place.
    emit plot.navigator()->xAxisDivHasChanged();
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick), (QList<double>{5, 13}));
    // Only the ticks are replaced; the zoomed range must stay as it was set.
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 2);

    // The flag takes effect with the next redraw, which raises the label font from 7 to 10 points.
    plot.setExportFlag(true);
    plot.redraw();
    EXPECT_EQ(plot.axisFont(QwtPlot::xBottom).pointSize(), 10);
}

TEST(Dotplot1d, AnUnknownOrderingDrawsInPipelineOrder)
{
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {5, 3});
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.setSelection(firstChambers(2));
    EXPECT_EQ(plot.displayMode(), 0);
    // The name matches no known ordering, so the mode becomes -1 and the redraw leaves the dots
    // unshuffled.
    emit plot.newDisplayMode(QStringLiteral("Diagonal"));
    EXPECT_EQ(plot.displayMode(), -1);
    plot.redraw();
    QVector<QPointF> natural;
    for (int k = 0; k < 5; ++k) {
        natural.append(QPointF(k, k));
    }
    // The second chamber continues the index where the first stopped: its droplets lie at x 5, 6
    // and 7 with the values 100, 101 and 102.
    for (int k = 0; k < 3; ++k) {
        natural.append(QPointF(5 + k, 100 + k));
    }
    EXPECT_EQ(pointsOf(plot), natural);
}

// With 4, 0 and 1 droplets the chambers start at 0, 4 and 4. Their middles are 2, 4 + 0 / 2 = 4
// and 4 + 1 / 2 = 4, so the last two collide. One tick and one label remain at 4, and the label
// names the last chamber.
TEST(Dotplot1d, AnEmptyChamberSharingAMiddleLeavesTheLaterLabel)
{
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {4, 0, 1});
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.setSelection(firstChambers(3));
    plot.redraw();
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick), (QList<double>{2, 4}));
    const auto* axis = chamberAxisOf(plot);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->labels().size(), 2u);
    EXPECT_EQ(axis->label(4).text(), dataSet->sortedIndexOf(Index(2)).toText());
}

// Three chambers of 100, 50 and 80 droplets over channels 0, 1 and 2 ("Green" is channel 2),
// with electronic records and the given threshold zoning.
struct ThresholdPlot {
    // Builds everything in the order the plot depends on: the user logs in, the experiment gets
    // its records and thresholds, and only then is the plot created, selected and drawn. With
    // analyst false the user has no permissions.
    explicit ThresholdPlot(bool common, bool analyst = true)
    {
        if (analyst) {
            session.loginWithAllPermissions(L"admin");
        } else {
            session.loginWithoutPermissions(L"reader");
        }
        auto experiment = TestSupport::experimentWithDropletCounts({0, 1, 2}, {100, 50, 80});
        experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        dataSet = TestSupport::dataSetOf(std::move(experiment));
        Zoning::PosNegThreshold thresholds({0, 1, 2}, 3, common);
        // The arguments are channel, chamber and value. Three different values let a test see at
        // once which chamber's threshold was read or written.
        thresholds.setThreshold(2, 0, 900);
        thresholds.setThreshold(2, 1, 950);
        thresholds.setThreshold(2, 2, 990);
        // Leaves the applied and the temporary zoning with the same thresholds, so a later
        // difference between them comes from the test's own drag.
        dataSet->resetZoning(thresholds);
        plot = std::make_unique<Dotplot1d>(dataSet.get(), 2, nullptr);
        plot->setSelection(firstChambers(3));
        plot->redraw();
    }
    // Reads the data set and not the plot's items, so a line that moved without being written does
    // not pass as a write.
    std::vector<std::size_t> temporaryThresholds() const
    {
        std::vector<std::size_t> values;
        for (std::uint64_t c = 0; c < 3; ++c) {
            values.push_back(Zoning::threshold(dataSet->experiment().temporaryZoning(), {2, Index(c)}));
        }
        return values;
    }
    // Imitates the end of a mouse drag without any mouse event. The item is looked up anew on each
    // call because a write refreshes the lines; an index past the last line throws.
    void drag(std::size_t line, double value)
    {
        auto* item = plot->thresholdItems().at(line);
        item->setValue(value);
        emit plot->itemDoneBeingMoved({item});
    }
    std::vector<std::wstring> auditMessages() const
    {
        std::vector<std::wstring> messages;
        for (const auto& entry : dataSet->experiment().auditTrail()) {
            messages.push_back(entry.message);
        }
        return messages;
    }
    // Members are destroyed in reverse order: the plot goes before the data set it points to, and
    // both go before the session ends.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<Dotplot1d> plot;
};

TEST(Dotplot1d, EachChamberHasItsLineAtItsTemporaryThreshold)
{
    ThresholdPlot t(false);
    const auto& items = t.plot->thresholdItems();
    ASSERT_EQ(items.size(), 3u);
    // Each line covers just its chamber's droplets, so the spans are running sums of the counts:
    // 0, 100, 100 + 50 = 150 and 150 + 80 = 230.
    const std::pair<double, double> spans[] = {{0, 100}, {100, 150}, {150, 230}};
    const double values[] = {900, 950, 990};
    for (std::size_t i = 0; i < 3; ++i) {
        const QRectF box = items[i]->boundingRect();
        EXPECT_EQ(box.left(), spans[i].first) << i;
        EXPECT_EQ(box.right(), spans[i].second) << i;
        EXPECT_EQ(items[i]->value(), values[i]) << i;
        // The reference value follows the applied zoning, which still equals the temporary one
        // here.
        EXPECT_EQ(items[i]->referenceValue(), values[i]) << i;
        EXPECT_EQ(items[i]->z(), 30);
        EXPECT_FALSE(items[i]->isLocked());
    }
}

TEST(Dotplot1d, ADragWritesTheRoundedClampedThresholdAndRecordsIt)
{
    ThresholdPlot t(false);
    // A fixed y range makes the clamping bound known; with automatic scaling it would depend on
    // the droplets.
    t.plot->setAxisAutoScale(QwtPlot::yLeft, false);
    t.plot->setAxisScale(QwtPlot::yLeft, 0, 5000);
    t.drag(1, 1234.5);
    // 1234.5 is rounded up to 1235, and the neighbouring chambers keep their values.
    EXPECT_EQ(t.temporaryThresholds(), (std::vector<std::size_t>{900, 1235, 990}));
    EXPECT_EQ(Zoning::threshold(t.dataSet->experiment().zoning(), {2, Index(1)}), 950u) << "only the temporary zoning";
    ASSERT_FALSE(t.auditMessages().empty());
    EXPECT_EQ(t.auditMessages().back(), L"Threshold of channel Green for chamber #1 has a new position: 1235");
    EXPECT_EQ(t.plot->thresholdItems().at(1)->value(), 1235) << "the refresh shows the written value";
    // The line has moved to 1235 while its reference stays at the applied 950.
    EXPECT_EQ(t.plot->thresholdItems().at(1)->referenceValue(), 950);

    t.drag(2, 9000.2);
    EXPECT_EQ(t.temporaryThresholds()[2], 5000u) << "above the view: the y upper bound";

    const auto entries = t.auditMessages().size();
    // The range must reach below zero: with a lower bound of 0 the clamp would turn -200 into 0
    // and the refusal would never be reached.
    t.plot->setAxisScale(QwtPlot::yLeft, -500, 5000);
    t.drag(0, -200);
    EXPECT_EQ(t.temporaryThresholds()[0], 900u) << "a negative threshold is refused";
    EXPECT_EQ(t.auditMessages().size(), entries);
}

// The threshold goes into the temporary zoning under the data set's write lock, so that a plot
// redrawing on a pool thread meanwhile is kept out, and is announced once.
TEST(Dotplot1d, ADragWritesTheThresholdUnderTheWriteLockAndAnnouncesItOnce)
{
    ThresholdPlot t(false);
    t.plot->setAxisAutoScale(QwtPlot::yLeft, false);
    t.plot->setAxisScale(QwtPlot::yLeft, 0, 5000);
    // The spy counts announcements while the probe counts writes and those made without the lock,
    // so a doubled signal and a doubled write can be told apart.
    QSignalSpy modified(t.dataSet.get(), &ExperimentDataSet::zoningModified);
    const TestSupport::TemporaryZoningWriteProbe probe(*t.dataSet);
    t.drag(1, 2000);
    EXPECT_EQ(t.temporaryThresholds(), (std::vector<std::size_t>{900, 2000, 990}));
    EXPECT_EQ(probe.changes(), 1);
    EXPECT_EQ(probe.unlockedChanges(), 0);
    EXPECT_EQ(modified.count(), 1);
}

TEST(Dotplot1d, CommonThresholdsMoveEveryChambersLine)
{
    ThresholdPlot t(true);
    t.plot->setAxisAutoScale(QwtPlot::yLeft, false);
    t.plot->setAxisScale(QwtPlot::yLeft, 0, 5000);
    // Only the first chamber's line is dragged; the common zoning carries the value to the other
    // two, and their items must follow.
    t.drag(0, 2000);
    EXPECT_EQ(t.temporaryThresholds(), (std::vector<std::size_t>{2000, 2000, 2000}));
    for (const auto* item : t.plot->thresholdItems()) {
        EXPECT_EQ(item->value(), 2000);
    }
}

TEST(Dotplot1d, PolygonZoningShowsNoLineUntilThresholdsReturn)
{
    ThresholdPlot t(false);
    t.dataSet->resetZoning(Zoning::Polygons({0, 1, 2}, 3, false));
    t.plot->redraw();
    EXPECT_TRUE(t.plot->thresholdItems().empty());
    t.dataSet->resetZoning(Zoning::PosNegThreshold({0, 1, 2}, 3, false));
    // The lines come back through the slot for a switched zoning alone, with no explicit redraw.
    t.plot->onZoningSwitched();
    EXPECT_EQ(t.plot->thresholdItems().size(), 3u);
}

TEST(Dotplot1d, ABusyDataSetKeepsTheLinesOfARefresh)
{
    ThresholdPlot t(false);
    // A copy of the item pointers, so the comparison below detects items that were deleted and
    // created again, not only changed values.
    const auto before = t.plot->thresholdItems();
    {
        TestSupport::HeldWriteLock writer(t.dataSet->lock());
        // Emitted while the write lock is held. A refresh that waited for the lock without limit
        // would hang here; it has to give up and leave the lines alone.
        emit t.dataSet->zoningModified();
    }
    EXPECT_EQ(t.plot->thresholdItems(), before);
    EXPECT_EQ(t.plot->thresholdItems().at(2)->value(), 990);
}

// Asks for the data set's write lock from the moment of ask() until release(), holding it once
// the readers let go.
class AskingWriter
{
public:
    // Keeps only a reference, so the lock must outlive this object.
    explicit AskingWriter(QReadWriteLock& lock) : m_lock(lock) {}
    // Without the join in release() a still running thread would end the program when its
    // std::thread member is destroyed.
    ~AskingWriter() { release(); }
    // May be called once per object, since assigning to a std::thread that is still joinable
    // terminates the program. It returns only when the writer is known to be queued or holding the
    // lock, so the caller needs no delay of its own.
    void ask()
    {
        m_thread = std::thread([this] {
            m_lock.lockForWrite();
            std::unique_lock<std::mutex> guard(m_mutex);
            // The predicate covers a release that comes before the wait begins, as well as
            // spurious wake-ups.
            m_changed.wait(guard, [this] { return m_released; });
            m_lock.unlock();
        });
        // Waiting: every try of the read lock fails from now on.
        while (m_lock.tryLockForRead()) {
            // A read lock that was obtained must be given back at once, or this loop would itself
            // keep the writer out.
            m_lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Can be called repeatedly, or without ask(), because only a joinable thread is joined. The
    // writer must be able to get the lock by then: a caller still holding a read lock would wait
    // here forever.
    void release()
    {
        {
            // The flag changes under the mutex, so the writer cannot miss the notification between
            // testing the flag and going to sleep.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    QReadWriteLock& m_lock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::thread m_thread;
};

// A writer that asks for the lock while the plot extracts its dots.
class PlotAskedDuringExtraction : public Dotplot1d
{
public:
    using Dotplot1d::Dotplot1d;
    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override
    {
        // The extraction is finished first and the writer asks afterwards, so whatever the redraw
        // does next happens while new attempts to read-lock fail.
        Dotplot1d::extractDataForCurves(chambers);
        if (writer != nullptr) {
            writer->ask();
        }
    }
    // Not owned. Null turns the override into the plain extraction; the test sets it around one
    // redraw and clears it before the writer goes out of scope.
    AskingWriter* writer = nullptr;
};

TEST(Dotplot1d, AWriterAskingDuringTheRedrawLeavesTheLinesAtTheThresholds)
{
    ThresholdPlot t(false);
    PlotAskedDuringExtraction plot(t.dataSet.get(), 2, nullptr);
    plot.setSelection(firstChambers(3));
    // The outcome depends on thread timing, so the redraw is repeated, each time with a new writer
    // whose destructor frees the lock before the next run.
    for (int run = 0; run < 20; ++run) {
        AskingWriter writer(t.dataSet->lock());
        plot.writer = &writer;
        plot.redraw();
        plot.writer = nullptr;
        // The writer holds the lock now, as a compensation or a load would.
        std::vector<double> values;
        std::vector<double> references;
        // Only the plot's items are read here, as the data set is locked by the writer until the
        // end of the run.
        for (const auto* item : plot.thresholdItems()) {
            values.push_back(item->value());
            references.push_back(item->referenceValue());
        }
        EXPECT_EQ(values, (std::vector<double>{900, 950, 990})) << "run " << run;
        EXPECT_EQ(references, (std::vector<double>{900, 950, 990})) << "run " << run;
    }
}

TEST(Dotplot1d, WithoutTheAnalysisRightLinesAreLockedAndDragsWriteNothing)
{
    ThresholdPlot t(false, false);
    ASSERT_EQ(t.plot->thresholdItems().size(), 3u);
    for (const auto* item : t.plot->thresholdItems()) {
        EXPECT_TRUE(item->isLocked());
    }
    const auto entries = t.auditMessages().size();
    // The signal is emitted although the line is locked, so the plot's own handler has to refuse
    // the write and not just the item.
    t.drag(0, 1500);
    EXPECT_EQ(t.temporaryThresholds(), (std::vector<std::size_t>{900, 950, 990}));
    EXPECT_EQ(t.auditMessages().size(), entries);
}

TEST(Dotplot1d, ARefusedEntryLeavesTheZoningAndTheLinesAndIsShown)
{
    ThresholdPlot t(false);
    t.plot->setAxisAutoScale(QwtPlot::yLeft, false);
    t.plot->setAxisScale(QwtPlot::yLeft, 0, 5000);
    const auto entries = t.auditMessages().size();
    const SessionLostAtTheEntry lost(*t.dataSet);
    // The drag runs inside the helper, which collects the label texts of the pop-up it raises;
    // afterwards the dialog is gone and the state can be checked.
    const QStringList shown = TestSupport::labelTextsOfPopUpDuring([&t] { t.drag(1, 1234.5); });
    ASSERT_TRUE(lost.lost()) << "the plot asked for the entry";
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "Unable to change the zoning: Unable to write the audit trail entry: no user is logged in")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.temporaryThresholds(), (std::vector<std::size_t>{900, 950, 990}));
    EXPECT_EQ(t.auditMessages().size(), entries);
    // The item stood at 1234.5 when the write was refused, so 950 shows it was set back.
    EXPECT_EQ(t.plot->thresholdItems().at(1)->value(), 950) << "the line is back at the zoning";
}

TEST(ManualDotplot1d, AFinishedMoveReportsTheFreeLinesValue)
{
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {20});
    ManualDotplot1d plot(dataSet.get(), 1, nullptr);
    EXPECT_EQ(plot.thresholdItem()->value(), 10000);
    QSignalSpy moved(&plot, &ManualDotplot1d::thresholdMoved);
    plot.thresholdItem()->setValue(4321.7);
    emit plot.itemDoneBeingMoved({plot.thresholdItem()});
    ASSERT_EQ(moved.size(), 1);
    // The value is passed on as it is, neither rounded nor clamped, and the empty audit trail
    // shows that this plot writes no zoning.
    EXPECT_EQ(moved.front().front().toDouble(), 4321.7);
    EXPECT_TRUE(dataSet->experiment().auditTrail().empty());

    // The map is keyed by channel, and this plot shows channel 1. Both the line and its reference
    // take the value.
    plot.setThresholdFromMap({{1, 700}}, true);
    EXPECT_EQ(plot.thresholdItem()->value(), 700);
    EXPECT_EQ(plot.thresholdItem()->referenceValue(), 700);
    // A map without an entry for the plot's channel throws and is not ignored.
    EXPECT_THROW(plot.setThresholdFromMap({{0, 5}}, false), std::out_of_range);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
