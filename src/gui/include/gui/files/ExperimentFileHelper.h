#pragma once
// Turns the open experiment into the side files a laboratory passes between experiments and
// instruments: the default names of each kind, the writers of the zoning and populations
// (.zva), compensation (.zvm), plot-settings (.zvp) and configuration files, the experiment
// template (.zvx) and the entry into the PDF report.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/readerexperiment/ReaderExperiment.h"

#include <QString>

#include <cstddef>
#include <map>
#include <string>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter;

// Reads the data set's current experiment at each call and keeps no copy; takes no lock, so
// the caller keeps the experiment still while a call runs. Nothing is caught here: every
// failure reaches the caller, which shows it.
//
// Default names are file names only: the experiment, compensation and configuration names
// pass through sanitizeFileName, so that a name taken from a file cannot lead into another
// folder.
//
// The text writers build the whole text first and then replace the file at once, so that a
// failure leaves an existing file as it was. A file that cannot be opened for writing gives
// RuntimeError "Unable to open file : <path>", one that cannot be completed "Unable to write
// file : <path>", each logged at severity 4.
class ExperimentFileHelper {
public:
    // Neither is owned; the plot exporter serves the PDF report only and may be null otherwise.
    ExperimentFileHelper(LibOrvidQt::Data::ExperimentDataSet* dataSet, PlotExporter* plotExporter);

    // The experiment name followed by ".zva", ".zvp", ".zvx" or ".pdf".
    QString defaultAnalysisFileName() const;
    QString defaultPlotSettingsFileName() const;
    QString defaultTemplateFileName() const;
    QString defaultPdfReportFileName() const;
    // The applied compensation's name; "compensation.zvm" when it is empty, otherwise the name
    // followed by ".zvm" unless it already ends with ".zvm" (case-sensitive).
    QString defaultCompensationFileName() const;
    // The analysis configuration's own name ("config.yaml" for a default configuration).
    QString configurationName() const;
    // The experiment's name as stored (without the "*" of unsaved changes).
    QString experimentName() const;

    // The zoning and populations, with threshold zoning the thresholds of `chamber`.
    void saveAnalysisFile(const QString& path, const LibOrvid::Index& chamber) const;
    void saveCompensationFile(const QString& path) const;
    void savePlotSettingsFile(const QString& path) const;
    void saveConfigurationFile(const QString& path) const;
    // RuntimeError "Unable to create a template file from an empty experiment" (logged at
    // severity 4) for an experiment without chambers; the archive writer's errors pass
    // through, and an existing file is replaced only by a complete archive.
    void saveTemplateFile(const QString& path) const;
    // Through the installed PdfReportWriter; RuntimeError "Cannot export pdf: no report writer
    // is installed" without one.
    void writePdfReport(const QString& path, bool is_audit_trail_exported) const;

    // The applied compensation as .zvm JSON, normalised with the experiment's exposure times.
    std::string compensationJson() const;
    std::string plotSettingsJson() const;
    // The template of the experiment: the reader's description of its chips, channels and
    // scanning settings, without holders or chambers, with the side files attached. The
    // experiment must have a chamber (contract). RuntimeError when the Z value does not fit
    // single precision within 0.001.
    LibOrvidQt::ReaderExperiment::Experiment templateExperiment() const;

private:
    LibOrvidQt::ReaderExperiment::Experiment createReaderExperiment() const;
    void attachTemplateFiles(LibOrvidQt::ReaderExperiment::Experiment& readerExperiment) const;
    std::string analysisJson(const LibOrvid::Index& chamber) const;
    std::string configurationYaml() const;
    // The experiment name passed through sanitizeFileName, followed by `extension`.
    QString experimentFileName(const QString& extension) const;

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    PlotExporter* m_plotExporter;
};

// The reader's channel settings: for each channel id, ascending, its fluorophore and target,
// marked used.
std::map<std::size_t, LibOrvidQt::ReaderExperiment::ReaderChannel> toReaderChannels(
    const LibOrvidQt::Data::ChannelMap& channels);

} // namespace Vostra::Gui
