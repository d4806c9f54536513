#pragma once
// The "Export" tab of the export screen: a white frame around the export form, relaying its
// requests to the export screen.

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QString>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ExportWidget;
class PlotExporter;

class ExportPanel : public LibOrvidGui::WidgetBackgroundFixer<QWidget> {
    Q_OBJECT

public:
    ExportPanel(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QWidget* parent = nullptr);

signals:
    void requestPlotExport(QString destination);
    void askForFreezeGui();
    void releaseFreezeGui();

public slots:
    void onPlotExportDone();

private:
    ExportWidget* m_exportWidget;
};

} // namespace Vostra::Gui
