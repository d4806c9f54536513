// The 3-D page on a virtual X server: its camera buttons and double click, the background
// toggle, the settings pop-up's sizes and channel sources, the channels a new channel
// configuration gives the axes, the frames it draws and runs (none at rest, none while its tab
// is hidden), its build with the waiting disc and its pop-up seen whole over the scene.

#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/populations/ZoneSelector.h"

#include "visualization/dotplots3d/Dotplot3d.h"

#include "FrameCount.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/widgets/TogglableButton.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "testsupport/LogCapture.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "threedee/BillboardGeometry.h"
#include "threedee/FrameLoop.h"
#include "threedee/PointBillBoard.h"
#include "threedee/Renderer.h"

#include <Qt3DCore/QEntity>
#include <Qt3DLogic/QFrameAction>
#include <Qt3DRender/QCamera>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <iterator>
#include <set>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

// Qt3D does not survive a second scene window in one process after the first went, so the
// tests share one page over one experiment of six channels; a test that loads another experiment
// ends on six channels again. The page is the first of two tabs, shown unless a test says.
struct SharedPage {
    // The order matters: the data set holds its experiment before the page is built on it, and the
    // page gets its axes before the host window is shown.
    SharedPage()
    {
        auto experiment =
            TestSupport::ExperimentBuilder().channels({0, 1, 2, 3, 4, 5}).chambers(2).dropletsPerChamber(50).build();
        // One compensation entry set per channel. The count is read here because the experiment is
        // moved from on the next line.
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        auto* tabs = new QTabWidget(&host);
        page = new Dotplot3dWidget(&dataSet, tabs);
        page->processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
        tabs->addTab(page, QStringLiteral("3D"));
        tabs->addTab(new QLabel(QStringLiteral("another page")), QStringLiteral("other"));
        (new QVBoxLayout(&host))->addWidget(tabs);
        host.resize(900, 600);
        host.show();
        // The result is dropped on purpose, as a constructor cannot use ASSERT; a test that needs
        // the window shown waits for it itself.
        static_cast<void>(QTest::qWaitForWindowExposed(&host));
    }
    // Members go in reverse order: first the editor, then the host with the page it owns, and the
    // data set last. The page and the editor both keep using the data set's address, so it has to
    // stay declared before them.
    ExperimentDataSet dataSet;
    QWidget host;
    // Owned by the host through its tab widget, so it is not deleted here.
    Dotplot3dWidget* page;
    // The population editor beside the page, as the analysis screen holds both; its 3-D tab is
    // the process's second scene window. It goes before the page.
    std::unique_ptr<Populations::PopulationEditor> editor;
};

// Declared ahead of its definition because the environment below calls it, while the definition in
// turn creates that environment.
SharedPage& sharedPage();

// Deletes the shared page once the tests have run, still inside the test run instead of among the
// static destructors at exit. It is registered along with the page's creation, so the call to
// sharedPage() finds the existing page and builds none.
struct PageRelease : ::testing::Environment {
    void TearDown() override { delete &sharedPage(); }
};

SharedPage& sharedPage()
{
    // A plain pointer, so that leaving the process does not destroy the page a second time. The
    // page is created by the first test's fixture, after the environments' SetUp phase, which is
    // why PageRelease has only a TearDown.
    static SharedPage* shared = nullptr;
    if (shared == nullptr) {
        shared = new SharedPage;
        ::testing::AddGlobalTestEnvironment(new PageRelease);
    }
    return *shared;
}

// Gives each test short names for the one shared page. Camera, channels, sizes and selection carry
// over from test to test, so a test sets the state it relies on or puts back what it changed.
class Dotplot3dWidgetTest : public ::testing::Test {
protected:
    // Opens the settings pop-up, runs `act` on its content and closes it.
    void withSettings(const std::function<void(QWidget* content)>& act)
    {
        bool opened = false;
        // Armed before the pop-up opens, because openSettings() does not return until the pop-up
        // has closed. The callback has therefore run by then, and may capture the caller's locals
        // by reference.
        TestSupport::whenModalOpens([&](QWidget* popup) {
            opened = true;
            act(popup);
            popup->close();
        });
        page.openSettings();
        EXPECT_TRUE(opened);
    }

    // Finds a channel source box by its place in the first grid layout of the pop-up: column 1,
    // with rows 3, 4 and 5 for X, Y and Z. The cell must be filled, since its item is used
    // unchecked; a cell holding some other widget gives null.
    static QComboBox* sourceBox(QWidget* content, int row)
    {
        auto* grid = content->findChild<QGridLayout*>();
        return qobject_cast<QComboBox*>(grid->itemAtPosition(row, 1)->widget());
    }

