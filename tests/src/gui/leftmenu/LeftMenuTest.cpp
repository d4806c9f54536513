/*
 * Exercises the side menu that joins a chamber list to a bar with the experiment's name, and then
 * both widgets by themselves. The menu tests share a fixture that records the list's selection
 * signal and the menu's relay of it in two separate vectors, so the two can be compared. The list
 * tests run on a small item model whose notices are emitted by hand. The bar tests change a data
 * set or emit its signals and then read the labels, where a new name needs a turn of the event
 * loop but the marks do not.
 */
#include "gui/experiment/ExperimentNameWidget.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/ElidingLabel.h"
#include "gui/widgets/LeftMenu.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/zoning/Polygons.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;
using ExperimentMvc::ChamberListWidget;

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWithChambers(std::size_t chambers)
{
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, chambers);
    // Built before the experiment is moved into the content below, because the channel count has
    // to be read while the experiment is still whole.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    return dataSet;
}

// Keeps the numbers in the order given, with no sorting and no removal of duplicates, so a test
// can pass an unsorted request and see what the list makes of it.
IndexList_t rows(std::initializer_list<std::uint64_t> numbers)
{
    IndexList_t result;
    for (const auto number : numbers) {
        result.append(SortedIndex(number));
    }
    return result;
}

class LeftMenuTest : public ::testing::Test {
protected:
    // Can be called more than once in a test: the new menu replaces the old one, but both record
    // vectors keep their earlier entries. A test that builds twice therefore looks at the last
    // entry only.
    void build(QAbstractItemView::SelectionMode mode, const QString& suffix = QString())
    {
        menu = std::make_unique<LeftMenu>(suffix, dataSet.get(), nullptr, mode);
        QObject::connect(menu.get(), &LeftMenu::currentSelectionChanged,
                         [this](const IndexList_t& indexes) { relayed.push_back(indexes); });
        QObject::connect(list(), &ExperimentMvc::AbstractTreeView::currentSelectionChanged,
                         [this](const IndexList_t& indexes) { announced.push_back(indexes); });
        menu->resize(300, 600);
        menu->show();
        // The rows need their final geometry before a test clicks on them, since the click
        // position is taken from the laid out cell.
        QApplication::processEvents();
    }

    ChamberListWidget* list() const { return menu->chamberList(); }

    // The click goes to the viewport, because the rectangle of a cell is given in viewport
    // coordinates and the viewport is what receives the mouse events of an item view.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect cell = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    IndexList_t selectedRows() const { return list()->currentSelection(); }

    // Declared before the menu, which holds a plain pointer to it. Members are destroyed in
    // reverse order, so the menu goes first.
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet = dataSetWithChambers(12);
    std::unique_ptr<LeftMenu> menu;
    std::vector<IndexList_t> relayed;
    std::vector<IndexList_t> announced;
};

TEST_F(LeftMenuTest, TheSelectionModeDecidesWhetherTheUserSelectsOneChamberOrMore)
{
    // Both rows of the table get the same two clicks, on row 1 and then on row 4 with Ctrl. In
    // single selection the second click replaces the first, in extended selection it adds to it.
    const struct {
        QAbstractItemView::SelectionMode mode;
        IndexList_t selected;
    } table[] = {
        {QAbstractItemView::SingleSelection, rows({4})},
        {QAbstractItemView::ExtendedSelection, rows({1, 4})},
    };
    for (const auto& row : table) {
        build(row.mode);
        ASSERT_EQ(list()->model()->rowCount(), 12);
        clickRow(1);
        clickRow(4, Qt::ControlModifier);
        EXPECT_EQ(selectedRows(), row.selected) << row.mode;
        EXPECT_EQ(relayed.back(), row.selected) << row.mode;
    }
}

TEST_F(LeftMenuTest, EverySelectionOfTheListIsRelayedOnceWithTheSameIndexes)
{
    build(QAbstractItemView::ExtendedSelection);
    clickRow(3);
    clickRow(7, Qt::ShiftModifier);
    menu->setChamberSelection(rows({0}));
    menu->setChamberSelection({});
    // Without this guard two empty vectors would compare equal and the test would pass with no
    // signal at all.
    ASSERT_FALSE(announced.empty());
    // Comparing the whole vectors checks number, order and content together, so a relay that is
    // dropped, doubled or altered fails.
    EXPECT_EQ(relayed, announced);
    EXPECT_EQ(announced.back(), IndexList_t{}) << "an empty selection clears the list";
}

