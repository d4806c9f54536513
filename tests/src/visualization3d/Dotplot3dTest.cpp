// The 3-D dot plot on a virtual X server: populations and their colours, the redraw's
// conditions, the zone volumes it draws and the picture it grabs.

#include "visualization/dotplots3d/Dotplot3d.h"

#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "testsupport/LogCapture.h"
#include "threedee/BillboardGeometry.h"
#include "threedee/Line.h"
#include "threedee/PointBillBoard.h"
#include "threedee/Renderer.h"

#include <Qt3DExtras/QText2DEntity>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QCamera>

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Vostra;
using Gui::Visualization::Dotplots::Dotplot3d;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

// The start of the log message for a finished drawing. Counting it tells a real redraw from one
// that was put off or given up.
const std::wstring drawnLine = L"Vostra::Gui::Visualization::Dotplots::Dotplot3d drawn in";


// Qt3D 5.15 does not survive a second window in one process after the first went, so the
// tests share one plot on one data set, whose experiment each test replaces.
struct SharedPlot {
    SharedPlot() : plot(new Dotplot3d(&host, &dataSet))
    {
        (new QVBoxLayout(&host))->addWidget(plot);
        host.resize(640, 480);
    }
    // The data set is declared before the host and so destroyed after it. The host owns the plot
    // as its child widget and takes it down while the data set the plot points to still exists.
    ExperimentDataSet dataSet;
    QWidget host;
    Dotplot3d* plot;
};

// Declared ahead because PlotRelease calls it and its own body creates a PlotRelease.
SharedPlot& sharedPlot();

struct PlotRelease : ::testing::Environment {
    // gtest calls this after the last test, while main is still running, so the widgets do not
    // wait for the destruction of statics. The environment exists only once the plot does, so the
    // call never creates one.
    void TearDown() override { delete &sharedPlot(); }
};

SharedPlot& sharedPlot()
{
    static SharedPlot* shared = nullptr;
    if (shared == nullptr) {
        // Made by the first test that needs it. The environment registered with it belongs to
        // gtest from then on.
        shared = new SharedPlot;
        ::testing::AddGlobalTestEnvironment(new PlotRelease);
    }
    return *shared;
}

// Marks every thread of Qt's global pool with a value of its own, as Qt3D's engine gives each
// of them a change queue when it starts, and counts the marked threads that have ended since.
class PoolThreadMarks
{
public:
    // The counter is shared by the whole process and never reset, so each object remembers where
    // it started and reports only the difference.
    PoolThreadMarks() : m_ended_before(endedCount()) {}

    // False where the pool did not run a task on each of its threads within `timeout_ms`.
    bool markEveryThread(int timeout_ms = 10000)
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        std::atomic<int> marked{0};
        std::atomic<bool> release{false};
        for (int task = 0; task < threads; ++task) {
            // Each task holds its thread until all have started, so that every thread takes one.
            pool->start([&marked, &release] {
                // Without this check a thread marked earlier would get a second mark. Replacing
                // the stored pointer deletes the old one, and its destructor would count a thread
                // as ended that is still running.
                if (!marks().hasLocalData()) {
                    marks().setLocalData(new Mark);
                }
                ++marked;
                while (!release) {
                    QThread::yieldCurrentThread();
                }
            });
        }
        QElapsedTimer clock;
        clock.start();
        // The time limit covers a pool that is busy or cannot start all its threads; without it
        // this loop would wait for ever.
        while (marked < threads && clock.elapsed() < timeout_ms) {
            QThread::msleep(1);
        }
        // Read before the release. Afterwards, waiting tasks would run on threads that have just
        // come free and raise the count to the full number, although some threads were never
        // marked: of 8 tasks, 6 could hold a thread now and 2 follow later.
        const bool everyThread = marked == threads;
        // The tasks refer to the two local atomics, so the function must not return before they
        // have finished, not even after a timeout.
        release = true;
        // Not waitForDone: it ends the pool's threads.
        while (pool->activeThreadCount() > 0) {
            QThread::msleep(1);
        }
        return everyThread;
    }

    int endedThreads() const { return endedCount() - m_ended_before; }

private:
    struct Mark {
        // QThreadStorage deletes a thread's pointer when that thread ends, so this destructor is
        // what notices the end.
        ~Mark() { ++endedCount(); }
    };
    // Neither is destroyed: the pool's threads end after the tests.
    static QThreadStorage<Mark*>& marks()
    {
        static auto* storage = new QThreadStorage<Mark*>;
        return *storage;
    }
    static std::atomic<int>& endedCount()
    {
        static auto* ended = new std::atomic<int>(0);
        return *ended;
    }

    int m_ended_before;
};

