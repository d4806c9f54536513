// The zone selector: zones picked in the table shown in every viewer, picks in the rosace and
// the positivity selector setting the positives only in edition mode (those of the 2-D plots
// never), the check columns toggled by a mouse release only while their edition is on, the
// tabs that follow the zoning, the cells' pictures and a zone table wide enough to read.

#include "PopulationEditorFixture.h"

#include "screens/explore/DotplotTripletHolder.h"

#include "guitestsupport/PlotMouse.h"
#include "liborvidqt/zoning/Polygons.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/rosace/Rosace.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace Vostra::Gui::Populations::Tests {
namespace {

using LibOrvidQt::ZoneModel;

class ZoneSelectorTest : public ::testing::Test {
protected:
    // Each test calls this itself, since the channels and the size vary. The data set is loaded
    // before the selector is built on it, and the chamber is selected once the window is shown.
    void build(const std::vector<std::size_t>& channels = {0, 2, 4}, QSize size = QSize(1400, 1000))
    {
        loadThresholdExperiment(dataSet, channels);
        window.placeAt(QRect(QPoint(20, 20), size));
        selector = new ZoneSelector(&dataSet, &window);
        selector->resize(size);
        selector->processNewChannelConfiguration(dataSet.axisParameters());
        window.show();
        selector->onChamberSelectionChanged({LibOrvid::Index(0)});
        table = selector->zoneTable();
        // Lets the pending layout and paint events run, so that the cell positions used for the
        // clicks are final.
        QApplication::processEvents();
    }

    void showTab(ZoneSelector::Tab tab)
    {
        selector->tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }

    // A negative `fromLeft` clicks the centre of the cell; otherwise it is the distance in pixels
    // from the cell's left edge. The click goes to the viewport because visualRect() gives
    // viewport coordinates.
    void clickCell(std::size_t zone, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   int fromLeft = -1) const
    {
        const QRect cell = table->visualRect(dataSet.zoneModel()->index(static_cast<int>(zone), column));
        const QPoint at = fromLeft < 0 ? cell.center() : QPoint(cell.left() + fromLeft, cell.center().y());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, at);
    }