    ExperimentDataSet& dataSet = sharedPage().dataSet;
    Dotplot3dWidget& page = *sharedPage().page;
    Visualization::Dotplots::Dotplot3d& plot = *page.plot();
};

// CPU time of the whole process, user and system together, over its threads. Seconds and
// microseconds are summed apart: 2 s + 1 s and 300000 + 200000 microseconds give 3.5.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The scene's frames over a span: those drawn (buffer swaps) and those its engine ran.
class FrameSpan {
public:
    // Counts the engine's frames through a frame action hung on the scene's root, which is
    // triggered once per frame the engine runs. The renderer must outlive the span, as the
    // destructor uses its root again.
    explicit FrameSpan(ThreeDee::Renderer* renderer)
        : m_renderer(renderer), m_action(new Qt3DLogic::QFrameAction(renderer->sceneRoot()))
    {
        // The action is also the connection's context, so the connection ends with it and the
        // lambda cannot touch a span that is gone.
        QObject::connect(m_action, &Qt3DLogic::QFrameAction::triggered, m_action, [this](float) { ++m_ran; });
        renderer->sceneRoot()->addComponent(m_action);
        restart();
    }
    // The component leaves the scene before it is deleted, so the shared scene goes on without it
    // after the test.
    ~FrameSpan()
    {
        m_renderer->sceneRoot()->removeComponent(m_action);
        delete m_action;
    }
    // Starts all three measures again from now. The swap counter is global and not reset; its
    // present value is kept and subtracted later, so 40 before and 43 after read as 3 drawn.
    void restart()
    {
        m_drawn_before = TestSupport::swappedFrames();
        m_ran = 0;
        m_cpu_before = processSeconds();
    }
    // Covers buffer swaps of the whole process, not of this scene alone, so another GL window
    // drawing in the span would be counted too.
    int drawn() const { return TestSupport::swappedFrames() - m_drawn_before; }
    int ran() const { return m_ran; }
    double cpuSeconds() const { return processSeconds() - m_cpu_before; }

private:
    ThreeDee::Renderer* m_renderer;
    Qt3DLogic::QFrameAction* m_action;
    int m_drawn_before = 0;
    int m_ran = 0;
    double m_cpu_before = 0;
};

// The event loop at rest for `milliseconds`, as the application's waits for input (QTest::qWait
// itself wakes every 10 ms).
void idle(int milliseconds)
{
    // A bare event loop with a single timer sleeps until something really happens, so the CPU time
    // measured meanwhile is the application's own.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class Dotplot3dRestTest : public Dotplot3dWidgetTest {
protected:
    // A tab widget keeps its pages in an inner stacked widget, so the page's parent is that stack
    // and its grandparent the tab widget.
    QTabWidget& tabs() { return *qobject_cast<QTabWidget*>(page.parentWidget()->parentWidget()); }

    // Also the way back for a test that starts after another one left the second tab in front. A
    // failed ASSERT here leaves this helper but not the calling test.
    void showPage()
    {
        tabs().setCurrentIndex(0);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return plot.isVisible() && !plot.isBuilding(); }));
    }

    // A cloud drawn and the scene settled.
    void drawCloud()
    {
        showPage();
        plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !plot.isBuilding(); }));
        // The build ends with its first drawn cloud; the pause lets any later frames pass so that
        // they do not fall into the caller's measurement.
        QTest::qWait(500);
    }
};

TEST_F(Dotplot3dRestTest, TheSceneDrawsOnlyOnChangeAndRunsNoFrameWhileItsTabIsHidden)
{
    drawCloud();
    FrameSpan frames(plot.renderer());
    QTest::qWait(1500);
    EXPECT_EQ(frames.drawn(), 0) << "at rest";

    frames.restart();
    // Any one change would do. The test waits for the first frame it causes, gives the rest half a
    // second, and then expects the count to stand still for a full second.
    plot.setCameraFaceYX();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return frames.drawn() > 0; }));
    QTest::qWait(500);
    const int afterTheTurn = frames.drawn();
    QTest::qWait(1000);
    EXPECT_EQ(frames.drawn(), afterTheTurn) << "after the camera turned";

    tabs().setCurrentIndex(1);
    // Time for the hidden page to pause its frame loop. The restart below comes after it, so
    // frames run on the way to the pause are not counted.
    QTest::qWait(200);
    EXPECT_TRUE(plot.renderer()->frameLoop()->isPaused());
    frames.restart();
    // Not qWait(), whose regular wake-ups would add to the CPU time checked below. The limit of
    // 0.05 s over 10 s is half a percent of one core.
    idle(10000);
    EXPECT_EQ(frames.drawn(), 0);
    EXPECT_EQ(frames.ran(), 0);
    EXPECT_LT(frames.cpuSeconds(), 0.05);

    // Shown again, the scene runs and draws once more.
    frames.restart();
    showPage();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return frames.drawn() > 0 && frames.ran() > 0; }));
}

