// The QC chamber view in both forms: its channel buttons, contrast and exclusion controls,
// the legend over the chamber view's annotations, and exclusion through the data set.

#include "screens/qc/QCChamberWidget.h"
#include "screens/qc/QualityFlagsWidget.h"

#include "../../visualization/chamberviews/ChamberViewTestSupport.h"

#include "datamodelsupport/ServiceSession.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;

// Searches children at any depth and returns the first whose text matches exactly, or null. The
// null result is itself used, to show that the preview has no such button.
QPushButton* buttonWithText(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Same search as buttonWithText, for the legend's check boxes.
QCheckBox* checkBox(QWidget& widget, const QString& text)
{
    for (auto* box : widget.findChildren<QCheckBox*>()) {
        if (box->text() == text) {
            return box;
        }
    }
    return nullptr;
}

// Keeps the order in which findChildren returns the boxes. The screen form's test compares the
// whole list, so an added, missing or reordered group box fails it.
QStringList groupBoxTitles(QWidget& widget)
{
    QStringList titles;
    for (auto* box : widget.findChildren<QGroupBox*>()) {
        titles << box->title();
    }
    return titles;
}

// Whether the view shows a picture (the image label's pixmap item holds one).
bool showsPicture(const Visualization::ChamberWidgets::ChamberWithAnnotationsWidget& view)
{
    // The scene mixes crosses, circles, polygons and the image, so items are told apart by a cast.
    // A pixmap item alone is not enough, as it can exist with a null pixmap.
    for (QGraphicsItem* item : view.scene()->items()) {
        if (const auto* pixmap = dynamic_cast<const QGraphicsPixmapItem*>(item)) {
            if (!pixmap->pixmap().isNull()) {
                return true;
            }
        }
    }
    return false;
}

// The view over the chamber views' experiment (two 64 x 64 chambers of five droplets, one
// population of zone 1) in a regulated session where everything is allowed.
class QCChamberView : public ::testing::Test {
protected:
    // The login comes before the experiment is set, so the data set is filled and every view is
    // built with the permissions already granted.
    QCChamberView()
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        session.loginWithAllPermissions(L"admin");
        dataSet.setExperiment(ChamberViewTests::experiment());
    }

    // A new view of the form, shown at 1000 x 800 on `chamber` (none without).
    std::unique_ptr<QCChamberWidget> makeView(bool preview, boost::optional<std::size_t> chamber = 0)
    {
        // The one flag fills two constructor arguments, so the tests cover only the forms where
        // both are on or both are off. The "Bottom" button is handed over without being kept here;
        // the tests find it again among the view's children.
        auto view = std::make_unique<QCChamberWidget>(&dataSet, new QPushButton(QStringLiteral("Bottom")), preview,
                                                      preview, nullptr);
        view->resize(1000, 800);
        view->show();
        QCoreApplication::processEvents();
        // Stands in for the user's choice of a chamber. With boost::none the view never receives a
        // selection, which is the state the test without a chamber needs.
        if (chamber) {
            view->onChamberSelectionChanged({Index(*chamber)});
        }
        return view;
    }

    // Needs at least one entry in the trail, so it is called only after an action that writes one.
    std::wstring lastAudit() const { return dataSet.experiment().auditTrail().back().message; }
    // Tests compare this with a count taken earlier in the same test and so do not depend on what
    // the set-up wrote.
    std::size_t auditCount() const { return dataSet.experiment().auditTrail().size(); }

    // Declared before the data set, so the session is still there when the data set is destroyed.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
};

