/*
 * Tests the panel around the chamber view in two groups. The plain tests load a one-chamber
 * experiment without images and check which buttons, titles and selectors the panel offers. The
 * fixture tests log in, load an experiment with images and drive the panel through real clicks,
 * then compare the polygons drawn in the view with those stored in the data set and with the audit
 * trail. Polygons are pending in the view until "Exclude" stores them, so most checks look at both
 * places. Buttons are found by object name or by shown text, which ties the tests to those
 * strings.
 */
#include "screens/explore/ChamberDisplay.h"

// The small experiment with images of the chamber views' own tests, and their gestures.
#include "../../visualization/chamberviews/ChamberViewTestSupport.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using ChamberView = Visualization::ChamberWidgets::ChamberWithPopulationWidget;

// Replaces the data set's experiment with one of a single chamber and the given channels. Panels
// that already exist are told separately, through triggerExperimentLoadedOrAdded().
void loadChannels(ExperimentDataSet& dataSet, std::vector<std::size_t> channels)
{
    auto experiment = TestSupport::experimentWithChambers(std::move(channels), 1);
    // Built before the experiment is moved from on the next line, because it needs the
    // experiment's channel count.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// The object name does not depend on the language. The result is null when no such button exists,
// and most callers use it unchecked, so renaming a button in the panel means changing these tests
// too.
QPushButton* buttonNamed(QWidget& panel, const char* name)
{
    return panel.findChild<QPushButton*>(QString::fromLatin1(name));
}

// For buttons that are known only by their text, so the text must match the language in use
// exactly. Returns the first match, or nullptr.
QPushButton* buttonWithText(QWidget& panel, const QString& text)
{
    for (auto* button : panel.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Covers the state before any channel configuration has been processed: four colours chosen, two
// colours and the population button disabled, and the opacity slider at 150.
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
    // No translator is installed, so these are the source texts. With the catalogue, the test
    // further down looks for "Select for exclusion" and not for "Exclude displayed population".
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

// The set 0, 1, 2 has the right number of channels but the wrong ones, and 0, 2 lacks one, so
// neither the count alone nor a partial match may enable the button.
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
        // The list passed is empty, so the channels that decide about the mode have to come from
        // the data set.
        panel.processNewChannelConfiguration({});
        EXPECT_EQ(buttonNamed(panel, "true_colors_btn")->isEnabled(), c.eightColours) << c.channels.size();
    }
}

// The panel is built for two channels and then told of an experiment with four. The selector for
// the old channels must be gone, not left beside the new one.
TEST(ChamberDisplayTest, ALoadedExperimentLeavesOneSelectorOfItsChannels)
{
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2});
    ChamberDisplay panel(&dataSet);
    loadChannels(dataSet, {0, 1, 2, 3});
    dataSet.triggerExperimentLoadedOrAdded();
    // Carries out deletions put off with deleteLater(). No event loop runs here to do it, and a
    // selector still waiting to be deleted would be found as a second child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto selectors = panel.findChildren<LibOrvidGui::ChannelSelectionWidget*>();
    ASSERT_EQ(selectors.size(), 1);
    // One button for each of the four channels.
    EXPECT_EQ(selectors.front()->findChildren<QAbstractButton*>().size(), 4);
}

TEST(ChamberDisplayTest, AColourModeIsAnnouncedAndCancellingNothingChangesNothing)
{
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2, 4});
    ChamberDisplay panel(&dataSet);
    // Enables the eight-colour button for channels 0, 2 and 4. Qt ignores click() on a disabled
    // button, so without this no mode would be announced.
    panel.processNewChannelConfiguration({});
    std::vector<LibOrvidQt::ColorMode> modes;
    int exclusionChanges = 0;
    QObject::connect(&panel, &ChamberDisplay::changeColorMode, [&](LibOrvidQt::ColorMode mode) { modes.push_back(mode); });
    QObject::connect(&panel, &ChamberDisplay::exclusionChanged, [&] { ++exclusionChanges; });
    buttonNamed(panel, "true_colors_btn")->click();
    // Compares the whole list, so a second announcement for the same click would fail too.
    EXPECT_EQ(modes, (std::vector<LibOrvidQt::ColorMode>{LibOrvidQt::EightColors}));

    // No polygon has been started, so there is nothing to cancel and no change may be reported.
    panel.cancelPolygonCreation();
    EXPECT_EQ(exclusionChanges, 0);
    EXPECT_FALSE(panel.chamberView()->isDrawingExclusionPolygon());
}

