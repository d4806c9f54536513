#pragma once
// The seam through which the GUI has the PDF experiment report written. The report library
// installs its writer at start-up; until one is installed a report request fails with a
// clear message, and tests install writers of their own.

#include <memory>
#include <string>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

class PdfReportWriter {
public:
    virtual ~PdfReportWriter() = default;

    // Writes the report of the data set's experiment at `path`, ending with the audit-trail
    // pages only when `is_audit_trail_exported`. Called on a pool thread while the main window
    // is frozen. On failure it removes a partly written file and throws
    // LibUtils::RuntimeError.
    virtual void write(LibOrvidQt::Data::ExperimentDataSet* dataSet, PlotExporter* plotExporter,
                       bool is_audit_trail_exported, const std::wstring& path) = 0;
};

// The writer in force; null while none is installed. Any thread, as long as no writer is
// installed at the same time.
PdfReportWriter* pdfReportWriter();

// Puts `writer` in force (null: none) and returns the one it replaced. GUI thread, while no
// report is being written.
std::unique_ptr<PdfReportWriter> setPdfReportWriter(std::unique_ptr<PdfReportWriter> writer);

} // namespace Vostra::Gui