TEST_F(LeftMenuTest, SetChamberSelectionSelectsExactlyTheRowsTheListHas)
{
    build(QAbstractItemView::SingleSelection);
    clickRow(9);
    // The 12 chambers occupy rows 0 to 11, so 40 matches nothing. Two rows end up selected
    // although the menu is in single selection mode, as that mode limits the user's clicks and not
    // a selection set by code.
    menu->setChamberSelection(rows({5, 2, 40}));
    EXPECT_EQ(selectedRows(), rows({2, 5})) << "sorted; a row the list lacks selects nothing";
    EXPECT_EQ(list()->currentIndex().row(), 5) << "the first given row becomes current";
    EXPECT_EQ(relayed.back(), rows({2, 5}));
    // Without an active window no widget can hold the focus, so the check is waived there, for
    // instance on a platform without a window manager.
    EXPECT_TRUE(list()->hasFocus() || !QApplication::activeWindow());
}

TEST_F(LeftMenuTest, TheSelectionSurvivesAnApplyAndAStrategySwitchWithoutANotice)
{
    build(QAbstractItemView::ExtendedSelection);
    menu->setChamberSelection(rows({2, 5}));
    // Drops the entry made by the selection above, so that the emptiness check further down speaks
    // only of the two table changes.
    relayed.clear();
    // Apply, then the switch to polygons: each resets the experiment table.
    dataSet->applyTemporaryZoning();
    EXPECT_EQ(selectedRows(), rows({2, 5}));
    dataSet->resetZoning(LibOrvidQt::Zoning::Polygons(dataSet->channelIds(), dataSet->chamberCount(), true));
    EXPECT_EQ(selectedRows(), rows({2, 5}));
    // A model reset wipes Qt's selection model, so the highlighted rows are checked apart from the
    // list's own record: both have to be back after the change.
    const auto highlighted = list()->selectionModel()->selectedRows();
    ASSERT_EQ(highlighted.size(), 2);
    // The order of the returned rows is not relied on, so their sum is checked instead: 2 + 5 = 7.
    EXPECT_EQ(highlighted.at(0).row() + highlighted.at(1).row(), 7);
    EXPECT_TRUE(relayed.empty());
    // A selection the data set clears before its change stays cleared.
    emit dataSet->clearSelection();
    dataSet->applyTemporaryZoning();
    // The counterpart of the checks above: the same change must not bring back rows that were
    // cleared on purpose beforehand.
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(LeftMenuTest, TheListIsNamedAfterItsSuffixAndKeepsThePanelWidth)
{
    build(QAbstractItemView::SingleSelection, "ExploreWidget");
    EXPECT_EQ(list()->objectName(), "ChamberListWidgetExploreWidget");
    EXPECT_TRUE(list()->isHeaderHidden());
    auto* nameBar = menu->findChild<ExperimentNameWidget*>();
    ASSERT_NE(nameBar, nullptr);
    EXPECT_EQ(list()->width(), 300);
    EXPECT_EQ(nameBar->width(), 300);
    auto& registry = StyleSheetRegistry::instance();
    // Only the height differs between the two calls: 900 gives panels 200 wide and 1000 gives 300.
    // The widgets already exist, so they have to follow the change while in use.
    registry.updateResolution(QSize(1400, 900));
    EXPECT_EQ(list()->width(), 200);
    EXPECT_EQ(nameBar->width(), 200);
    // The registry is one shared instance that outlives this test, so the test ends on the wide
    // layout. A later test in the same process expects a bar 300 wide.
    registry.updateResolution(QSize(1400, 1000));
    EXPECT_EQ(list()->width(), 300);
    EXPECT_EQ(nameBar->width(), 300);

    // With an empty suffix the object name is the bare class name, and with no mode passed the
    // list allows extended selection.
    ChamberListWidget alone("", dataSet->chamberNameFilterModel());
    EXPECT_EQ(alone.objectName(), "ChamberListWidget");
    EXPECT_EQ(alone.selectionMode(), QAbstractItemView::ExtendedSelection);
}

// A stand-in for the filter models of the experiment table, with their two notices.
class SortingModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
signals:
    // The list answers this notice by reading its selection anew from the selection model, and the
    // next one by emptying it. The model never emits either by itself, so a test decides when they
    // arrive.
    void sorted(int column, Qt::SortOrder order);
    void clearSelection();
};

