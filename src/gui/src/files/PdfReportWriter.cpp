/*
 * Holds the process-wide report writer: installing one hands the previous one back to the caller,
 * while the getter lends a pointer without giving up ownership.
 */
#include "gui/files/PdfReportWriter.h"

#include <utility>

namespace Vostra::Gui {

namespace {

std::unique_ptr<PdfReportWriter>& installedWriter()
{
    static std::unique_ptr<PdfReportWriter> writer;
    return writer;
}

} // namespace

PdfReportWriter* pdfReportWriter()
{
    return installedWriter().get();
}

std::unique_ptr<PdfReportWriter> setPdfReportWriter(std::unique_ptr<PdfReportWriter> writer)
{
    std::swap(installedWriter(), writer);
    return writer;
}

} // namespace Vostra::Gui
