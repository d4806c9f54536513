#pragma once
// The writer the application installs for the GUI's report requests: one PdfReport per call.

#include "gui/files/PdfReportWriter.h"

namespace Vostra::ZephralVexor {

class PdfReportFileWriter : public Gui::PdfReportWriter {
public:
    void write(LibOrvidQt::Data::ExperimentDataSet* dataSet, Gui::PlotExporter* plotExporter,
               bool is_audit_trail_exported, const std::wstring& path) override;
};

} // namespace Vostra::ZephralVexor