TEST(ChamberDisplayTest, TheCatalogueGivesTheShownTexts)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Installed before the panel is built and removed right after, so the texts checked below are
    // the ones set during construction, and later tests run without the catalogue.
    QCoreApplication::installTranslator(&catalogue);
    ExperimentDataSet dataSet;
    loadChannels(dataSet, {0, 2, 4});
    ChamberDisplay panel(&dataSet);
    QCoreApplication::removeTranslator(&catalogue);

    QStringList titles;
    for (auto* box : panel.findChildren<QGroupBox*>()) {
        titles << box->title();
    }
    for (const char* title : {"Color Mode", "Channel Selection", "Droplet Exclusion"}) {
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title << " in " << titles.join(", ").toStdString();
    }
    QStringList labels;
    for (auto* label : panel.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("Population opacity")));
    EXPECT_EQ(panel.findChild<QGroupBox*>(QStringLiteral("DropletExclusion"))->toolTip(),
              QStringLiteral("Right-click to select droplets"));
    const struct {
        const char* text;
        const char* toolTip;
    } buttons[] = {{"Exclude", "Exclude selected droplets from analysis"},
                   {"Cancel", "Cancels the latest modification"},
                   {"Restore", "Re-integate excluded droplets into the analysis"},
                   {"Select for exclusion", "Select the displayed population for exclusion"}};
    for (const auto& expected : buttons) {
        // The translated text finds the button, and the tooltip then shows that the right text
        // sits on the right button.
        auto* button = buttonWithText(panel, QString::fromLatin1(expected.text));
        ASSERT_NE(button, nullptr) << expected.text;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(expected.toolTip));
    }
}

// The panel over the chamber views' experiment (two chambers of 64 x 64 pixels with five
// droplets each), in a regulated session where everything is allowed.
class ChamberDisplayOnImages : public ::testing::Test {
protected:
    // The members exist by now, so the panel was built on an empty data set and gets its
    // experiment afterwards. No load is announced here; the tests choose a chamber themselves.
    ChamberDisplayOnImages()
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        session.loginWithAllPermissions(L"admin");
        dataSet.setExperiment(ChamberViewTests::experiment());
    }

    // Gives the panel its size and shows it before choosing the chamber, so the view has an area
    // in which clicks can land on droplets.
    void showChamber(std::size_t chamber)
    {
        panel.resize(900, 700);
        panel.show();
        panel.onChamberSelectionChanged({LibOrvid::Index(chamber)});
    }

    // Discs on the droplets of zone 1, droplets 0 at (10, 10) and 4 at (30, 40): the ones a
    // right click can exclude.
    void revealZoneOne() { panel.onPopulationSelected(LibOrvidQt::PopulationSelection(std::vector<std::size_t>{1}, QColor("#E52620"))); }

    ChamberView& view() { return *panel.chamberView(); }

    // A failed ASSERT leaves only this helper, not the calling test. It also requires the helper
    // to return void.
    void click(const char* text)
    {
        auto* button = buttonWithText(panel, QString::fromLatin1(text));
        ASSERT_NE(button, nullptr) << text;
        button->click();
    }

    std::wstring lastAudit() const { return dataSet.experiment().auditTrail().back().message; }

    // The order of these members matters: the panel holds a pointer to the data set and must be
    // destroyed before it, and the session outlives both.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
    ChamberDisplay panel{&dataSet};
};

