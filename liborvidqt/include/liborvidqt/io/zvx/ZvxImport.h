#pragma once
// Importing a reader archive (.zvx) as the content of an experiment file, and finding a
// chamber's images in an archive for the re-analysis.

#include "liborvid/analysis/Config.h"
#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "liborvidqt/io/zvx/ZvxForms.h"

#include <QString>

#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// The experiment (named after the file, cut before its last "."), with one chamber per chamber
// folder, the archive's compensation (identity without one) and no exclusion polygons. Every
// failure is an exception and leaves no experiment; the archive is closed in every case.
Data::ExperimentContent importZvxArchive(const QString& path);

// Whether the archive holds a "_1.tif" image directly in a folder of the chamber with that
// full id (chip "-" label, then "_" and the comment when there is one; see isChamberFolder),
// never through a subfolder such as "Raw_Images". False for an id that does not split, and
// for an archive that cannot be opened.
bool findChamberInArchive(const QString& path, const std::wstring& fullId);

// {chip id, label, comment} of a full id; empty when it has no "-<A to H><digits>" part.
std::vector<std::wstring> splitChamberName(const std::wstring& fullId);

// The experiment's configuration: the attached one (the default one without), with the
// experiment form applied. An attached configuration that the analysis cannot use
// (whyUnusableForAnalysis) does not stop the import: the import logs "Unable to use the
// archive's configuration: <cause>" as a warning and takes the default configuration of the
// form's chip type instead; a re-analysis with the attached one meets the same cause.
LibOrvid::Analysis::Config importedConfig(const boost::optional<LibOrvid::Analysis::Config>& attached,
                                          const ExperimentFormContent& form, const ExperimentFormSummary& summary);

// The configuration's channels become "Chan<n>-<fluorophore>" for the form's channels; the
// reference channel is doubled when the form renumbered the channels (Version 1, three).
void applyExperimentFormToConfig(LibOrvid::Analysis::Config& config, const ExperimentFormContent& form,
                                 const ExperimentFormSummary& summary);

// The first entry ending with ".zvm", ".zva" or ".zvp"; empty when none.
QString findZvmEntry(const ZvxArchive& archive);
QString findZvaEntry(const ZvxArchive& archive);
QString findZvpEntry(const ZvxArchive& archive);

LibOrvid::CompensationWithName readArchiveCompensation(ZvxArchive& archive,
                                                       const LibOrvid::ScanningParameters& scanning);
// The ".zva" zoning and populations, or the default analysis without one; RuntimeError
// "Unable to load zva file" when it does not read.
void readArchiveAnalysis(ZvxArchive& archive, Data::Experiment& experiment,
                         const LibOrvid::Compensation& compensation);
// The ".zvp" plot sets, the defaults for the channels without a readable one.
Data::PlotSets readArchivePlotSets(ZvxArchive& archive, const std::vector<std::size_t>& channelIds);

// The lists without labels that name no chamber; a list is kept when two distinct labels or
// more remain.
std::vector<std::vector<std::wstring>> keepPoolingsOfKnownChambers(const Data::Experiment& experiment,
                                                                    const std::vector<std::vector<std::wstring>>& poolings);

} // namespace Vostra::LibOrvidQt::IO