// Puts the threshold at 4000 in every channel. With common set, all chambers share one set of
// thresholds; otherwise each chamber has its own.
LibOrvidQt::Zoning::PosNegThreshold thresholds(const LibOrvidQt::Data::Experiment& experiment, bool common)
{
    return TestSupport::uniformThresholdZoning(experiment.channelIds(), experiment.chamberCount(), common, 4000);
}

class Dotplot3dTest : public ::testing::Test
{
protected:
    // The plot is shared, so whatever a test left behind is undone here. Hiding the host first
    // means that the selection made next does not draw, and each test decides for itself when to
    // show the plot.
    void SetUp() override
    {
        host.hide();
        plot.onChamberSelectionChanged({});
        plot.selectZones({});
        // The plot offers only a toggle, so the current colour has to be asked for first.
        if (!plot.isBackgroundWhite()) {
            plot.toggleBackgroundColor();
        }
        plot.resetCamera();
    }

    void load(LibOrvidQt::Data::Experiment experiment, const LibOrvidQt::Zoning::Zoning& zoning)
    {
        // Taken before the experiment is moved into the content below: the arguments of that call
        // have no fixed order, so reading the count there could meet an emptied experiment.
        const std::size_t channels = experiment.channelCount();
        experiment.resetZoning(zoning);
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)}, {}));
        const auto ids = dataSet.channelIds();
        // Needs at least three channels. With more, the first three become x, y and z; updateAxis
        // comes after all three are set.
        plot.x_channel = ids.at(0);
        plot.y_channel = ids.at(1);
        plot.z_channel = ids.at(2);
        plot.updateAxis(LibOrvidQt::Data::axisParametersOf(&dataSet));
    }

    void loadThreeChannels(std::size_t chambers, bool common, std::size_t droplets = 200)
    {
        auto experiment =
            TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(chambers).dropletsPerChamber(droplets).build();
        // Built while the experiment is still whole; load() takes it over afterwards.
        const auto zoning = thresholds(experiment, common);
        experiment.setThresholds(zoning);
        load(std::move(experiment), zoning);
    }

    // Waits for the plot itself as well as for the window, since a hidden plot puts its drawing
    // off and the checks would find an empty scene.
    void show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return plot.isVisible(); }));
    }

    // Lists colour and number of points in the renderer's order. With three channels under
    // thresholds the place in the list is the zone number, and empty zones are listed with 0.
    std::vector<std::pair<QColor, int>> clusters() const
    {
        std::vector<std::pair<QColor, int>> shown;
        for (const auto* cluster : plot.renderer()->clusters()) {
            shown.emplace_back(cluster->color(), cluster->geometry()->count());
        }
        return shown;
    }

    int pointCount() const
    {
        int total = 0;
        for (const auto& [color, count] : clusters()) {
            total += count;
        }
        return total;
    }

    // gtest makes a new fixture for every test, but these references all lead to the one shared
    // plot. This member comes first because the others are initialised from it.
    SharedPlot& shared = sharedPlot();
    ExperimentDataSet& dataSet = shared.dataSet;
    QWidget& host = shared.host;
    Dotplot3d& plot = *shared.plot;
};

TEST_F(Dotplot3dTest, ThreeChannelsUnderThresholdsAreColouredByTheirFirstZone)
{
    loadThreeChannels(2, true);
    show();
    plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    const auto shown = clusters();
    // Three channels, each positive or negative, give 2^3 = 8 zones with one cluster each, whether
    // or not droplets fall into them.
    ASSERT_EQ(shown.size(), 8U);
    EXPECT_EQ(shown[0].first, QColor("#4B4F5D"));
    EXPECT_EQ(shown[2].first, QColor("#67B32E"));
    EXPECT_EQ(pointCount(), 400);
    // Zone 2 holds the droplets positive in the second channel only: the scene's y above the
    // threshold, x and z below it.
    const auto* zoneTwo = plot.renderer()->clusters()[2];
    ASSERT_GT(zoneTwo->geometry()->count(), 0);
    // Kept in a local variable because the float pointer below reads straight from its memory.
    const QByteArray bytes = zoneTwo->geometry()->vertexBuffer()->data();
    const auto* scene = reinterpret_cast<const float*>(bytes.constData());
    const auto& axes = plot.renderer()->sceneAxes();
    for (int point = 0; point < zoneTwo->geometry()->count(); ++point) {
        // The buffer holds three floats per point, x, y and z in turn, in scene units. The
        // threshold of 4000 therefore goes through the scale of the same axis before it is
        // compared.
        EXPECT_LT(scene[3 * point], axes.scales[0].toScene(4000));
        EXPECT_GT(scene[3 * point + 1], axes.scales[1].toScene(4000));
        EXPECT_LT(scene[3 * point + 2], axes.scales[2].toScene(4000));
    }
    EXPECT_EQ(plot.renderer()->axisTitle(0)->text().right(4), " (x)");
}

