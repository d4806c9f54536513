/*
 * Checks the arguments of one export and then builds and runs a PdfReport that lives just for that
 * call.
 */
#include "report/PdfReportFileWriter.h"

#include "report/PdfReport.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

namespace Vostra::ZephralVexor {

void PdfReportFileWriter::write(LibOrvidQt::Data::ExperimentDataSet* dataSet, Gui::PlotExporter* plotExporter,
                                bool is_audit_trail_exported, const std::wstring& path)
{
    VEXOR_EXPECTS(dataSet != nullptr && plotExporter != nullptr);
    // Has to come before the construction below, which already reads the details of chamber 0.
    if (dataSet->chamberCount() == 0) {
        throw LibUtils::RuntimeError(L"Cannot export pdf: the experiment has no chamber");
    }
    PdfReport report(*dataSet, *plotExporter, is_audit_trail_exported);
    report.generate(path);
}

} // namespace Vostra::ZephralVexor