TEST(ChamberListWidget, TheSelectionIsKeptSortedWithoutDuplicatesAndNestedRowsAfterTheirParent)
{
    SortingModel model;
    for (int row = 0; row < 6; ++row) {
        auto* item = new QStandardItem(QString("P%1").arg(row));
        item->appendRow(new QStandardItem("a"));
        item->appendRow(new QStandardItem("b"));
        model.appendRow(item);
    }
    ChamberListWidget list("", &model);
    // Each select call appends a range without merging, so this selection holds row 5 first and
    // then row 2 twice. The list has to turn that into 2, 5.
    QItemSelection overlapping;
    overlapping.select(model.index(5, 0), model.index(5, 0));
    overlapping.select(model.index(2, 0), model.index(2, 0));
    overlapping.select(model.index(2, 0), model.index(2, 0));
    list.setCurrentSelection(overlapping);
    EXPECT_EQ(list.currentSelection(), rows({2, 5}));

    QItemSelection nested;
    nested.select(model.index(0, 0, model.index(3, 0)), model.index(0, 0, model.index(3, 0)));
    nested.select(model.index(2, 0), model.index(2, 0));
    nested.select(model.index(1, 0, model.index(0, 0)), model.index(1, 0, model.index(0, 0)));
    list.setCurrentSelection(nested);
    // The first number is the row and the second its parent's row. Order goes by the top-level
    // row: child 1 of row 0, then row 2, then child 0 of row 3, the exact reverse of how they were
    // added.
    EXPECT_EQ(list.currentSelection(), (IndexList_t{SortedIndex(1, 0), SortedIndex(2), SortedIndex(0, 3)}));
}