// Follows one droplet from pending to stored to restored. The change signal is expected once for
// each button pressed, so the count goes 1, 2, 3 through Exclude, Cancel and Restore.
TEST_F(ChamberDisplayOnImages, ExcludeStoresTheDrawnPolygonsAndRestoreEmptiesTheList)
{
    showChamber(0);
    revealZoneOne();
    QSignalSpy changed(&panel, &ChamberDisplay::exclusionChanged);

    ChamberViewTests::clickAt(view(), {10, 10}); // a right click on droplet 0
    ASSERT_EQ(view().drawnExclusionPolygons().size(), 1u);
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty()) << "pending until applied";
    click("Exclude");
    ASSERT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
    EXPECT_TRUE(dataSet.exclusionPolygons(1).empty()) << "only the shown chamber";
    EXPECT_EQ(lastAudit(), L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 0 and after: 1");
    EXPECT_EQ(changed.count(), 1);

    // Cancel drops what is pending and keeps what is stored.
    ChamberViewTests::clickAt(view(), {30, 40});
    // One stored polygon and one pending; the view draws both.
    ASSERT_EQ(view().drawnExclusionPolygons().size(), 2u);
    click("Cancel");
    // Only the polygon on droplet 4 was pending. The one on droplet 0 is stored and stays drawn.
    EXPECT_EQ(view().drawnExclusionPolygons().size(), 1u);
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
    EXPECT_EQ(changed.count(), 2);

    click("Restore");
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_TRUE(view().drawnExclusionPolygons().empty());
    EXPECT_EQ(lastAudit(), L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 1 and after: 0");
    EXPECT_EQ(changed.count(), 3);
}

// The missing right blocks storing, not drawing: a right click still adds a pending polygon, and
// Cancel, which stays enabled, clears it.
TEST_F(ChamberDisplayOnImages, WithoutTheRightToExcludeRightClicksStillDrawPendingPolygons)
{
    showChamber(0);
    revealZoneOne();
    panel.setExclusionEnabled(false);
    ChamberViewTests::clickAt(view(), {10, 10});
    EXPECT_EQ(view().drawnExclusionPolygons().size(), 1u);
    click("Exclude"); // disabled: no click reaches the view
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    click("Cancel");
    EXPECT_TRUE(view().drawnExclusionPolygons().empty());
}

// The shown picture and how much of the viewport it covers, in view pixels.
struct ShownPicture {
    bool shown = false;
    QRect onScreen;
};

// Looks for a picture item with a non-null pixmap, so an item that is there but still empty counts
// as nothing shown. The bounding rectangle is in item coordinates and is mapped as if in scene
// coordinates, which holds as long as the item sits unmoved and unscaled at the scene's origin.
ShownPicture shownPicture(const ChamberView& view)
{
    ShownPicture result;
    for (QGraphicsItem* item : view.scene()->items()) {
        if (auto* picture = dynamic_cast<QGraphicsPixmapItem*>(item); picture != nullptr && !picture->pixmap().isNull()) {
            result.shown = true;
            result.onScreen = view.mapFromScene(picture->boundingRect()).boundingRect();
        }
    }
    return result;
}

TEST_F(ChamberDisplayOnImages, TheImageFitsTheViewFromTheFirstResizeOn)
{
    // The chamber is chosen before the panel was ever resized or shown.
    panel.onChamberSelectionChanged({LibOrvid::Index(0)});
    // The view has no final size yet, so no picture may be set up for a wrong one.
    EXPECT_FALSE(shownPicture(view()).shown);
    panel.show();
    // The second, larger size shows that the picture is fitted again and not only at the first
    // resize.
    for (const QSize size : {QSize(900, 700), QSize(1200, 1000)}) {
        panel.resize(size);
        QCoreApplication::processEvents();
        const auto picture = shownPicture(view());
        ASSERT_TRUE(picture.shown) << size.width();
        const QRect viewport = view().viewport()->rect();
        // One pixel of slack on each side for rounding when mapping to whole view pixels.
        EXPECT_TRUE(viewport.adjusted(-1, -1, 1, 1).contains(picture.onScreen)) << size.width();
        // The chambers are square, so the picture is limited by the shorter side of the viewport.
        // For a viewport of 600 x 500 pixels its shorter side must be at least 492.
        EXPECT_GE(std::min(picture.onScreen.width(), picture.onScreen.height()),
                  std::min(viewport.width(), viewport.height()) - 8)
            << size.width();
    }
}

TEST_F(ChamberDisplayOnImages, ANewExperimentGivesOneWiredSelectorOfItsChannels)
{
    showChamber(0);
    auto experiment = ChamberViewTests::experiment();
    dataSet.setExperiment(std::move(experiment));
    dataSet.triggerExperimentLoadedOrAdded();
    // Removes the old selector for good, so that just the new one is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto selectors = panel.findChildren<LibOrvidGui::ChannelSelectionWidget*>();
    ASSERT_EQ(selectors.size(), 1);
    const auto buttons = selectors.front()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The last of the two buttons stands for channel index 1, which differs from the first
    // channel, so the check below sees a real change.
    buttons.back()->click();
    EXPECT_EQ(view().currentChannelIndex(), 1) << "the new selector drives the chamber view";
    EXPECT_TRUE(shownPicture(view()).shown);
}

} // namespace
} // namespace Vostra::Gui