TEST_F(Dotplot3dRestTest, ABuildHidesTheSceneForTheDiscAndEndsOnceItsCloudIsDrawn)
{
    showPage();
    int started = 0;
    int finished = 0;
    // Starts at the failing value, as drawnAtEnd does with -1, so a watcher that is not called
    // cannot pass the checks.
    bool sceneShownAtStart = true;
    const int drawnBefore = TestSupport::swappedFrames();
    int drawnAtEnd = -1;
    // The watcher holds this test's locals by reference, so it is taken off again at the end,
    // before they go out of scope.
    page.setBuildWatcher([&](bool building) {
        if (building) {
            ++started;
            sceneShownAtStart = plot.windowContainer()->isVisible();
        } else {
            ++finished;
            drawnAtEnd = TestSupport::swappedFrames();
        }
    });
    plot.onChamberSelectionChanged({LibOrvid::Index(1)});
    // The build starts inside the selection call, with no event loop in between. The scene is
    // hidden when the watcher hears of it and visible again on return, though the build still
    // runs: it needs a drawn frame to end.
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(sceneShownAtStart);
    EXPECT_TRUE(plot.windowContainer()->isVisible());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished == 1; }));
    EXPECT_GT(drawnAtEnd, drawnBefore) << "the build ended before its frame";

    // A change during the build is drawn at once and joins it.
    plot.onChamberSelectionChanged({LibOrvid::Index(0)});
    plot.onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    // Nothing is left pending from the second selection, and the start count stays at 2: both
    // selections share one build.
    EXPECT_FALSE(plot.isDirty());
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finished == 2; }));
    // Leaves room for a surplus end signal, which the joined change must not cause.
    QTest::qWait(200);
    EXPECT_EQ(finished, 2);

    // A page hidden during its build ends the build.
    plot.onChamberSelectionChanged({LibOrvid::Index(1)});
    tabs().setCurrentIndex(1);
    // Checked without waiting: hiding the tab ends the build within the call, and the watcher
    // hears its end, so starts and ends balance.
    EXPECT_FALSE(plot.isBuilding());
    EXPECT_EQ(started, finished);
    page.setBuildWatcher({});
}

TEST_F(Dotplot3dRestTest, TheSettingsPopUpIsSeenWholeOverTheScene)
{
    drawCloud();
    // Starts as wholly different, so that a callback left early by one of its ASSERTs fails the
    // final check.
    double differing = 1.0;
    TestSupport::whenModalOpens([&](QWidget* shown) {
        auto* popup = qobject_cast<LibOrvidGui::PopUpWidget*>(shown);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        // Gives the scene's window time to draw over the pop-up, if it is going to, before the
        // screen is read.
        QTest::qWait(1000);
        QWidget* frame = popup->container();
        // The frame painted by itself, whatever lies over it on the screen. Both images are
        // brought to one format so that their pixels compare directly.
        const QImage own = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = frame->mapToGlobal(QPoint(0, 0));
        // Window 0 stands for the whole screen, so the picture holds what is really seen at the
        // frame's global position, the scene included.
        const QImage onScreen = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, at.x(), at.y(), frame->width(), frame->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        // Closed before the next ASSERT, which would otherwise return from the callback with the
        // pop-up still running.
        popup->close();
        ASSERT_EQ(onScreen.size(), own.size());
        int different = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = own.pixel(x, y);
                const QRgb b = onScreen.pixel(x, y);
                // Small rendering differences are let through: 16 in each of the three channels
                // sums to 48 and counts as equal, while 17, 16 and 16 make 49 and count as
                // different.
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48) {
                    ++different;
                }
            }
        }
        differing = static_cast<double>(different) / (own.width() * own.height());
    });
    page.openSettings();
    // Less than one pixel in a hundred may differ; for a frame of 400 by 300 that is at most 1199
    // of 120000.
    EXPECT_LT(differing, 0.01);
}