    // A release on the rosace inside exactly the circles of `code`.
    void clickRosace(std::size_t code)
    {
        // The tab is shown first, because the geometry below is computed from the rosace's size,
        // which is settled once it is laid out.
        showTab(ZoneSelector::RosaceTab);
        auto* rosace = selector->rosace();
        const Visualization::RosaceGeometry geometry(rosace->size());
        for (int y = 0; y < rosace->height(); y += 4) {
            for (int x = 0; x < rosace->width(); x += 4) {
                // The first point with this code on a grid of 4 pixels is clicked. A region that
                // no grid point falls into ends in the FAIL below, which leaves this function but
                // not the test that called it.
                if (geometry.codeAt(QPoint(x, y)) == code) {
                    QTest::mouseClick(rosace, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                    return;
                }
            }
        }
        FAIL() << "no point of code " << code;
    }

    std::vector<Visualization::Dotplots::Dotplot2dWithZones*> plots() const { return selector->triplet()->plots(); }

    const ZoneModel& zoneModel() const { return *dataSet.zoneModel(); }

    // Members are destroyed in reverse order, so the window, with the selector built in it, goes
    // before the data set it reads, and the session goes last.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    ZoneSelector* selector = nullptr;
    QTableView* table = nullptr;
};

TEST_F(ZoneSelectorTest, RowsSelectedInTheTableAreMarkedAndShownInEveryViewerWithoutChangingThePositives)
{
    build();
    // Selecting through this method sets the positives as well, which gives {2} as a starting
    // value that the clicks on rows must leave alone. The spy comes after it and counts the clicks
    // alone.
    selector->selectZones({2});
    ASSERT_EQ(zoneModel().positiveZones(), (ZoneContainer_t{2}));
    QSignalSpy checked(selector, &ZoneSelector::zoneCheckedChanged);

    clickCell(1, ZoneModel::NameColumn);
    clickCell(3, ZoneModel::NameColumn, Qt::ControlModifier);
    EXPECT_EQ(selector->selectedZones(), (ZoneContainer_t{1, 3}));
    EXPECT_EQ(zoneModel().visibleZones(), (ZoneContainer_t{1, 3}));
    EXPECT_EQ(zoneModel().positiveZones(), (ZoneContainer_t{2}));
    EXPECT_EQ(checked.count(), 0);
    EXPECT_EQ(selector->rosace()->selectedZones(), (ZoneCollection{1, 3}));
    // Picked while their tab was hidden, the zones show once it is.
    showTab(ZoneSelector::DotplotTab);
    for (const auto* plot : plots()) {
        // Makes sure the plot has drawn its zones, so that the selection compared next belongs to
        // a plot with content.
        EXPECT_FALSE(plot->zoneItems().empty());
        EXPECT_EQ(plot->selectedZones(), (ZoneContainer_t{1, 3}));
    }
    // Codes 1 and 3: Blue positive in both, Green in one, Red in neither.
    auto* positivity = selector->positivitySelector();
    // Each channel is one bit of the code: 1 is 001 and 3 is 011, with channel 0 as the lowest
    // bit. Channel 2 differs between the two, so its box is the undefined one.
    EXPECT_TRUE(positivity->findChild<QCheckBox*>(QStringLiteral("positive_box_channel_0"))->isChecked());
    EXPECT_TRUE(positivity->findChild<QCheckBox*>(QStringLiteral("undef_box_channel_2"))->isChecked());
    EXPECT_TRUE(positivity->findChild<QCheckBox*>(QStringLiteral("negative_box_channel_4"))->isChecked());
}

TEST_F(ZoneSelectorTest, InEditionARosaceOrPositivityPickSetsThePositivesAndA2dPickNeverDoes)
{
    build();
    const struct {
        const char* viewer;
        std::function<void()> pick;
        // What the pick picks; empty: whatever the plot picks.
        ZoneContainer_t picked;
        bool setsPositives;
    } viewers[] = {
        {"rosace", [this] { clickRosace(5); }, {5}, true},
        {"positivity",
         [this] {
             // Channel 0 positive with the other channels left open picks the codes whose lowest
             // bit is set: 1, 3, 5 and 7.
             showTab(ZoneSelector::PositivityTab);
             QTest::mouseClick(selector->positivitySelector()->findChild<QCheckBox*>(
                                   QStringLiteral("positive_box_channel_0")),
                               Qt::LeftButton);
         },
         {1, 3, 5, 7},
         true},
        {"2-D plot",
         [this] {
             showTab(ZoneSelector::DotplotTab);
             auto* plot = plots().front();
             // Drawn again first, so that the axis values (1000, 1000) are turned into a pixel
             // with the scales the plot now has.
             plot->replot();
             TestSupport::leftClick(*plot, QPointF(1000, 1000));
         },
         {},
         false},
    };
    for (const auto& viewer : viewers) {
        for (const bool edition : {false, true}) {
            const std::string name = std::string(viewer.viewer) + (edition ? " in edition" : "");
            selector->setEditionMode(edition);
            // Clears the selection and the positives left by the previous pass, so that outside
            // edition the expected positives are empty. The spy is created after it.
            selector->selectZones({});
            QSignalSpy checked(selector, &ZoneSelector::zoneCheckedChanged);
            viewer.pick();
            const auto selected = selector->selectedZones();
            // Which zone lies under the point depends on the plot, so for the 2-D pick only a
            // selection that is not empty is required.
            if (viewer.picked.empty()) {
                EXPECT_FALSE(selected.empty()) << name;
            } else {
                EXPECT_EQ(selected, viewer.picked) << name;
            }
            EXPECT_EQ(zoneModel().visibleZones(), selected) << name;
            const bool sets = edition && viewer.setsPositives;
            EXPECT_EQ(zoneModel().positiveZones(), sets ? selected : ZoneContainer_t()) << name;
            // An ASSERT, since front() below needs a recorded signal. One pick must send exactly
            // one signal, even when it selects four zones as the positivity box does.
            ASSERT_EQ(checked.count(), sets ? 1 : 0) << name;
            if (sets) {
                EXPECT_EQ(checked.front().at(0).value<ZoneContainer_t>(), selected) << name;
            }
        }
    }
}

TEST_F(ZoneSelectorTest, SelectingNoZoneClearsTheSelectionTheMarksAndThePositives)
{
    build();
    selector->selectZones({1, 6});
    ASSERT_EQ(selector->selectedZones(), (ZoneContainer_t{1, 6}));
    // The first of the selected zones becomes the current row.
    ASSERT_EQ(table->selectionModel()->currentIndex().row(), 1);
    selector->selectZones({});
    EXPECT_TRUE(selector->selectedZones().empty());
    EXPECT_TRUE(zoneModel().visibleZones().empty());
    EXPECT_TRUE(zoneModel().positiveZones().empty());
    EXPECT_TRUE(selector->rosace()->selectedZones().empty());
    EXPECT_TRUE(plots().front()->selectedZones().empty());
}

TEST_F(ZoneSelectorTest, AReleaseOverACheckCellTogglesItOnlyWhileItsEditionIsOn)
{
    build();
    // A hidden column has no cell to click, so the negative column is shown first.
    selector->setNegativeZonesVisible(true, {});
    // Each column follows its own switch: the third case has edition on and still leaves the
    // negatives alone, and the fourth toggles them with edition off.
    const struct {
        int column;
        bool edition;
        bool negativeEdition;
        bool toggles;
    } cases[] = {
        {ZoneModel::PositiveColumn, false, false, false}, {ZoneModel::PositiveColumn, true, false, true},
        {ZoneModel::NegativeColumn, true, false, false},  {ZoneModel::NegativeColumn, false, true, true},
        {ZoneModel::NegativeColumn, true, true, true},
    };
    for (const auto& c : cases) {
        selector->setEditionMode(c.edition);
        selector->setNegativeZonesEditionEnabled(c.negativeEdition);
        // A reference to the live list, while `before` is a copy. The list therefore follows the
        // clicks and the copy keeps the starting state.
        const auto& list = c.column == ZoneModel::PositiveColumn ? zoneModel().positiveZones() : zoneModel().negativeZones();
        const auto before = list;
        QSignalSpy checked(selector, &ZoneSelector::zoneCheckedChanged);
        // On the picture, and where a standard check box would have its indicator.
        for (const int fromLeft : {-1, 6}) {
            clickCell(2, c.column, Qt::NoModifier, fromLeft);
        }
        EXPECT_EQ(checked.count(), c.toggles ? 2 : 0) << c.column << c.edition << c.negativeEdition;
        EXPECT_EQ(list, before) << "toggled twice, or never";
        clickCell(2, c.column);
        EXPECT_EQ(list == ZoneContainer_t{2}, c.toggles) << c.column << c.edition << c.negativeEdition;
        if (c.toggles) {
            // A fourth release undoes the third, so that the next case starts from an empty list
            // again.
            clickCell(2, c.column);
        }
    }
}

TEST_F(ZoneSelectorTest, TheRosaceAndPositivityTabsFollowTheZoning)
{
    build({0, 1, 2});
    const auto enabledTabs = [&] {
        std::vector<bool> enabled;
        for (int tab = 0; tab < 4; ++tab) {
            enabled.push_back(selector->tabs()->isTabEnabled(tab));
        }
        return enabled;
    };
    // The tabs are all on although channels 0, 1 and 2 are not Blue, Green, Red: they are set when
    // the zoning changes, not when the selector is built.
    EXPECT_EQ(enabledTabs(), (std::vector<bool>{true, true, true, true})) << "before any zoning change";
    dataSet.resetZoning(TestSupport::uniformThresholdZoning({0, 1, 2}, 3, true, 3000));
    EXPECT_EQ(enabledTabs(), (std::vector<bool>{false, true, true, true})) << "thresholds, not Blue, Green, Red";
    // The first tab needs thresholds and channels 0, 2 and 4 together, the last one thresholds
    // only, and the two in the middle stay on throughout.
    dataSet.resetZoning(LibOrvidQt::Zoning::Polygons({0, 1, 2}, 3, true));
    EXPECT_EQ(enabledTabs(), (std::vector<bool>{false, true, true, false})) << "polygons";

    loadThresholdExperiment(dataSet, {0, 2, 4});
    dataSet.resetZoning(LibOrvidQt::Zoning::Polygons({0, 2, 4}, 3, true));
    EXPECT_EQ(enabledTabs(), (std::vector<bool>{false, true, true, false})) << "polygons on Blue, Green, Red";
    // Ends on the one combination that turns both tabs on again, after polygons had switched them
    // off.
    dataSet.resetZoning(TestSupport::uniformThresholdZoning({0, 2, 4}, 3, true, 3000));
    EXPECT_EQ(enabledTabs(), (std::vector<bool>{true, true, true, true})) << "thresholds on Blue, Green, Red";
}

TEST_F(ZoneSelectorTest, AZoningChangedOnAWorkerReachesTheTabsOnTheirOwnThread)
{
    build({0, 2, 4});
    const auto positivityEnabled = [&] { return selector->tabs()->isTabEnabled(ZoneSelector::PositivityTab); };
    ASSERT_TRUE(positivityEnabled());
    // As an open on a worker does: the widgets must not change there.
    std::thread([&] { dataSet.resetZoning(LibOrvidQt::Zoning::Polygons({0, 2, 4}, 3, true)); }).join();
    EXPECT_TRUE(positivityEnabled());
    QApplication::processEvents();
    EXPECT_FALSE(positivityEnabled());
}

// The cell as the delegate paints it, 90 x 30 on a grey ground.
QImage paintedCell(ZoneListDelegate& delegate, const QModelIndex& index, bool selected)
{
    QImage image(90, 30, QImage::Format_ARGB32);
    // Grey is neither of the expected backgrounds, so a part the delegate leaves unpainted shows
    // up in the comparison.
    image.fill(Qt::gray);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    // The delegate is called without the view, so the selection has to be given as a state flag.
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    delegate.paint(&painter, option, index);
    return image;
}

// What the cell must show: the background, and the picture at `path` in the square of side 21
// whose top-left corner lies 11 pixels up and left of the cell's centre.
QImage expectedCell(const QString& path, bool selected)
{
    QImage image(90, 30, QImage::Format_ARGB32);
    image.fill(selected ? QColor(QStringLiteral("#90b4cb")) : QColor(Qt::white));
    if (!path.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to 30 and then drawn into 21, smoothed both times. The steps must match the
        // delegate's, since the images are compared pixel by pixel.
        const QPixmap picture = QPixmap(path).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The centre of a 90 x 30 rectangle is (44, 14) in whole pixels, so the square starts at
        // (33, 3) and ends at (53, 23).
        painter.drawPixmap(QRect(image.rect().center() - QPoint(11, 11), QSize(21, 21)), picture);
    }
    return image;
}

TEST_F(ZoneSelectorTest, CellsShowThePictureOfTheirColumnStateAndEdition)
{
    build();
    selector->selectZones({1});
    selector->setNegativeZonesVisible(true, {1});
    // Zone 1 is now visible, positive and negative, and zone 0 none of these, so each column has a
    // row in either state.
    dataSet.zoneModel()->checkZones({1});
    const QString check = QStringLiteral(":/images/Global_Check.png");
    const QString checkOff = QStringLiteral(":/images/Global_Check_disable.png");
    const QString empty = QStringLiteral(":/images/Global_Check_unchecked.png");
    const QString emptyOff = QStringLiteral(":/images/Global_Check_unchecked_disable.png");
    // For the check columns the two switches are always opposite, so a delegate that looked at the
    // other column's switch would paint the wrong picture.
    const struct {
        int column;
        std::size_t zone;
        bool edition;
        bool negativeEdition;
        QString picture;
    } cases[] = {
        {ZoneModel::VisibleColumn, 1, false, false, QStringLiteral(":/images/Visibily2_on.png")},
        {ZoneModel::VisibleColumn, 0, true, true, QString()},
        {ZoneModel::PositiveColumn, 1, false, true, checkOff},
        {ZoneModel::PositiveColumn, 1, true, false, check},
        {ZoneModel::PositiveColumn, 0, false, true, emptyOff},
        {ZoneModel::PositiveColumn, 0, true, false, empty},
        {ZoneModel::NegativeColumn, 1, true, false, checkOff},
        {ZoneModel::NegativeColumn, 1, false, true, check},
        {ZoneModel::NegativeColumn, 0, true, false, emptyOff},
        {ZoneModel::NegativeColumn, 0, false, true, empty},
    };
    auto& delegate = *selector->delegate();
    for (const auto& c : cases) {
        // Set on the delegate itself and not through the selector, as only the painting is tested
        // here.
        delegate.setEditionMode(c.edition);
        delegate.setNegativeEditionEnabled(c.negativeEdition);
        const auto index = dataSet.zoneModel()->index(static_cast<int>(c.zone), c.column);
        for (const bool selected : {false, true}) {
            EXPECT_EQ(paintedCell(delegate, index, selected), expectedCell(c.picture, selected))
                << c.column << " zone " << c.zone << " " << c.edition << c.negativeEdition << selected;
        }
    }
    // The name, centred in dark grey.
    const auto name = dataSet.zoneModel()->index(5, ZoneModel::NameColumn);
    const QImage painted = paintedCell(delegate, name, false);
    QImage expected(90, 30, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setPen(QColor(50, 50, 50));
    painter.drawText(expected.rect(), Qt::AlignCenter, name.data().toString());
    // The painter must be finished before the image it draws on is compared.
    painter.end();
    EXPECT_EQ(painted, expected);
}

TEST_F(ZoneSelectorTest, EveryShownColumnOfTheZoneTableIsWideEnoughForItsTitleAndCells)
{
    // As narrow as the editor leaves it beside the "Populations" box in a window 1200 wide.
    build({0, 1, 2, 3, 4, 5}, QSize(800, 900));
    for (const bool negativesShown : {false, true}) {
        // The negative column takes width from the others when shown, so the widths are checked
        // with and without it, after the events that resize the columns.
        selector->setNegativeZonesVisible(negativesShown, {});
        QApplication::processEvents();
        auto* header = table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            // A hidden column has width 0 and would fail against its hint.
            if (table->isColumnHidden(column)) {
                continue;
            }
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column << negativesShown;
            // QTableView makes sizeHintForColumn() protected while its base class has it public;
            // through the base the table's own version is still the one called.
            EXPECT_GE(header->sectionSize(column),
                      static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column))
                << column << negativesShown;
        }
    }
}

} // namespace
} // namespace Vostra::Gui::Populations::Tests