TEST(ChamberListWidget, TheModelsNoticesRereadOrEmptyTheSelectionWithoutASignal)
{
    SortingModel model;
    for (int row = 0; row < 6; ++row) {
        model.appendRow(new QStandardItem(QString("A%1").arg(row + 1)));
    }
    ChamberListWidget list("", &model);
    int announcements = 0;
    QObject::connect(&list, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, [&] { ++announcements; });
    list.setChamberSelection(rows({1}));
    EXPECT_EQ(announcements, 1);

    // The selected item moves from row 1 to row 4, as a sort moves it.
    {
        // Mutes the selection model for this block only, so the list does not hear of the new
        // selection and keeps its old record until the sort notice.
        const QSignalBlocker quiet(list.selectionModel());
        // Taking the row hands its items over to the caller, and inserting them again gives them
        // back to the model, so nothing has to be deleted here.
        const QList<QStandardItem*> moved = model.takeRow(1);
        model.insertRow(4, moved);
        list.selectionModel()->select(model.index(4, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Still the old row: the list answers from its own record and not from the selection model,
    // which already says 4.
    EXPECT_EQ(list.currentSelection(), rows({1}));
    emit model.sorted(0, Qt::AscendingOrder);
    EXPECT_EQ(list.currentSelection(), rows({4}));
    emit model.clearSelection();
    EXPECT_TRUE(list.currentSelection().isEmpty());
    // Still the one signal from the first selection. Checked before the next call, which sets a
    // selection from code and would announce it.
    EXPECT_EQ(announcements, 1);

    list.setChamberSelection(rows({2}));
    model.clear();
    EXPECT_TRUE(list.currentSelection().isEmpty()) << "a model reset empties it";
}

TEST(ExperimentNameWidget, TheBarShowsTheDisplayedNameOnceTheEventLoopHasRun)
{
    LibOrvidQt::Data::ExperimentDataSet empty;
    ExperimentNameWidget emptyBar(&empty);
    // Three dashes take the place of the name while the data set has no experiment.
    EXPECT_EQ(emptyBar.findChild<QLabel*>("ExperimentNameLabel")->text(), "---");

    auto dataSet = dataSetWithChambers(2);
    ExperimentNameWidget bar(dataSet.get());
    auto* name = bar.findChild<QLabel*>("ExperimentNameLabel");
    EXPECT_EQ(name->text(), "Test");
    dataSet->setModified(true);
    // Read before events are processed, so this still has to be the old text; the star that marks
    // a modified experiment appears only afterwards.
    EXPECT_EQ(name->text(), "Test") << "the name arrives through the event loop";
    QApplication::processEvents();
    EXPECT_EQ(name->text(), "*Test");
    EXPECT_EQ(name->toolTip(), "*Test");
    EXPECT_EQ(bar.width(), 300);
}

// The bar is as wide as the side panels: a name that does not fit is shortened in the middle
// instead of pushing the marks out of the bar, and its tool tip holds it whole.
TEST(ExperimentNameWidget, ANameTooLongForTheBarIsShortenedInTheMiddle)
{
    const struct {
        QString name;
        bool shortened;
    } table[] = {
        {QStringLiteral("Run 12"), false},
        {QStringLiteral("2026-12-17_EGFR_KRAS_BRAF_triplex_panel_plate_3_second_run_after_recalibration"), true},
    };
    for (const auto& row : table) {
        LibOrvidQt::Data::ExperimentDataSet dataSet;
        auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 1);
        experiment.setName(row.name.toStdWString());
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        ExperimentNameWidget bar(&dataSet);
        // Sets the signature mark, so that the name has to share the bar with it when the
        // positions are compared.
        emit dataSet.signatureChanged(true);
        bar.show();
        // Lets both the queued name and the layout arrive; before this the label positions and the
        // shortened text mean nothing.
        QApplication::processEvents();

        auto* name = dynamic_cast<ElidingLabel*>(bar.findChild<QLabel*>("ExperimentNameLabel"));
        ASSERT_NE(name, nullptr);
        auto* signature = bar.findChild<QLabel*>("signature_icon");
        // The label keeps the full name as its text in both cases. Only what it draws, read below
        // through shownText, is shortened.
        EXPECT_EQ(name->text(), row.name);
        EXPECT_EQ(name->toolTip(), row.name);
        EXPECT_LE(name->geometry().right(), signature->geometry().left()) << row.name.toStdString();
        // The right edge of a Qt rectangle is its last pixel, left + width - 1, so a bar 300 wide
        // ends at 299.
        EXPECT_LE(signature->geometry().right(), bar.width() - 1) << "the signature mark stays in the bar";

        const QString shown = name->shownText();
        EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->contentsRect().width());
        if (row.shortened) {
            // The code 0x2026 is the ellipsis character and has nothing to do with the digits 2026
            // in the name. Finding it together with the name's first and last letters shows that
            // the cut lies in the middle.
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("2026-"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("ion"))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, row.name);
        }
    }
}

TEST(ExperimentNameWidget, TheMarksShowAndClearAtOnce)
{
    auto dataSet = dataSetWithChambers(1);
    ExperimentNameWidget bar(dataSet.get());
    auto* compensation = bar.findChild<QLabel*>("compensation_icon");
    ASSERT_NE(compensation, nullptr);
    // Emitted straight from the test, so the data set itself holds no compensation: the mark
    // follows the signal's argument. No events are processed in this test, so the mark has to
    // change within the call.
    emit dataSet->compensationApplied(true);
    EXPECT_FALSE(compensation->toolTip().isEmpty());
    emit dataSet->compensationApplied(false);
    EXPECT_TRUE(compensation->toolTip().isEmpty());
    EXPECT_TRUE(compensation->pixmap(Qt::ReturnByValue).isNull());

    auto* signature = bar.findChild<QLabel*>("signature_icon");
    ASSERT_NE(signature, nullptr);
    emit dataSet->signatureChanged(true);
    EXPECT_EQ(signature->toolTip(), "The experiment has been signed.");
    emit dataSet->signatureChanged(false);
    EXPECT_TRUE(signature->toolTip().isEmpty());
    EXPECT_TRUE(signature->pixmap(Qt::ReturnByValue).isNull());
}