TEST_F(QCChamberView, TheScreenFormOffersChannelsContrastExclusionLegendAndFlags)
{
    auto view = makeView(false);
    EXPECT_EQ(view->objectName(), QStringLiteral("QCChamberWidget"));
    EXPECT_TRUE(showsPicture(*view->chamberView())) << "the chamber's picture is shown";
    EXPECT_FALSE(view->chamberView()->isReadOnly());
    EXPECT_TRUE(view->shownChamber() == Index(0));
    EXPECT_EQ(groupBoxTitles(*view),
              (QStringList{QStringLiteral("Channel Selection"), QStringLiteral("Contrast Adjustment"),
                           QStringLiteral("Droplet Exclusion"), QStringLiteral("Legend")}))
        << groupBoxTitles(*view).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(view->findChild<QGroupBox*>(QStringLiteral("DropletExclusion"))->toolTip(),
              QStringLiteral("Right-click to select droplets"));
    const struct {
        const char* text;
        const char* toolTip;
    } buttons[] = {{"Exclude", "Exclude selected droplets from analysis"},
                   {"Cancel", "Cancels the latest modification"},
                   {"Restore", "Re-integate excluded droplets into the analysis"}};
    for (const auto& expected : buttons) {
        auto* button = buttonWithText(*view, QString::fromLatin1(expected.text));
        ASSERT_NE(button, nullptr) << expected.text;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(expected.toolTip));
    }
    // The buttons are found by object name, built from the view's own name and a suffix. They are
    // visible in this form, while the preview creates them and keeps them hidden.
    for (const char* suffix : {"_contrast_plus", "_contrast_minus", "_brightness_plus", "_brightness_minus"}) {
        auto* button = view->findChild<QPushButton*>(QStringLiteral("QCChamberWidget") + QString::fromLatin1(suffix));
        ASSERT_NE(button, nullptr) << suffix;
        EXPECT_EQ(button->iconSize(), QSize(10, 10)) << suffix;
        EXPECT_FALSE(button->icon().isNull()) << suffix;
        EXPECT_TRUE(button->isVisible()) << suffix;
    }
    EXPECT_EQ(view->qualityFlags()->boxes().size(), 0) << "the fixture's chambers have no quality rows";
    EXPECT_TRUE(buttonWithText(*view, QStringLiteral("Bottom"))->isVisible());
}

TEST_F(QCChamberView, ThePreviewFormIsReadOnlyWithoutExclusionAndManualContrast)
{
    // A stored polygon on chamber 0, which the preview does not draw.
    dataSet.setExperiment(ChamberViewTests::experiment(2, LibOrvid::Analysis::ChipType::Morvanth,
                                                       {TestSupport::squarePolygon(0, 0, 20, 20)}));
    // Built after the experiment with the polygon is set, so the polygon is already stored when
    // chamber 0 is selected.
    auto view = makeView(true);
    auto& chamberView = *view->chamberView();
    EXPECT_TRUE(chamberView.isReadOnly());
    EXPECT_TRUE(showsPicture(chamberView));
    EXPECT_FALSE(groupBoxTitles(*view).contains(QStringLiteral("Droplet Exclusion")));
    // These buttons must not exist at all, which is stricter than the check on the contrast
    // buttons below: those are found but must not be visible.
    for (const char* text : {"Exclude", "Restore"}) {
        EXPECT_EQ(buttonWithText(*view, QString::fromLatin1(text)), nullptr) << text;
    }
    EXPECT_TRUE(buttonWithText(*view, QStringLiteral("Auto"))->isVisible());
    EXPECT_TRUE(buttonWithText(*view, QStringLiteral("Reset"))->isVisible());
    for (const char* suffix : {"_contrast_plus", "_contrast_minus", "_brightness_plus", "_brightness_minus"}) {
        auto* button = view->findChild<QPushButton*>(QStringLiteral("QCChamberWidget") + QString::fromLatin1(suffix));
        ASSERT_NE(button, nullptr) << suffix;
        EXPECT_FALSE(button->isVisible()) << suffix;
    }
    EXPECT_EQ(ChamberViewTests::polygonItemsOf(chamberView), 0) << "no stored polygon drawn";
    // The same click marks droplet 1 in the screen form, so an empty list here comes from the
    // read-only view and not from a click that missed.
    ChamberViewTests::clickAt(chamberView, {30, 10});
    EXPECT_TRUE(chamberView.drawnExclusionPolygons().empty()) << "a right click marks nothing";
    // In the screen form a Ctrl click starts a polygon; here it must leave no drawing state
    // behind.
    ChamberViewTests::ctrlClickAt(chamberView, {40, 40});
    EXPECT_FALSE(chamberView.isDrawingExclusionPolygon());
}

