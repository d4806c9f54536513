/*
 * Drives a complete central screen, with its data set and plot exporter, from the outside. The
 * tests emit signals of the child screens or of the data set, or call the central screen directly,
 * and then check what comes out: relayed signals, the page in front, or the calls into the
 * screens. Those calls are read from TestTrace, whose lists are static and shared by the tests, so
 * a test clears them just before the step it examines. Where a dialog is expected, its handler is
 * registered before the call that opens it.
 */
#include "shell/CentralScreen.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/centraltabwidget/TabItem.h"

#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/export/ExportTabs.h"
#include "screens/plotexport/PlotExporter.h"

#include "ScreenCallTrace.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

class CentralScreenTest : public ::testing::Test {
protected:
    // Looks among direct children only, so a widget of the same type nested inside a page is not
    // mistaken for the page. The result is null if there is no such child, and the tests use it
    // unchecked.
    template <typename T> T* screen() const { return central.findChild<T*>(QString(), Qt::FindDirectChildrenOnly); }
    CentralTabWidget::TabItem* stage(int i) const { return central.menu()->scene()->stages().at(i); }

    // The order of these three members matters. The exporter takes the address of the data set and
    // the central screen the addresses of both, so they are built in this order and destroyed in
    // reverse, the screen first.
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    PlotExporter exporter{&dataSet};
    CentralScreen central{&dataSet, &exporter};
};

using LibOrvidQt::ExperimentMvc::SortedIndex;

// The number of chambers decides the number of rows in the chamber model: 12 chambers give the 12
// rows that a test below relies on.
void loadExperiment(LibOrvidQt::Data::ExperimentDataSet& dataSet, std::size_t chambers)
{
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(TestSupport::experimentWithChambers({0, 1}, chambers),
                                                              LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)},
                                                              {}));
}