TEST_F(Dotplot3dWidgetTest, TheSettingsPopUpClosesOnEscapeItsCloseBarAndAClickOutside)
{
    struct ClosingWay {
        const char* name;
        std::function<void(LibOrvidGui::PopUpWidget&)> close;
    };
    QWidget* window = page.window();
    const ClosingWay ways[] = {
        {"Escape", [](LibOrvidGui::PopUpWidget& popUp) { QTest::keyClick(&popUp, Qt::Key_Escape); }},
        {"close bar",
         [](LibOrvidGui::PopUpWidget& popUp) {
             ASSERT_NE(popUp.closeAction(), nullptr);
             popUp.closeAction()->trigger();
         }},
        {"click outside",
         [window](LibOrvidGui::PopUpWidget& popUp) {
             // A corner of the window that the pop-up's frame leaves free.
             const QRect frame(popUp.container()->mapToGlobal(QPoint(0, 0)), popUp.container()->size());
             // Two pixels in from each edge, so that the click lands inside the window and not on
             // its border.
             const QRect inside = window->rect().adjusted(2, 2, -2, -2);
             const QPoint corners[] = {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                                       inside.bottomRight()};
             // The frame is in global coordinates and the corners in the window's own, so each
             // corner is mapped before the test.
             const auto free = std::find_if(std::begin(corners), std::end(corners), [&](const QPoint& corner) {
                 return !frame.contains(window->mapToGlobal(corner));
             });
             ASSERT_NE(free, std::end(corners));
             // Sent to the native window's handle instead of a widget, so the click takes Qt's
             // usual path for window input, where an open pop-up or modal window has its say.
             QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, *free);
         }},
    };
    // Room around the frame for the click outside it.
    const QSize size = window->size();
    // Grows the window where it is smaller and leaves a larger side alone: 900 by 600 becomes 1000
    // by 800. The old size is put back after the loop, for the tests that share the window.
    window->resize(size.expandedTo(QSize(1000, 800)));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        bool opened = false;
        bool stillOpen = true;
        TestSupport::whenModalOpens([&](QWidget* modal) {
            auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
            ASSERT_NE(popUp, nullptr);
            opened = true;
            way.close(*popUp);
            // Read before done(), which would close the pop-up in any case and hide a way of
            // closing that failed.
            stillOpen = popUp->isVisible();
            // Closed or not, the run must end for the test to go on.
            popUp->done(0);
        });
        page.openSettings();
        ASSERT_TRUE(opened);
        EXPECT_FALSE(stillOpen);
    }
    window->resize(size);
}

TEST_F(Dotplot3dWidgetTest, TheViewButtonsTurnTheCameraAndADoubleClickResetsIt)
{
    auto* camera = plot.renderer()->camera();
    // Other tests may have turned the shared camera, so the reference position is taken from a
    // fresh reset.
    plot.resetCamera();
    const QVector3D reset = camera->position();
    const auto buttons = page.findChildren<QPushButton*>();
    // Reset, YX, YZ and XZ come first, in this order.
    buttons.at(1)->click();
    const QVector3D faceYX = camera->position();
    EXPECT_NE(faceYX, reset);
    buttons.at(2)->click();
    EXPECT_NE(camera->position(), faceYX);
    // Near the page's top right corner: 3 pixels down and, on a page 800 wide, at x = 797.
    QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(page.width() - 3, 3));
    EXPECT_EQ(camera->position(), reset);
}

TEST_F(Dotplot3dWidgetTest, TheBackgroundToggleShowsTheWhiteIconFirstAndSwapsIconAndBackgroundTogether)
{
    auto* toggle = page.findChild<TogglableButton*>(QStringLiteral("toggle_background_color_btn"));
    ASSERT_NE(toggle, nullptr);
    // White is the starting state the rest of the test builds on; the second click brings it back
    // for later tests.
    ASSERT_TRUE(plot.isBackgroundWhite());
    EXPECT_TRUE(toggle->isFirstIconShown());
    toggle->click();
    EXPECT_FALSE(toggle->isFirstIconShown());
    EXPECT_FALSE(plot.isBackgroundWhite());
    toggle->click();
    EXPECT_TRUE(toggle->isFirstIconShown());
    EXPECT_TRUE(plot.isBackgroundWhite());
}