TEST_F(QCChamberView, ChannelButtonsFollowTheLoadedExperimentAndItsNames)
{
    auto view = makeView(false);
    // A QPointer turns null when its object is destroyed, so it can prove the deletion further
    // down without touching freed memory.
    QPointer<LibOrvidGui::ChannelSelectionWidget> first = view->findChild<LibOrvidGui::ChannelSelectionWidget*>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findChildren<QAbstractButton*>().size(), 2);

    // Three channels: the selector is replaced and the old one deleted.
    auto three = TestSupport::experimentWithChambers({0, 2, 4}, 1);
    // The compensation takes its size from the experiment's channel count, so it has to be built
    // before the experiment is moved away on the next line.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(three.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(three), std::move(none), {}));
    dataSet.triggerExperimentLoadedOrAdded();
    // Deferred deletions normally wait for the event loop, which does not run here. Without this
    // flush the old selector would still exist, the pointer would not be null and the count of
    // selectors could be two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    const auto selectors = view->findChildren<LibOrvidGui::ChannelSelectionWidget*>();
    ASSERT_EQ(selectors.size(), 1);
    const auto channelButtons = selectors.front()->findChildren<QAbstractButton*>();
    ASSERT_EQ(channelButtons.size(), 3);

    // A renamed fluorophore reaches the tool tips only through updateChannelNames.
    const QString before = channelButtons[1]->toolTip();
    // The first argument is a channel number, not a position. In the list 0, 2, 4, channel 2 is
    // the second, so its button is at index 1.
    dataSet.setFluorophoreId(2, QStringLiteral("FAM"));
    EXPECT_EQ(channelButtons[1]->toolTip(), before);
    view->updateChannelNames();
    EXPECT_TRUE(channelButtons[1]->toolTip().contains(QStringLiteral("FAM")))
        << channelButtons[1]->toolTip().toStdString();
    EXPECT_NE(channelButtons[1]->toolTip(), before);

    // The chamber view follows a click on a channel button.
    channelButtons[2]->click();
    // The third button stands for channel 4: the view reports the channel number and not the
    // button's index 2.
    EXPECT_EQ(view->chamberView()->currentChannelIndex(), 4);
}

