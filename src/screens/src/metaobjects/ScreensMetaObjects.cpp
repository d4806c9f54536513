// Registry of this library's GUI classes. To register a class you build, include its header
// and add one line `&YourClass::staticMetaObject,` to the list; the meta-object table test
// then holds it to its row of the contract table (tests/src/metaobjects).

#include "screens/metaobjects/ScreensMetaObjects.h"

#include "screens/analysis/AnalyseDataPlotsWidget.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/compensation/CompensationThresholdSelectionWidget.h"
#include "screens/compensation/CompensationWidget.h"
#include "screens/compensation/CompensationWidget2d.h"
#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/experiment/EditDataWidget.h"
#include "screens/explore/ChamberDisplay.h"
#include "screens/explore/DotplotPolygonTripletHolder.h"
#include "screens/explore/DotplotTripletHolder.h"
#include "screens/explore/ExploreChamberDisplay.h"
#include "screens/experiment/ExploreWidget.h"
#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"
#include "screens/export/ExportPanel.h"
#include "screens/export/ExportTabs.h"
#include "screens/export/ExportWidget.h"
#include "screens/export/ReportPanel.h"
#include "screens/header/ExperimentalDetailsEditionWidget.h"
#include "screens/header/ScanningParametersWidget.h"
#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/qc/QCChamberWidget.h"
#include "screens/qc/QualityFlagGroupBox.h"
#include "screens/qc/QualityFlagsWidget.h"
#include "screens/qc/ReAnalyzeDialog.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/populations/ZoneListDelegate.h"
#include "screens/populations/ZoneSelector.h"
#include "screens/populations/ZonesPosititySelector.h"
#include "screens/results/AbstractViewResultsPlot.h"
#include "screens/results/LinearLogWidget.h"
#include "screens/results/ViewResultsConcentrationGraphs.h"
#include "screens/results/ViewResultsUncertaintyGraph.h"
#include "screens/selection/WidgetWithChamberSelection.h"
#include "screens/signature/SignatureAdaptor.h"
#include "screens/signature/SignaturePage.h"
#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/ColoredBallWidget.h"
#include "screens/widgets/CommentWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/widgets/PopulationCombo.h"
#include "screens/widgets/SimpleRosaceWidget.h"
#include "screens/zoning/PolygonsWidget.h"
#include "screens/zoning/ThresholdEditor.h"
#include "screens/zoning/ThresholdsWidget.h"
#include "screens/zoning/ZoningWidget.h"

namespace Vostra::Gui {

MetaObjectList screensMetaObjects()
{
    return {
        &AbstractViewResultsPlot::staticMetaObject,
        &AnalyseDataPlotsWidget::staticMetaObject,
        &AnalyseDataWidget::staticMetaObject,
        &ChamberDisplay::staticMetaObject,
        &ColorModeWidget::staticMetaObject,
        &ColoredBallWidget::staticMetaObject,
        &CommentEditor::staticMetaObject,
        &CommentWidget::staticMetaObject,
        &CompensationChamberSelection::staticMetaObject,
        &CompensationComputationWidget::staticMetaObject,
        &CompensationThresholdSelectionWidget::staticMetaObject,
        &CompensationWidget::staticMetaObject,
        &CompensationWidget2d::staticMetaObject,
        &Dotplot1dWidget::staticMetaObject,
        &Dotplot2dWidget::staticMetaObject,
        &Dotplot3dWidget::staticMetaObject,
        &DotplotPolygonTripletHolder::staticMetaObject,
        &DotplotTripletHolder::staticMetaObject,
        &EditDataWidget::staticMetaObject,
        &ExperimentalDetailsEditionWidget::staticMetaObject,
        &ExploreChamberDisplay::staticMetaObject,
        &ExploreWidget::staticMetaObject,
        &ExportPanel::staticMetaObject,
        &ExportTabs::staticMetaObject,
        &ExportWidget::staticMetaObject,
        &HistogramPlotsWidget::staticMetaObject,
        &LinearLogWidget::staticMetaObject,
        &PlotNavigationWidget::staticMetaObject,
        &PolygonsWidget::staticMetaObject,
        &Populations::PopulationAttributesPopup::staticMetaObject,
        &Populations::PopulationEditor::staticMetaObject,
        &Populations::ZoneListDelegate::staticMetaObject,
        &Populations::ZoneSelector::staticMetaObject,
        &Populations::ZonesPosititySelector::staticMetaObject,
        &PopulationCombo::staticMetaObject,
        &QCChamberWidget::staticMetaObject,
        &QCWidget::staticMetaObject,
        &QualityFlagGroupBox::staticMetaObject,
        &QualityFlagsWidget::staticMetaObject,
        &ReAnalyzeDialog::staticMetaObject,
        &ReportPanel::staticMetaObject,
        &ScanningParametersWidget::staticMetaObject,
        &SignatureAdaptor::staticMetaObject,
        &SignaturePage::staticMetaObject,
        &SimpleRosaceWidget::staticMetaObject,
        &ThresholdEditor::staticMetaObject,
        &ThresholdsWidget::staticMetaObject,
        &ViewResultsConcentrationGraphs::staticMetaObject,
        &ViewResultsGraphs::staticMetaObject,
        &ViewResultsTableWithHeader::staticMetaObject,
        &ViewResultsUncertaintyGraph::staticMetaObject,
        &WidgetWithChamberSelection::staticMetaObject,
        &WidgetWithChamberSelectionWithHeader::staticMetaObject,
        &ZoningWidget::staticMetaObject,
    };
}

} // namespace Vostra::Gui