TEST_F(Dotplot3dWidgetTest, TheSizesReachThePlotWithinOneToTwentyAndTheLabelsReadAsTheCatalogueSays)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Installed before the pop-up opens, so that its labels are made with the catalogue's texts.
    // They are copied out as strings and can still be compared after the translator is removed.
    QCoreApplication::installTranslator(&catalogue);
    QStringList labels;
    withSettings([&](QWidget* content) {
        for (auto* label : content->findChildren<QLabel*>()) {
            labels << label->text();
        }
        auto* line = content->findChild<QDoubleSpinBox*>(QStringLiteral("line_width_sp"));
        auto* point = content->findChild<QDoubleSpinBox*>(QStringLiteral("point_size_sp"));
        // A failure returns from this callback only; withSettings() still closes the pop-up.
        ASSERT_TRUE(line != nullptr && point != nullptr);
        for (auto* box : {line, point}) {
            EXPECT_EQ(box->minimum(), 1.0);
            EXPECT_EQ(box->maximum(), 20.0);
        }
        // Setting the box stands in for typing: its change signal must reach the plot at once,
        // with the pop-up still open.
        line->setValue(2.5);
        EXPECT_FLOAT_EQ(plot.getLineWidth(), 2.5f);
        point->setValue(7.25);
        EXPECT_FLOAT_EQ(plot.getPointSize(), 7.25f);
        // Values outside the range are pulled to its nearer end, 0.2 to 1 and 25 to 20, and the
        // plot receives the limited value, not the one asked for.
        line->setValue(0.2);
        EXPECT_EQ(line->value(), 1.0);
        line->setValue(25.0);
        EXPECT_EQ(line->value(), 20.0);
        EXPECT_FLOAT_EQ(plot.getLineWidth(), 20.0f);
    });
    QCoreApplication::removeTranslator(&catalogue);
    for (const char* text : {"Settings", "Line Width", "Point Size", "X Population Axis", "Y Population Axis",
                             "Z Population Axis"}) {
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    }
}

TEST_F(Dotplot3dWidgetTest, SixChannelsGiveTheAxesTheFirstThreeWhateverWasChosenBefore)
{
    // All three are valid among six channels but differ from the expected 0, 1 and 2, so axes left
    // as they were would fail.
    plot.x_channel = 5;
    plot.y_channel = 4;
    plot.z_channel = 3;
    page.processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
    EXPECT_EQ(plot.x_channel, 0u);
    EXPECT_EQ(plot.y_channel, 1u);
    EXPECT_EQ(plot.z_channel, 2u);
}

TEST_F(Dotplot3dWidgetTest, FewerChannelsGiveTheAxesTheirChannelsInTurn)
{
    // The axes take the channels in order and begin again when they run out: 0 and 4 give 0, 4, 0,
    // and a lone 3 gives 3, 3, 3. The last case brings back the six channels that the other tests
    // expect.
    const struct {
        std::vector<std::size_t> channels;
        std::size_t x, y, z;
    } cases[] = {{{1, 2, 3, 4, 5}, 1, 2, 3}, {{0, 4}, 0, 4, 0}, {{3}, 3, 3, 3}, {{0, 1, 2, 3, 4, 5}, 0, 1, 2}};
    // The shown plot redraws when the experiment arrives, while its axes still name channels
    // of the one before: it waits for its new axes instead of failing.
    const LogCapture log;
    for (const auto& c : cases) {
        // Stale axes for each round. With channels 0 and 4, for instance, 5 and 3 no longer exist
        // when the experiment arrives, until the new configuration replaces them two steps later.
        plot.x_channel = 5;
        plot.y_channel = 4;
        plot.z_channel = 3;
        auto experiment = TestSupport::ExperimentBuilder().channels(c.channels).chambers(2).dropletsPerChamber(50).build();
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        page.processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
        // The scene draws the new axis titles before the next experiment replaces them.
        QTest::qWait(50);
        EXPECT_EQ(plot.x_channel, c.x) << c.channels.size();
        EXPECT_EQ(plot.y_channel, c.y) << c.channels.size();
        EXPECT_EQ(plot.z_channel, c.z) << c.channels.size();
    }
    EXPECT_EQ(log.count(L"[4]"), 0U) << std::string(log.text().begin(), log.text().end());
}