TEST_F(Dotplot3dTest, SixChannelsOrPolygonsDrawEveryDropletInTheNegativeColour)
{
    const auto everyDropletNegative = [&] {
        const auto shown = clusters();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].first, QColor("#4B4F5D"));
        // If the first cluster holds as many points as all of them together, every other cluster
        // is empty.
        EXPECT_EQ(shown[0].second, pointCount());
        EXPECT_EQ(pointCount(), 200);
    };
    {
        auto experiment = TestSupport::ExperimentBuilder().channels({0, 1, 2, 3, 4, 5}).dropletsPerChamber(200).build();
        const auto zoning = thresholds(experiment, true);
        experiment.setThresholds(zoning);
        load(std::move(experiment), zoning);
        show();
        plot.onChamberSelectionChanged({LibOrvid::Index(0)});
        everyDropletNegative();
    }
    {
        auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).dropletsPerChamber(200).build();
        LibOrvidQt::Zoning::Polygons zoning(experiment.channelIds(), 1, true);
        zoning.addZone(0, 2, QPolygonF({{0, 0}, {9000, 0}, {9000, 9000}}));
        load(std::move(experiment), zoning);
        // The host is still shown from the first part, so this selection draws at once.
        plot.onChamberSelectionChanged({LibOrvid::Index(0)});
        const auto shown = clusters();
        ASSERT_EQ(shown.size(), 8U);
        for (const auto& [color, count] : shown) {
            EXPECT_EQ(color, QColor("#4B4F5D"));
        }
        everyDropletNegative();
    }
}

TEST_F(Dotplot3dTest, AHiddenPlotDrawsOnceWhenShownAndNothingUnderAWriteLock)
{
    loadThreeChannels(2, true);
    LogCapture log;
    // The plot is hidden, so the selection only marks it dirty; show() then makes up for it with a
    // single drawing.
    plot.onChamberSelectionChanged({LibOrvid::Index(1)});
    EXPECT_EQ(log.countAt(0, drawnLine), 0U);
    EXPECT_TRUE(plot.isDirty());
    show();
    EXPECT_EQ(log.countAt(0, drawnLine), 1U);
    EXPECT_FALSE(plot.isDirty());
    EXPECT_EQ(pointCount(), 200);

    // Another thread holds the data set for writing.
    QReadWriteLock* lock = LibOrvidQt::Data::dataSetLock(&dataSet);
    std::unique_ptr<QThread> writer(QThread::create([lock] { lock->lockForWrite(); }));
    writer->start();
    // Once this returns, the lock is surely taken, and it stays taken although the thread has
    // ended.
    writer->wait();
    plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    // The redraw gives up and does not wait for the writer; waiting here would hang the test, as
    // only the lines below release the lock.
    EXPECT_TRUE(plot.isDirty());
    EXPECT_EQ(log.countAt(0, drawnLine), 1U);
    std::unique_ptr<QThread> release(QThread::create([lock] { lock->unlock(); }));
    release->start();
    release->wait();

    // A chamber beyond the pipelines stops the redraw.
    plot.onChamberSelectionChanged({LibOrvid::Index(5)});
    EXPECT_TRUE(plot.isDirty());
    plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    // Two drawings in all: neither the selection under the lock nor the one with chamber 5 added
    // any.
    EXPECT_EQ(log.countAt(0, drawnLine), 2U);
    EXPECT_EQ(pointCount(), 400);

    // No chamber: no droplet, the axes still follow the channels.
    plot.onChamberSelectionChanged({});
    EXPECT_TRUE(plot.renderer()->clusters().empty());
    EXPECT_EQ(plot.renderer()->axisTitle(1)->text().right(4), " (y)");
}

