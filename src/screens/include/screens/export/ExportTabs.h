#pragma once
// The EXPORT stage: the chamber list on the left, and two tabs, "Export" with the data export
// form and "Regulatory Report" with the signature, the audit trail and the PDF report (hidden
// in research mode).

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ExportPanel;
class LeftMenu;
class PlotExporter;
class ReportPanel;
class TabWidget;

class ExportTabs : public LibOrvidGui::WidgetBackgroundFixer<WidgetWithChamberSelection> {
    Q_OBJECT

public:
    explicit ExportTabs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                        QWidget* parent = nullptr);

    // The export form needs "Export Data"; the report panel is told about "Generate PDF report".
    void checkPermissions();

signals:
    void requestPlotExport(QString destination);
    void askForFreezeGui();
    void releaseFreezeGui();
    void onPlotExportDone();
    void generatePdfReport(bool is_audit_trail_exported);
    void displayAuditTrail();
    void signatureChanged();

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;
    void showEvent(QShowEvent* event) override;

private:
    void forwardChamberSelection(std::size_t index);

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    LeftMenu* m_leftMenu;
    TabWidget* m_tabs;
    ExportPanel* m_exportPanel;
    ReportPanel* m_reportPanel;
};

} // namespace Vostra::Gui
