#pragma once
// The experiment report of the open experiment as one PDF file: signer, versions, scan and
// analysis settings, every sample and chamber with its results, quality flags and 2-D dot
// plots, and on request the audit trail.

#include "libutils/Pimpl.h"

#include <string>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {
class PlotExporter;
}

namespace Vostra::ZephralVexor {

namespace Impl {
class PdfReport;
}

// Built for one run: `generate` once, then thrown away. The experiment holds at least one
// chamber. Neither the data set nor the exporter is owned.
class PdfReport {
public:
    PdfReport(LibOrvidQt::Data::ExperimentDataSet& dataSet, Gui::PlotExporter& plotExporter, bool withAuditTrail);
    PdfReport(const PdfReport&) = delete;
    PdfReport& operator=(const PdfReport&) = delete;
    virtual ~PdfReport();

    // Writes the report at `path`. Reads the data set without its lock: the caller keeps the
    // experiment unchanged meanwhile. Throws LibUtils::RuntimeError "Cannot export pdf: ..."
    // on every failure; the file at `path` is then left as it was (none, or the earlier one
    // byte for byte) and no temporary file remains.
    void generate(const std::wstring& path);

private:
    etl::utils::pimpl<Impl::PdfReport> m_impl;
};

} // namespace Vostra::ZephralVexor