TEST_F(QCChamberView, ExcludeCancelAndRestoreGoThroughTheDataSet)
{
    auto view = makeView(false);
    auto& chamberView = *view->chamberView();
    QSignalSpy changed(view.get(), &QCChamberWidget::exclusionChanged);

    ChamberViewTests::clickAt(chamberView, {30, 10}); // a right click on droplet 1
    // The click above only marks the droplet in the view; this button writes the mark to the data
    // set, adds the audit entry and emits exclusionChanged.
    buttonWithText(*view, QStringLiteral("Exclude"))->click();
    ASSERT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
    EXPECT_EQ(lastAudit(),
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 0 and after: 1");
    EXPECT_EQ(changed.count(), 1);

    // Taken after the first exclusion, so that "Cancel" can be shown to add no entry and "Restore"
    // exactly one.
    const auto entries = auditCount();
    ChamberViewTests::clickAt(chamberView, {10, 40});
    buttonWithText(*view, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u) << "the pending mark is dropped";
    // The polygon that remains is the stored one for droplet 1. "Cancel" goes back to what the
    // data set holds, not to an empty view.
    EXPECT_EQ(chamberView.drawnExclusionPolygons().size(), 1u);
    EXPECT_EQ(auditCount(), entries);

    // No droplet is marked at this point, yet the stored exclusion is removed. The audit text then
    // counts down from 1 to 0.
    buttonWithText(*view, QStringLiteral("Restore"))->click();
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_EQ(auditCount(), entries + 1);
    EXPECT_EQ(lastAudit(),
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 1 and after: 0");

    // Without the right, "Cancel" stays usable and the others refuse the click.
    view->setExclusionEnabled(false);
    EXPECT_TRUE(buttonWithText(*view, QStringLiteral("Cancel"))->isEnabled());
    EXPECT_FALSE(buttonWithText(*view, QStringLiteral("Exclude"))->isEnabled());
    EXPECT_FALSE(buttonWithText(*view, QStringLiteral("Restore"))->isEnabled());
    view->setExclusionEnabled(true);
    EXPECT_TRUE(buttonWithText(*view, QStringLiteral("Exclude"))->isEnabled());
}

TEST_F(QCChamberView, WithNoChamberShownTheExclusionButtonsDoNothing)
{
    // The view is shown but never told of a chamber, so shownChamber() is empty and the buttons
    // have nothing to act on.
    auto view = makeView(false, boost::none);
    EXPECT_FALSE(view->shownChamber());
    QSignalSpy changed(view.get(), &QCChamberWidget::exclusionChanged);
    const auto entries = auditCount();
    // The flag is compared with its value before the clicks, so the test does not depend on
    // whether loading the experiment already set it.
    const bool modified = dataSet.isModified();
    for (const char* text : {"Exclude", "Cancel", "Restore"}) {
        buttonWithText(*view, QString::fromLatin1(text))->click();
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(auditCount(), entries);
    EXPECT_EQ(dataSet.isModified(), modified);
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
}

TEST_F(QCChamberView, TheLegendSwitchesTheAnnotationsAndStartsOnTheFirstPopulation)
{
    auto view = makeView(false);
    auto& chamberView = *view->chamberView();
    auto* combo = view->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Five crosses, two artefacts and circles on droplets 0 and 4 of the population's zone 1.
    EXPECT_EQ(chamberView.numberOfAnnotations(), 9);

    auto* showAll = checkBox(*view, QStringLiteral("Show All"));
    ASSERT_NE(showAll, nullptr);
    // Switching "Show All" off must also uncheck the three single boxes, and the count falls from
    // 9 to 0. Switching it on again brings all nine back.
    showAll->setChecked(false);
    for (const char* text : {"Artifact", "Analyzed Droplet", "Positive Droplet"}) {
        ASSERT_NE(checkBox(*view, QString::fromLatin1(text)), nullptr) << text;
        EXPECT_FALSE(checkBox(*view, QString::fromLatin1(text))->isChecked()) << text;
    }
    EXPECT_EQ(chamberView.numberOfAnnotations(), 0);
    showAll->setChecked(true);
    EXPECT_EQ(chamberView.numberOfAnnotations(), 9);

    checkBox(*view, QStringLiteral("Artifact"))->setChecked(false);
    // The two artefacts go: 9 - 2 = 7.
    EXPECT_EQ(chamberView.numberOfAnnotations(), 7);
    // An index of -1 is how a combo box says that nothing is selected. The two circles depend on
    // the population, so 7 - 2 leaves the five crosses.
    combo->setCurrentIndex(-1);
    EXPECT_EQ(chamberView.numberOfAnnotations(), 5) << "no population, no circles";
}

TEST_F(QCChamberView, PendingExclusionsSurviveEveryRedrawOfTheLegendAndThePopulation)
{
    auto view = makeView(false);
    auto& chamberView = *view->chamberView();
    // Ctrl clicks place the first corners and the plain click sets the last one and closes the
    // polygon.
    ChamberViewTests::ctrlClickAt(chamberView, {40, 30});
    ChamberViewTests::ctrlClickAt(chamberView, {62, 30});
    ChamberViewTests::clickAt(chamberView, {62, 50}); // a triangle around artefact (50, 40)
    ChamberViewTests::clickAt(chamberView, {30, 10}); // droplet 1's octagon
    // A copy taken before the redraws, so it can be compared at the end with what was written. It
    // holds the triangle and the octagon; the polygon started next is still open and does not
    // count.
    const auto pending = chamberView.drawnExclusionPolygons();
    ASSERT_EQ(pending.size(), 2u);
    ChamberViewTests::ctrlClickAt(chamberView, {2, 60}); // a polygon being drawn

    auto* combo = view->findChild<QComboBox*>();
    // The steps run in this order on the same view, and each starts from what the one before left.
    // The single boxes go off first, "Show All" then turns them on again, and the population is
    // removed and put back, so the legend ends as it began.
    const std::vector<std::pair<const char*, std::function<void()>>> redraws{
        {"Artifact off", [&] { checkBox(*view, QStringLiteral("Artifact"))->setChecked(false); }},
        {"Analyzed Droplet off", [&] { checkBox(*view, QStringLiteral("Analyzed Droplet"))->setChecked(false); }},
        {"Positive Droplet off", [&] { checkBox(*view, QStringLiteral("Positive Droplet"))->setChecked(false); }},
        {"Show All off and on", [&] {
             auto* showAll = checkBox(*view, QStringLiteral("Show All"));
             showAll->setChecked(false);
             showAll->setChecked(true);
         }},
        {"no population", [&] { combo->setCurrentIndex(-1); }},
        {"the population again", [&] { combo->setCurrentIndex(0); }},
        {"hidden and shown", [&] {
             view->hide();
             view->show();
         }},
    };
    for (const auto& [name, redraw] : redraws) {
        redraw();
        // Only the number of polygons is compared after each step; their vertices are compared
        // once, after "Exclude".
        EXPECT_EQ(chamberView.drawnExclusionPolygons().size(), pending.size()) << name;
        EXPECT_TRUE(chamberView.isDrawingExclusionPolygon()) << name;
    }
    // Nine annotations again show that the steps really changed the scene back and forth, so the
    // polygons survived actual redraws.
    EXPECT_EQ(chamberView.numberOfAnnotations(), 9) << "the legend did redraw";
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty()) << "nothing written before Exclude";

    // Escape gives up the open polygon, so "Exclude" writes the two finished ones and not a third.
    ChamberViewTests::pressEscape(chamberView);
    buttonWithText(*view, QStringLiteral("Exclude"))->click();
    // ASSERT rather than EXPECT, because the next lines index both entries. They must be stored in
    // the order in which they were drawn, with unchanged vertices.
    ASSERT_EQ(dataSet.exclusionPolygons(0).size(), 2u);
    EXPECT_EQ(dataSet.exclusionPolygons(0)[0].vertices(), pending[0].vertices());
    EXPECT_EQ(dataSet.exclusionPolygons(0)[1].vertices(), pending[1].vertices());
}

} // namespace
} // namespace Vostra::Gui
