#include "screens/explore/ChamberDisplay.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

void loadChannels(ExperimentDataSet& dataSet, std::vector<std::size_t> channels)
{
    auto experiment = TestSupport::experimentWithChambers(std::move(channels), 1);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

QPushButton* buttonNamed(QWidget& panel, const char* name)
{
    return panel.findChild<QPushButton*>(QString::fromLatin1(name));
}

QPushButton* buttonWithText(QWidget& panel, const QString& text)
{
    for (auto* button : panel.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(ChamberDisplayTest, ANewPanelOffersFourColoursAndTheExclusionButtons)
{
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2, 4});
    ChamberDisplay panel(&dataSet);
    EXPECT_EQ(panel.objectName(), QStringLiteral("ChamberDisplay"));
    EXPECT_TRUE(buttonNamed(panel, "four_colors_btn")->isChecked());
    EXPECT_FALSE(buttonNamed(panel, "two_colors_btn")->isEnabled());
    EXPECT_FALSE(buttonNamed(panel, "population_selection")->isEnabled());
    EXPECT_EQ(panel.findChild<QSlider*>()->value(), 150);

    QStringList titles;
    for (auto* box : panel.findChildren<QGroupBox*>()) {
        titles << box->title();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Channel Selection")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Droplet Exclusion")));
    EXPECT_EQ(panel.findChild<QGroupBox*>(QStringLiteral("DropletExclusion"))->toolTip(),
              QStringLiteral("Right-click to select droplets"));
    for (const char* text : {"Exclude", "Cancel", "Restore", "Exclude displayed population"}) {
        EXPECT_NE(buttonWithText(panel, QString::fromLatin1(text)), nullptr) << text;
    }

    // Without the right to analyse: only "Cancel" stays usable.
    panel.setExclusionEnabled(false);
    EXPECT_TRUE(buttonWithText(panel, QStringLiteral("Cancel"))->isEnabled());
    for (const char* text : {"Exclude", "Restore", "Exclude displayed population"}) {
        EXPECT_FALSE(buttonWithText(panel, QString::fromLatin1(text))->isEnabled()) << text;
    }
}

TEST(ChamberDisplayTest, TheEightColourModeNeedsExactlyTheChannelsZeroTwoAndFour)
{
    const struct {
        std::vector<std::size_t> channels;
        bool eightColours;
    } cases[] = {{{0, 2, 4}, true}, {{0, 1, 2}, false}, {{0, 2}, false}};
    for (const auto& c : cases) {
        ExperimentDataSet dataSet;
        loadChannels(dataSet, c.channels);
        ChamberDisplay panel(&dataSet);
        panel.processNewChannelConfiguration({});
        EXPECT_EQ(buttonNamed(panel, "true_colors_btn")->isEnabled(), c.eightColours) << c.channels.size();
    }
}

TEST(ChamberDisplayTest, ALoadedExperimentLeavesOneSelectorOfItsChannels)
{
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2});
    ChamberDisplay panel(&dataSet);
    loadChannels(dataSet, {0, 1, 2, 3});
    dataSet.triggerExperimentLoadedOrAdded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto selectors = panel.findChildren<LibOrvidGui::ChannelSelectionWidget*>();
    ASSERT_EQ(selectors.size(), 1);
    EXPECT_EQ(selectors.front()->findChildren<QAbstractButton*>().size(), 4);
}

TEST(ChamberDisplayTest, AColourModeIsAnnouncedAndCancellingNothingChangesNothing)
{
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2, 4});
    ChamberDisplay panel(&dataSet);
    panel.processNewChannelConfiguration({});
    std::vector<LibOrvidQt::ColorMode> modes;
    int exclusionChanges = 0;
    QObject::connect(&panel, &ChamberDisplay::changeColorMode, [&](LibOrvidQt::ColorMode mode) { modes.push_back(mode); });
    QObject::connect(&panel, &ChamberDisplay::exclusionChanged, [&] { ++exclusionChanges; });
    buttonNamed(panel, "true_colors_btn")->click();
    EXPECT_EQ(modes, (std::vector<LibOrvidQt::ColorMode>{LibOrvidQt::EightColors}));

    panel.cancelPolygonCreation();
    EXPECT_EQ(exclusionChanges, 0);
    EXPECT_FALSE(panel.chamberView()->isDrawingExclusionPolygon());
}

} // namespace
} // namespace Vostra::Gui