// Last: it changes the shown channels.
TEST_F(Dotplot3dWidgetTest, TheSourceBoxesListTheAxesAndAChoiceShowsThatParametersChannel)
{
    const auto parameters = LibOrvidQt::Data::axisParametersOf(&dataSet);
    // No channel 9 exists among the six, so the Y box has nothing to select. X and Z still stand
    // at 0 and 2, as the channel configuration left them.
    plot.y_channel = 9;
    withSettings([&](QWidget* content) {
        auto* z = sourceBox(content, 5);
        ASSERT_NE(z, nullptr);
        ASSERT_EQ(z->count(), 6);
        EXPECT_EQ(z->itemText(0), parameters.at(0).title);
        EXPECT_EQ(z->currentIndex(), 2);
        EXPECT_EQ(sourceBox(content, 3)->currentIndex(), 0);
        // A source that the axes lack leaves its box without a current entry.
        EXPECT_EQ(sourceBox(content, 4)->currentIndex(), -1);
    });
    // Opening and closing the pop-up must not write a channel back for the box without an entry.
    EXPECT_EQ(plot.y_channel, 9u);

    // Y gets a real channel again, and Z moves away from index 2: a combo box signals only a
    // changed index, so choosing the current one would prove nothing.
    plot.y_channel = 1;
    plot.z_channel = 5;
    withSettings([&](QWidget* content) {
        sourceBox(content, 5)->setCurrentIndex(2);
        EXPECT_EQ(plot.z_channel, parameters.at(2).channel_id);
    });
}

// Whether the plot's scene shows its points: some pixels in the colours of its point clusters.
bool drawsItsPoints(Visualization::Dotplots::Dotplot3d& plot)
{
    // Tries again until enough points are seen or the time limit is reached, since the scene may
    // still be building when this is called.
    return TestSupport::waitUntil(
        [&plot] {
            // Gathered anew on each try, because a build can replace the clusters. Empty clusters
            // are passed over, as their colours have no points to show.
            std::set<QRgb> colours;
            for (const auto* cluster : plot.renderer()->clusters()) {
                if (cluster->geometry()->count() > 0) {
                    colours.insert(cluster->color().rgb());
                }
            }
            const QImage image = plot.renderAsImage();
            int shown = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Only exact matches count, so blended pixels at the edges of points add
                    // nothing.
                    shown += colours.count(image.pixel(x, y)) > 0 ? 1 : 0;
                }
            }
            // Asks for a patch of pixels, so that a few stray matches do not pass for a cloud.
            // With no filled cluster the count stays 0 and the wait goes on.
            return shown >= 20;
        },
        20000);
}

// Last: it adds the second scene window, which lives as long as the page.
TEST_F(Dotplot3dWidgetTest, ThePageThePopulationEditorsTabAndThePageAgainEachDrawTheirPoints)
{
    const QList<LibOrvid::Index> chambers{LibOrvid::Index(0), LibOrvid::Index(1)};
    page.onChamberSelectionChanged(chambers);
    EXPECT_TRUE(drawsItsPoints(plot)) << "the analysis page";

    auto& shared = sharedPage();
    // The first scene is hidden before the second appears, so the editor's tab has to draw with
    // the page out of view.
    shared.host.hide();
    shared.editor = std::make_unique<Populations::PopulationEditor>(&dataSet);
    auto& editor = *shared.editor;
    // The channels come before the chamber selection, so the plot has its axes by the time it is
    // asked for a cloud.
    editor.processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
    editor.updateAxis(LibOrvidQt::Data::axisParametersOf(&dataSet));
    editor.onChamberSelectionChanged(chambers);
    editor.resize(1500, 800);
    editor.show();
    auto* zones = editor.zoneSelector();
    zones->tabs()->setCurrentIndex(Populations::ZoneSelector::Dotplot3dTab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Checked before plot() is used: the editor's 3-D tab may be without a plot, and choosing the
    // tab is expected to have given it one.
    ASSERT_TRUE(zones->dotplot3d()->hasPlot());
    EXPECT_NE(zones->dotplot3d()->plot(), &plot);
    EXPECT_TRUE(drawsItsPoints(*zones->dotplot3d()->plot())) << "the editor's tab";

    editor.hide();
    shared.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shared.host));
    // One chamber in place of two, so the page has a real change to draw after its time hidden.
    page.onChamberSelectionChanged({LibOrvid::Index(1)});
    EXPECT_TRUE(drawsItsPoints(plot)) << "the analysis page again";

    // Shown again without a new selection: the cloud from before must reappear by itself, this
    // time with the page's window still open.
    editor.show();
    EXPECT_TRUE(drawsItsPoints(*zones->dotplot3d()->plot())) << "the editor's tab again";
}

} // namespace
} // namespace Vostra::Gui
