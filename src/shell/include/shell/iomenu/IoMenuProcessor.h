#pragma once
// The I/O entries of the file menu and the PDF report of the export stage: each asks for a
// path, then loads or saves one side file of the experiment (analysis, compensation, plot
// settings, template) on the GUI thread; the report is written in the background while the
// main window is frozen.

#include "liborvidqt/compensation/Compensation.h"

#include <QObject>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class IoMenuProcessor : public QObject {
    Q_OBJECT

public:
    // `parent` is the main window, the parent of every dialog and pop-up opened here; it must
    // not be null. Neither the data set nor the exporter is owned.
    IoMenuProcessor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QObject* parent);
    ~IoMenuProcessor() override;

signals:
    void newCompensation(LibOrvid::CompensationWithName compensation);
    void newPlotSets();
    void askForFreezeGui();
    void releaseFreezeGui();

public slots:
    void ioZvaSave();
    void ioZvaLoad();
    void ioZvpSave();
    void ioZvpLoad();
    void ioZvmSave();
    void ioZvmLoad();
    void ioZvxSave();
    void ioPdfReportSave(bool is_audit_trail_exported);
    void onPdfReportDone();
};

} // namespace Vostra::Gui
