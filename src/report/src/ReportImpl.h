/*
 * Declares the class that turns one experiment data set into a document. Control enters through
 * generate, which calls writeDocument, and that hands one Doc to each section writer in turn. The
 * writers are const and share nothing but the pointers set by the constructor, so the document's
 * cursor is what ties their order together. The methods that return KeyValueGroup only collect
 * texts, which the section writers then lay out as banded tables.
 */
#pragma once
// The report's implementation: the state of one run and the writers of its sections.

#include "ReportTables.h"

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/population/Population.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
// Forward declarations are enough here because the class holds these types by pointer or
// reference; a source file that uses their members includes the full headers.
class Experiment;
class ExperimentDataSet;
struct ExperimentDetails;
} // namespace Vostra::LibOrvidQt::Data

namespace Vostra::LibOrvid {
struct ScanningParameters;
}

namespace Vostra::Gui {
class PlotExporter;
}

namespace Vostra::ZephralVexor::Impl {

// Owns none of the objects it points to, so it must not outlive the data set or the plot exporter.
class PdfReport {
public:
    PdfReport(LibOrvidQt::Data::ExperimentDataSet& dataSet, Gui::PlotExporter& plotExporter, bool withAuditTrail);

    void generate(const std::wstring& path);

private:
    using Doc = LibPdfGenerator::PdfDocument;
    using PoolingPosition = std::size_t;

    void writeDocument(const std::wstring& path, const std::wstring& author);
    void writeHeader(Doc& doc) const;
    void writeFooter(Doc& doc, const std::wstring& author) const;

    // The first pages.
    void writeDetails(Doc& doc) const;
    void writeExperimentContext(Doc& doc) const;
    void writeChannels(Doc& doc) const;
    void writeChips(Doc& doc) const;

    // The pages of every sample and chamber, and the audit trail.
    void writeSamples(Doc& doc) const;
    // A pooling is passed as its zero-based position in the experiment's list of poolings; the
    // printed id is one higher.
    void writePoolingSampleDetails(Doc& doc, PoolingPosition pooling) const;
    void writePoolingResult(Doc& doc, PoolingPosition pooling) const;
    void writeChamberDetails(Doc& doc, std::size_t chamber) const;
    void writeChamberResult(Doc& doc, std::size_t chamber) const;
    void writePlots(Doc& doc, const std::vector<LibOrvid::Index>& chambers) const;
    void writeAuditTrail(Doc& doc) const;

    KeyValueGroup qualityFlagRows(std::size_t chamber) const;
    KeyValueGroup channelSampleRows(std::size_t chamber, std::size_t channel) const;
    std::vector<KeyValueGroup> chamberChannelGroups(std::size_t chamber) const;
    // Concentration, droplet counts and bounds of one population in one chamber; the pooled
    // variant below gives the same rows for a pooling, except separability.
    KeyValueGroup populationResultRows(std::size_t chamber, LibOrvidQt::Population::Index population) const;
    KeyValueGroup pooledPopulationResultRows(PoolingPosition pooling, LibOrvidQt::Population::Index population) const;

    // The first pooling, in the experiment's order, that holds the chamber.
    boost::optional<PoolingPosition> poolingOf(std::size_t chamber) const;
    // Unpooled chambers and poolings.
    std::size_t sampleCount() const;
    std::wstring populationPrefix(LibOrvidQt::Population::Index population) const;

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    // Must stay declared ahead of m_details and m_scanning: members are initialised in declaration
    // order, and both of those are read through this pointer in the constructor.
    const LibOrvidQt::Data::Experiment* m_experiment;
    const LibOrvidQt::Data::ExperimentDetails* m_details;
    const LibOrvid::ScanningParameters* m_scanning;
    Gui::PlotExporter* m_plotExporter;
    bool m_withAuditTrail;
    std::wstring m_title;
};

} // namespace Vostra::ZephralVexor::Impl