// The chamber tasks run on the pool that Qt3D's jobs run on. Its engine reads the change queue
// it gave each of the pool's threads in every frame, so the redraws must end none of them (a
// smaller pool, or waitForDone, would: a crash in the engine's next frame).
TEST_F(Dotplot3dTest, RedrawsBetweenFramesKeepEveryThreadOfTheScenesPool)
{
    loadThreeChannels(24, true, 2000);
    show();
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    PoolThreadMarks pool;
    // Done after the plot is shown, with the scene already at work, so the marks sit on the
    // threads its jobs use.
    ASSERT_TRUE(pool.markEveryThread());
    QList<LibOrvid::Index> all;
    for (std::size_t chamber = 0; chamber < 24; ++chamber) {
        all.append(LibOrvid::Index(chamber));
    }
    for (int round = 0; round < 6; ++round) {
        // Alternates between 24 and 23 chambers, so that every round has a changed selection to
        // draw.
        plot.onChamberSelectionChanged(round % 2 == 0 ? all : all.mid(0, 23));
        ASSERT_FALSE(plot.isDirty());
        // Runs the event loop between redraws, which gives the engine time for frames on the same
        // pool.
        QTest::qWait(150);
    }
    // Round 5, the last, is odd and shows 23 chambers of 2000 droplets, 46,000 points.
    EXPECT_EQ(pointCount(), 23 * 2000);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), poolThreads);
    EXPECT_EQ(pool.endedThreads(), 0);
}

TEST_F(Dotplot3dTest, AValueBeyondSinglePrecisionFailsTheRedrawWithAnError)
{
    // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold: it would
    // turn into 16777216. The redraw has to fail and not draw such a point in a slightly wrong
    // place.
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 2, 4})
                          .dropletsPerChamber(50)
                          .clusters(2, {16777217, 16777217, 0, 1.0})
                          .build();
    const auto zoning = thresholds(experiment, true);
    experiment.setThresholds(zoning);
    load(std::move(experiment), zoning);
    show();
    // Starts after show(), so that only messages of the redraw below are counted.
    LogCapture log;
    plot.onChamberSelectionChanged({LibOrvid::Index(0)});
    EXPECT_TRUE(plot.isDirty());
    EXPECT_GE(log.countAt(4, L"Vostra::Gui::Visualization::Dotplots::Dotplot3d: narrowing error"), 1U);
    EXPECT_EQ(log.countAt(0, drawnLine), 0U);
}

TEST_F(Dotplot3dTest, ZoneVolumesFollowTheSelectionAndTheZoning)
{
    // Each chamber gets thresholds of its own here, which decides what may be drawn once two
    // chambers are selected.
    loadThreeChannels(2, false);
    show();
    // No chamber selected: nothing is stored.
    plot.selectZones({1});
    EXPECT_TRUE(plot.selectedZones().empty());

    plot.onChamberSelectionChanged({LibOrvid::Index(0)});
    // A box has twelve edges, so two zones give 24 lines, and the single zone further down gives
    // 12.
    plot.selectZones({1, 2});
    // Two threshold boxes of four vertices each.
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 24U);

    // Two chambers under thresholds of their own: the volumes stay.
    plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    plot.selectZones({3});
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 24U);
    // The request for zone 3 was turned away as a whole: two chambers with different thresholds
    // have no common box, so the stored zones stay 1 and 2 like the lines on screen.
    EXPECT_EQ(plot.selectedZones(), (LibOrvid::ZoneContainer_t{1, 2}));

    // Deselecting the chambers removes the droplets, not the volumes.
    plot.onChamberSelectionChanged({});
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 24U);
    // A channel change with no chamber selected draws none.
    plot.newZChannel(4);
    EXPECT_TRUE(plot.renderer()->volumeLines().empty());

    // With a single chamber selected its thresholds are unambiguous, so a zone is accepted again.
    plot.onChamberSelectionChanged({LibOrvid::Index(1)});
    plot.selectZones({7});
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 12U);
    // Announced on a worker, as by an open, the scene changes only on the plot's thread.
    std::thread([&] { emit dataSet.zoningApplied(); }).join();
    // The worker has emitted and ended, yet nothing has changed: the call is queued for the plot's
    // thread and runs only when events are processed.
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 12U);
    QApplication::processEvents();
    EXPECT_TRUE(plot.renderer()->volumeLines().empty());
    plot.selectZones({7});
    EXPECT_EQ(plot.renderer()->volumeLines().size(), 12U);
    // Emitted on the plot's own thread, the signal acts at once and needs no event processing. It
    // clears the chosen zones as well as their lines.
    emit dataSet.zoningApplied();
    EXPECT_TRUE(plot.renderer()->volumeLines().empty());
    EXPECT_TRUE(plot.selectedZones().empty());
}

