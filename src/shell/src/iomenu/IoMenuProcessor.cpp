#include "shell/iomenu/IoMenuProcessor.h"

namespace Vostra::Gui {

IoMenuProcessor::IoMenuProcessor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                 QObject* parent)
    : QObject(parent)
{
    static_cast<void>(data_set);
    static_cast<void>(plot_exporter);
}

IoMenuProcessor::~IoMenuProcessor() = default;

// The loads, saves and the report come with the side files' own work; until then they do nothing.
void IoMenuProcessor::ioZvaSave() {}
void IoMenuProcessor::ioZvaLoad() {}
void IoMenuProcessor::ioZvpSave() {}
void IoMenuProcessor::ioZvpLoad() {}
void IoMenuProcessor::ioZvmSave() {}
void IoMenuProcessor::ioZvmLoad() {}
void IoMenuProcessor::ioZvxSave() {}
void IoMenuProcessor::ioPdfReportSave(bool /*is_audit_trail_exported*/) {}
void IoMenuProcessor::onPdfReportDone() {}

} // namespace Vostra::Gui
