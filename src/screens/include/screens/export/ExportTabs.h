#pragma once
// The export screen: the data export and the regulatory report. Its controls come with its own
// work; until then it is an empty white page whose slots change nothing.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class ExportTabs : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit ExportTabs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                        QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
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

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
