#include "shell/CentralScreen.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/centraltabwidget/TabItem.h"

#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/export/ExportTabs.h"
#include "screens/plotexport/PlotExporter.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

class CentralScreenTest : public ::testing::Test {
protected:
    template <typename T> T* screen() const { return central.findChild<T*>(QString(), Qt::FindDirectChildrenOnly); }
    CentralTabWidget::TabItem* stage(int i) const { return central.menu()->scene()->stages().at(i); }

    LibOrvidQt::Data::ExperimentDataSet dataSet;
    PlotExporter exporter{&dataSet};
    CentralScreen central{&dataSet, &exporter};
};

TEST_F(CentralScreenTest, BuildsFiveStagesAndOpensThePlots)
{
    EXPECT_EQ(central.objectName(), "CentralScreen");
    const QStringList stages{"QUALITY CONTROL", "SETUP", "ANALYZE DATA", "VIEW RESULTS", "EXPORT"};
    const QList<QStringList> subTabs{{"QC\nOutput"},
                                     {"Edit\nExperiment", "Compensate\nSpillover"},
                                     {central.tr("Plots And\nPopulations"), "Explore\nZephrals"},
                                     {"Result\nTable", "Advanced\nGraphs"},
                                     {""}};
    ASSERT_EQ(central.menu()->scene()->stages().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stage(i)->label(), stages.at(i));
        EXPECT_EQ(stage(i)->subTabLabels(), subTabs.at(i));
    }
    EXPECT_EQ(central.pages().size(), 8);
    EXPECT_EQ(central.currentWidget(), screen<AnalyseDataWidget>());
    EXPECT_EQ(central.menu()->scene()->openStage(), stage(2));
}

TEST_F(CentralScreenTest, RelaysFreezeRequestsAndReportRequests)
{
    QSignalSpy started(&central, &CentralScreen::heavyProcessingStarted);
    QSignalSpy finished(&central, &CentralScreen::heavyProcessingFinished);
    QSignalSpy report(&central, &CentralScreen::generatePdfReport);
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
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(central.currentWidget(), screen<ExportTabs>());
}

TEST_F(CentralScreenTest, PermissionCheckEndsInExperimentLoadedAndPlotSetsNeedAnExperiment)
{
    QSignalSpy loaded(&central, &CentralScreen::experimentLoaded);
    emit screen<ExportTabs>()->signatureChanged();
    EXPECT_EQ(loaded.size(), 1);
    central.refreshPlotSets();
    EXPECT_EQ(central.currentWidget(), screen<AnalyseDataWidget>());
}

} // namespace
} // namespace Vostra::Gui
