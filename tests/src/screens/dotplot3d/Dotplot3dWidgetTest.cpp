// The 3-D page on a virtual X server: its camera buttons and double click, the background
// toggle, the settings pop-up's sizes and channel sources, and the channels a new channel
// configuration gives the axes.

#include "screens/dotplots/Dotplot3dWidget.h"

#include "visualization/dotplots3d/Dotplot3d.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/widgets/TogglableButton.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "threedee/Renderer.h"

#include <Qt3DRender/QCamera>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

// Qt3D does not survive a second scene window in one process after the first went, so the
// tests share one page over one experiment of six channels; a test that loads another experiment
// ends on six channels again.
struct SharedPage {
    SharedPage()
    {
        auto experiment =
            TestSupport::ExperimentBuilder().channels({0, 1, 2, 3, 4, 5}).chambers(2).dropletsPerChamber(50).build();
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        page = new Dotplot3dWidget(&dataSet, &host);
        page->processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
        (new QVBoxLayout(&host))->addWidget(page);
        host.resize(900, 600);
        host.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&host));
    }
    ExperimentDataSet dataSet;
    QWidget host;
    Dotplot3dWidget* page;
};

SharedPage& sharedPage();

struct PageRelease : ::testing::Environment {
    void TearDown() override { delete &sharedPage(); }
};

SharedPage& sharedPage()
{
    static SharedPage* shared = nullptr;
    if (shared == nullptr) {
        shared = new SharedPage;
        ::testing::AddGlobalTestEnvironment(new PageRelease);
    }
    return *shared;
}

class Dotplot3dWidgetTest : public ::testing::Test {
protected:
    // Opens the settings pop-up, runs `act` on its content and closes it.
    void withSettings(const std::function<void(QWidget* content)>& act)
    {
        bool opened = false;
        TestSupport::whenModalOpens([&](QWidget* popup) {
            opened = true;
            act(popup);
            popup->close();
        });
        page.openSettings();
        EXPECT_TRUE(opened);
    }

    static QComboBox* sourceBox(QWidget* content, int row)
    {
        auto* grid = content->findChild<QGridLayout*>();
        return qobject_cast<QComboBox*>(grid->itemAtPosition(row, 1)->widget());
    }

    ExperimentDataSet& dataSet = sharedPage().dataSet;
    Dotplot3dWidget& page = *sharedPage().page;
    Visualization::Dotplots::Dotplot3d& plot = *page.plot();
};

TEST_F(Dotplot3dWidgetTest, TheViewButtonsTurnTheCameraAndADoubleClickResetsIt)
{
    auto* camera = plot.renderer()->camera();
    plot.resetCamera();
    const QVector3D reset = camera->position();
    const auto buttons = page.findChildren<QPushButton*>();
    // Reset, YX, YZ and XZ come first, in this order.
    buttons.at(1)->click();
    const QVector3D faceYX = camera->position();
    EXPECT_NE(faceYX, reset);
    buttons.at(2)->click();
    EXPECT_NE(camera->position(), faceYX);
    QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(page.width() - 3, 3));
    EXPECT_EQ(camera->position(), reset);
}

TEST_F(Dotplot3dWidgetTest, TheBackgroundToggleShowsTheWhiteIconFirstAndSwapsIconAndBackgroundTogether)
{
    auto* toggle = page.findChild<TogglableButton*>(QStringLiteral("toggle_background_color_btn"));
    ASSERT_NE(toggle, nullptr);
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
    QCoreApplication::installTranslator(&catalogue);
    QStringList labels;
    withSettings([&](QWidget* content) {
        for (auto* label : content->findChildren<QLabel*>()) {
            labels << label->text();
        }
        auto* line = content->findChild<QDoubleSpinBox*>(QStringLiteral("line_width_sp"));
        auto* point = content->findChild<QDoubleSpinBox*>(QStringLiteral("point_size_sp"));
        ASSERT_TRUE(line != nullptr && point != nullptr);
        for (auto* box : {line, point}) {
            EXPECT_EQ(box->minimum(), 1.0);
            EXPECT_EQ(box->maximum(), 20.0);
        }
        line->setValue(2.5);
        EXPECT_FLOAT_EQ(plot.getLineWidth(), 2.5f);
        point->setValue(7.25);
        EXPECT_FLOAT_EQ(plot.getPointSize(), 7.25f);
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
    const struct {
        std::vector<std::size_t> channels;
        std::size_t x, y, z;
    } cases[] = {{{1, 2, 3, 4, 5}, 1, 2, 3}, {{0, 4}, 0, 4, 0}, {{3}, 3, 3, 3}, {{0, 1, 2, 3, 4, 5}, 0, 1, 2}};
    for (const auto& c : cases) {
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
}

// Last: it changes the shown channels.
TEST_F(Dotplot3dWidgetTest, TheSourceBoxesListTheAxesAndAChoiceShowsThatParametersChannel)
{
    const auto parameters = LibOrvidQt::Data::axisParametersOf(&dataSet);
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
    EXPECT_EQ(plot.y_channel, 9u);

    plot.y_channel = 1;
    plot.z_channel = 5;
    withSettings([&](QWidget* content) {
        sourceBox(content, 5)->setCurrentIndex(2);
        EXPECT_EQ(plot.z_channel, parameters.at(2).channel_id);
    });
}

} // namespace
} // namespace Vostra::Gui