// A bar made while a compensation is in force (a screen or pop-up built after an open) shows
// the mark at once, not only after the next change.
TEST(ExperimentNameWidget, ABarMadeLaterShowsTheCompensationInForce)
{
    const struct {
        const char* what;
        LibOrvid::CompensationWithName inForce;
    } table[] = {
        {"none", {L"", LibOrvid::Compensation(3)}},
        {"a spillover matrix", {L"", LibOrvid::Compensation(std::vector<double>{1, 0.2, 0, 0, 1, 0, 0.05, 0, 1, 0, 0, 0})}},
        {"the identity from a file", {L"kept.zvm", LibOrvid::Compensation(3)}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        auto dataSet = dataSetWithChambers(1);
        // Set before the bar exists, so the bar cannot hear a signal about it and has to ask the
        // data set when it is built.
        dataSet->setCompensation(row.inForce);
        ExperimentNameWidget bar(dataSet.get());
        auto* mark = bar.findChild<QLabel*>("compensation_icon");
        ASSERT_NE(mark, nullptr);
        // The expected value comes from the data set and not from the table: the test demands that
        // bar and data set agree, whichever way the data set judges each compensation.
        EXPECT_EQ(mark->toolTip().isEmpty(), !dataSet->isCompensationApplied());
        EXPECT_EQ(mark->pixmap(Qt::ReturnByValue).isNull(), !dataSet->isCompensationApplied());
    }
}

TEST(ExperimentNameWidget, TheLeadingIconIsTheRosaceForFullColourChannelsOnly)
{
    // The images are compared pixel by pixel below, so box, aspect mode and smoothing have to
    // match what the bar uses when it scales its icon.
    const QImage rosace = QPixmap(":/images/rosace.png").scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    const QImage logo =
        QPixmap(":/images/tavlo_logo.png").scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    ASSERT_FALSE(rosace.isNull());
    // If both pictures were equal or missing, the comparison below could not tell the two cases
    // apart.
    ASSERT_NE(rosace, logo);
    const struct {
        std::vector<std::size_t> channels;
        // Only exactly 0, 2, 4 counts as full colour. The set of all six contains these channels
        // and still gets the logo, as does 1, 3, 5 with the same number of channels.
        bool fullColor;
    } table[] = {{{0, 2, 4}, true}, {{0, 2}, false}, {{0, 1, 2, 3, 4, 5}, false}, {{1, 3, 5}, false}};
    for (const auto& row : table) {
        LibOrvidQt::Data::ExperimentDataSet dataSet;
        // Made before the experiment is set, so the icon has to follow the change and not just be
        // right at construction.
        ExperimentNameWidget bar(&dataSet);
        auto experiment = TestSupport::experimentWithChambers(row.channels, 1);
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        QApplication::processEvents();
        QLabel* leading = nullptr;
        for (auto* label : bar.findChildren<QLabel*>()) {
            // The leading icon is recognised by its lack of an object name. The loop keeps the
            // last such label, so a second unnamed label in the bar would make this pick
            // ambiguous.
            if (label->objectName().isEmpty()) {
                leading = label;
            }
        }
        ASSERT_NE(leading, nullptr);
        EXPECT_EQ(leading->pixmap(Qt::ReturnByValue).toImage(), row.fullColor ? rosace : logo) << row.channels.size();
    }
}

TEST(ExperimentNameWidget, WithTheCatalogueTheCompensationMarkSaysSpillover)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Has to be in place before the signal is emitted, because the tool tip is translated when it
    // is set.
    QCoreApplication::installTranslator(&catalogue);
    auto dataSet = dataSetWithChambers(1);
    ExperimentNameWidget bar(dataSet.get());
    emit dataSet->compensationApplied(true);
    // Removed before the checks so that later tests see untranslated texts. The tool tip already
    // holds its translated string and keeps it.
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_EQ(bar.findChild<QLabel*>("compensation_icon")->toolTip(), "Spillover compensation is applied");
    EXPECT_FALSE(bar.findChild<QLabel*>("compensation_icon")->pixmap(Qt::ReturnByValue).isNull());
}

} // namespace
} // namespace Vostra::Gui

#include "LeftMenuTest.moc"