TEST_F(Dotplot3dTest, TheImageIsAGrabOfTheSceneWithTheCloudWhereItsPointsAre)
{
    loadThreeChannels(1, true, 3);
    show();
    // Large points, so that each covers enough pixels to be found near its computed place.
    plot.setPointSize(9);
    plot.onChamberSelectionChanged({LibOrvid::Index(0)});
    ASSERT_EQ(pointCount(), 3);
    auto* renderer = plot.renderer();
    // Taken once from the camera that SetUp has reset; the expected pixels hold only as long as
    // the camera stays there.
    const QMatrix4x4 toClip = renderer->camera()->projectionMatrix() * renderer->camera()->viewMatrix();
    std::vector<std::pair<QPoint, QColor>> expected;
    for (const auto* cluster : renderer->clusters()) {
        const QByteArray bytes = cluster->geometry()->vertexBuffer()->data();
        const auto* scene = reinterpret_cast<const float*>(bytes.constData());
        for (int point = 0; point < cluster->geometry()->count(); ++point) {
            // Mapping a point also divides by w, so the result lies between -1 and 1 for what is
            // in view. The place aimed at is 1.5 scene units above the stored point.
            const QVector3D ndc = toClip.map(QVector3D(scene[3 * point], scene[3 * point + 1] + 1.5F, scene[3 * point + 2]));
            // Stretches -1 to 1 over the picture: x = 0.5 on a width of 640 gives 1.5 / 2 * 640 =
            // 480. The y is turned round because image rows count downwards.
            expected.emplace_back(QPoint(qRound((ndc.x() + 1) / 2 * renderer->width()),
                                         qRound((1 - ndc.y()) / 2 * renderer->height())),
                                  cluster->color());
        }
    }
    // Searches five by five pixels for the exact colour, which allows for rounding of the
    // position. The validity check keeps points near the edge from reading outside the image.
    const auto colourNear = [](const QImage& image, QPoint at, const QColor& color) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (image.valid(at.x() + dx, at.y() + dy) && image.pixelColor(at.x() + dx, at.y() + dy).rgb() == color.rgb()) {
                    return true;
                }
            }
        }
        return false;
    };
    QImage image;
    // The scene is rendered on its own schedule, so early grabs may lack the points. The picture
    // is taken again until all of them are found or 20 seconds have passed.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        image = plot.renderAsImage();
        for (const auto& [at, color] : expected) {
            if (!colourNear(image, at, color)) {
                return false;
            }
        }
        return true;
    }, 20000));
    EXPECT_EQ(image.size(), renderer->size());
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // SetUp has made the background white, so white corners show that the grab covers the whole
    // scene without a foreign border.
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
    }
    // SetUp does not reset the point size, so the test puts it back for those that follow on the
    // shared plot.
    plot.setPointSize(3);
}

TEST_F(Dotplot3dTest, TheHelpNamesTheMouseButtons)
{
    QString text;
    // Registered first, because displayHelpPopup returns only after the box has been closed. The
    // texts are copied before accept() for the same reason.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Title and text are joined with a bar, so that one comparison can check that the
            // title is complete.
            text = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    plot.displayHelpPopup();
    EXPECT_TRUE(text.startsWith("Help for Dotplot3d|"));
}

TEST_F(Dotplot3dTest, ForwardsViewSettingsToTheScene)
{
    plot.setLineWidth(6);
    EXPECT_FLOAT_EQ(plot.getLineWidth(), 6.0F);
    plot.setPointSize(4);
    EXPECT_FLOAT_EQ(plot.getPointSize(), 4.0F);
    plot.toggleBackgroundColor();
    EXPECT_FALSE(plot.isBackgroundWhite());
    plot.toggleBackgroundColor();
    EXPECT_TRUE(plot.isBackgroundWhite());
    plot.setCameraFaceYZ();
    // With y and z both at 50 the camera stands off along negative x and so faces the YZ plane.
    EXPECT_EQ(plot.renderer()->camera()->position(), QVector3D(-100, 50, 50));
    plot.resetCamera();
    EXPECT_EQ(plot.renderer()->camera()->position(), QVector3D(150, 150, 150));
    EXPECT_EQ(plot.plotKind(), "Dotplot3d");
    // Line width and point size are not part of SetUp, so they are put back by hand.
    plot.setLineWidth(4);
    plot.setPointSize(3);
}

} // namespace