// Searches nested labels too and wants the whole text to match, so a label that merely contains
// the text does not count.
bool hasLabel(const QWidget& widget, const QString& text)
{
    for (const auto* label : widget.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

// Consecutive sorted indexes from 0: rows(3) holds 0, 1 and 2, and rows(0) is empty.
QList<SortedIndex> rows(int count)
{
    QList<SortedIndex> list;
    for (int row = 0; row < count; ++row) {
        list.append(SortedIndex(static_cast<std::uint64_t>(row)));
    }
    return list;
}

TEST_F(CentralScreenTest, BuildsFiveStagesAndOpensThePlots)
{
    EXPECT_EQ(central.objectName(), "CentralScreen");
    const QStringList stages{"QUALITY CONTROL", "SETUP", "ANALYZE DATA", "VIEW RESULTS", "EXPORT"};
    // One label is fetched through the screen's own tr and so follows an installed translation;
    // the others have to match as written here.
    const QList<QStringList> subTabs{{"QC\nOutput"},
                                     {"Edit\nExperiment", "Compensate\nSpillover"},
                                     {central.tr("Plots And\nPopulations"), "Explore\nZephrals"},
                                     {"Result\nTable", "Advanced\nGraphs"},
                                     {""}};
    // Guards the loop below, which reads stages 0 to 4 by index.
    ASSERT_EQ(central.menu()->scene()->stages().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stage(i)->label(), stages.at(i));
        EXPECT_EQ(stage(i)->subTabLabels(), subTabs.at(i));
    }
    // One page per sub-tab: 1 + 2 + 2 + 2 + 1.
    EXPECT_EQ(central.pages().size(), 8);
    EXPECT_EQ(central.currentWidget(), screen<AnalyseDataWidget>());
    EXPECT_EQ(central.menu()->scene()->openStage(), stage(2));
}

TEST_F(CentralScreenTest, RelaysFreezeRequestsAndReportRequests)
{
    QSignalSpy started(&central, &CentralScreen::heavyProcessingStarted);
    QSignalSpy finished(&central, &CentralScreen::heavyProcessingFinished);
    QSignalSpy report(&central, &CentralScreen::generatePdfReport);
    // The two requests overlap: the analysis screen starts while the freeze asked for by the
    // export screen is still open. Both must be passed on, so the counts are 2 and 2, not one
    // merged pair.
    emit screen<ExportTabs>()->askForFreezeGui();
    emit screen<AnalyseDataWidget>()->heavyProcessingStarted();
    emit screen<ExportTabs>()->releaseFreezeGui();
    emit screen<AnalyseDataWidget>()->heavyProcessingFinished();
    emit screen<ExportTabs>()->generatePdfReport(true);
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(finished.size(), 2);
    ASSERT_EQ(report.size(), 1);
    EXPECT_TRUE(report.at(0).at(0).toBool());
}

TEST_F(CentralScreenTest, PlotExportWritesOnceAndLeavesExportOpen)
{
    QStringList directories;
    // Stands in for a real writer: it notes the directory it is given and returns an empty string.
    // A single noted directory shows that the export wrote once, and the "/" at its end was added
    // on the way from "/tmp/plots".
    exporter.addAllChambersExporter(
        4, [&](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString& dir, const QString&) {
            directories.append(dir);
            return QString();
        });
    QSignalSpy done(screen<ExportTabs>(), &ExportTabs::onPlotExportDone);
    QSignalSpy opened(&central, &CentralScreen::tabOpened);
    emit screen<ExportTabs>()->requestPlotExport("/tmp/plots");
    EXPECT_EQ(directories, QStringList{"/tmp/plots/"});
    EXPECT_EQ(done.size(), 1);
    // The export opens tabs while it runs, starting from the plots. The export screen must be in
    // front again after the third opening.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(central.currentWidget(), screen<ExportTabs>());
}

TEST_F(CentralScreenTest, PermissionCheckEndsInExperimentLoadedAndPlotSetsNeedAnExperiment)
{
    QSignalSpy loaded(&central, &CentralScreen::experimentLoaded);
    emit screen<ExportTabs>()->signatureChanged();
    EXPECT_EQ(loaded.size(), 1);
    // No experiment has been loaded in this test, so the call must leave the plots in front.
    central.refreshPlotSets();
    EXPECT_EQ(central.currentWidget(), screen<AnalyseDataWidget>());
}

TEST_F(CentralScreenTest, PermissionChecksRunInTheirOrderBeforeExperimentLoaded)
{
    TestTrace::clear();
    // Writes into the same list as the traced calls, which places the signal in the sequence. As
    // the last entry it shows that every permission check came before it.
    QObject::connect(&central, &CentralScreen::experimentLoaded, [] { TestTrace::calls().append("experimentLoaded"); });
    central.checkWidgetsPermissions();
    EXPECT_EQ(TestTrace::calls(), QStringList({"EditDataWidget::checkPermissions", "CompensationWidget::checkPermissions",
                                               "AnalyseDataWidget::checkPermissions", "ExploreWidget::checkPermissions",
                                               "ViewResultsTableWithHeader::checkPermissions",
                                               "ExportTabs::checkPermissions", "QCWidget::checkPermissions",
                                               "experimentLoaded"}));
}

TEST_F(CentralScreenTest, AxisChangesReachTheScreensInTheirOrderThenTheQualityChannels)
{
    TestTrace::clear();
    // An empty list of axes is enough, as the test looks at the order of the calls and not at
    // their arguments.
    emit dataSet.axisUpdated({});
    EXPECT_EQ(TestTrace::calls(),
              QStringList({"AnalyseDataWidget::onAxisUpdated", "ExploreWidget::onAxisUpdated",
                           "ViewResultsGraphs::onAxisUpdated", "CompensationWidget::onAxisUpdated",
                           "QCWidget::updateChannels"}));
}

TEST_F(CentralScreenTest, APageBroughtToTheFrontTakesTheDataSetsSelection)
{
    loadExperiment(dataSet, 4);
    // Three of four rows are selected, so the result cannot be confused with a selection of every
    // row. The trace is cleared afterwards, which leaves the call caused by openItem as its single
    // entry.
    dataSet.onChamberSelectionChanged(rows(3));
    TestTrace::clear();
    central.openItem(1, 1);
    ASSERT_EQ(TestTrace::selections().size(), 1);
    EXPECT_EQ(TestTrace::selections().at(0).first, central.currentWidget());
    EXPECT_EQ(TestTrace::selections().at(0).second, dataSet.currentSelection());
}

TEST_F(CentralScreenTest, AfterAnOpenEveryPageWithTheSlotGetsEveryRowAndThePlotsOpen)
{
    loadExperiment(dataSet, 12);
    ASSERT_EQ(dataSet.chamberNameFilterModel()->rowCount(), 12);
    // A page without the selection slot is skipped silently.
    auto* plainPage = new QWidget;
    central.addSubTab(4, QStringLiteral("plain"), plainPage);
    // Puts another page in front, so that the plots have to be opened again at the end instead of
    // being there already.
    central.openItem(0, 0);
    TestTrace::clear();
    // Calls the slot by its name; the result is false if no slot of that name can be invoked, and
    // the test stops.
    ASSERT_TRUE(QMetaObject::invokeMethod(&central, "selectTabAfterOpenExperiment"));
    QList<const QWidget*> reached;
    for (const auto& [page, indexes] : TestTrace::selections().mid(0, 8)) {
        reached.append(page);
        EXPECT_EQ(indexes, rows(12));
    }
    QList<const QWidget*> expected;
    // The first eight pages are those the screen built itself; the plain page was added after
    // them. Comparing the lists checks the order in which the pages were reached as well.
    for (const QWidget* page : central.pages().mid(0, 8)) {
        expected.append(page);
    }
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(central.currentWidget(), screen<AnalyseDataWidget>());
    EXPECT_EQ(TestTrace::selections().size(), 9); // the eight pages, then the plots brought to the front
}

// The export screen that asked reports the failure with its own result, in one pop-up.
TEST_F(CentralScreenTest, AFailingWriterIsKeptForTheExportScreenAndTheExportStillEnds)
{
    exporter.addAllChambersExporter(4, [](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString&,
                                          const QString&) -> QString { throw std::runtime_error("disk full"); });
    QSignalSpy done(screen<ExportTabs>(), &ExportTabs::onPlotExportDone);
    emit screen<ExportTabs>()->requestPlotExport("/tmp/plots");
    // The failure must not raise a pop-up here, yet the end of the export must still be signalled.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(exporter.takeFailure(), "disk full");
    // Taking the failure also removes it, so a second call finds an empty text and the same
    // failure is not reported twice.
    EXPECT_EQ(exporter.takeFailure(), "");
    EXPECT_EQ(central.currentWidget(), screen<ExportTabs>());
}

TEST_F(CentralScreenTest, TheHomePageCoversThreeQuartersAndItsHelpReachesTheCentralScreen)
{
    // Chosen so that three quarters are not whole numbers: 750.75 becomes 751 and 422.25 becomes
    // 422, which tells rounding to the nearest pixel from cutting off or rounding up.
    central.resize(1001, 563);
    QSignalSpy help(&central, &CentralScreen::help);
    QSize size;
    QString sheet;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
        // A failed ASSERT leaves the handler only, not the test. The size and sheet then keep
        // their initial values, and the checks after the call fail.
        ASSERT_NE(popUp, nullptr);
        size = popUp->container()->size();
        sheet = popUp->container()->styleSheet();
        for (auto* button : popUp->findChildren<QPushButton*>()) {
            if (button->text() == "Display Help") {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
    central.displayHomePage({});
    EXPECT_EQ(size, QSize(751, 422));
    EXPECT_EQ(sheet, ".QWidget{border-image: url(:/images/homepage_background.png)  0 0 0 0 stretch stretch;}");
    EXPECT_EQ(help.size(), 1);
}

TEST_F(CentralScreenTest, TheAuditTrailNeedsAnExperimentAndShowsAnEmptyTrailWithoutRecords)
{
    bool noExperiment = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        noExperiment = hasLabel(*modal, "Please load an experiment to use this feature.");
        qobject_cast<QDialog*>(modal)->reject();
    });
    emit screen<ExportTabs>()->displayAuditTrail();
    EXPECT_TRUE(noExperiment);

    loadExperiment(dataSet, 2);
    // Starts at -1, so that a view that was never found is not taken for an empty trail, whose
    // count is 0.
    int rowCount = -1;
    QString name;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        name = modal->objectName();
        const auto* view = modal->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        rowCount = view->model()->rowCount();
        qobject_cast<QDialog*>(modal)->reject();
    });
    // Called directly this time, whereas the first request went through the signal of the export
    // screen.
    central.displayAuditTrail();
    EXPECT_EQ(name, "PopUpWidget");
    EXPECT_EQ(rowCount, 0);
}

} // namespace
} // namespace Vostra::Gui
