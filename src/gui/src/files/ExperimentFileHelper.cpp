/*
 * Turns the data set's current state into files: analysis, compensation, plot settings,
 * configuration, a reader template and a PDF report. Serializers build each text in memory, and
 * the single-file save methods then hand it to one shared replace routine. The template path
 * reuses the same texts and default names, embedding them in a reader experiment that an archive
 * writer stores. The PDF path only delegates to the installed report writer. Failures surface as
 * exceptions, and some are logged first.
 */
#include "gui/files/ExperimentFileHelper.h"

#include "gui/files/PdfReportWriter.h"
#include "gui/helpers/FileNames.h"

#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/PlotSetsJson.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/io/zvx/ZvxArchiveWriter.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QSaveFile>

#include <cmath>
#include <limits>
#include <sstream>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::ReaderExperiment::ReaderChannel;

// Logs before throwing, so the message is recorded even if a caller swallows the exception.
[[noreturn]] void failLogged(const std::wstring& message)
{
    LibUtils::log(message, LibUtils::Error);
    throw LibUtils::RuntimeError(message);
}

// Replaces the file at `path` with `text` (UTF-8) once the whole text is written; an existing
// file stays as it was when anything fails.
void replaceTextFile(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        failLogged(L"Unable to open file : " + path.toStdWString());
    }
    const auto size = static_cast<qint64>(text.size());
    // Only commit() puts the new content in place of the target. A short write skips it through
    // the short-circuit, and the QSaveFile destructor then discards the temporary file.
    if (file.write(text.data(), size) != size || !file.commit()) {
        failLogged(L"Unable to write file : " + path.toStdWString());
    }
}

// The reader software's chip types are 0 Morvanth, 1 Ilvo and 2 Tesk; anything else is taken
// as Morvanth.
int readerChipType(int chipType)
{
    return chipType >= 0 && chipType <= 2 ? chipType : 0;
}

// The template stores the Z value in single precision; a value that would change by more than
// 0.001 is refused (one beyond the float range before any cast).
float templateZValue(double zValue)
{
    // Converting a finite double outside the float range is undefined behaviour, so such a value
    // never reaches the cast. Infinity and NaN do reach it and pass, because their difference is
    // NaN and compares false with 0.001.
    const bool beyondRange = std::isfinite(zValue) && std::abs(zValue) > std::numeric_limits<float>::max();
    const auto narrowed = beyondRange ? 0.0F : static_cast<float>(zValue);
    // For example, 100000.003 narrows to 100000.0, since floats there are about 0.008 apart; the
    // change of 0.003 exceeds 0.001 and is refused.
    if (beyondRange || std::abs(static_cast<double>(narrowed) - zValue) > 0.001) {
        std::wostringstream text;
        text << L"The Z value " << zValue << L" does not fit the template's single precision";
        throw LibUtils::RuntimeError(text.str());
    }
    return narrowed;
}

} // namespace

std::map<std::size_t, ReaderChannel> toReaderChannels(const LibOrvidQt::Data::ChannelMap& channels)
{
    std::map<std::size_t, ReaderChannel> result;
    for (const auto& [id, channel] : channels) {
        result[id] = ReaderChannel{channel.fluorophoreId, channel.targetId, true};
    }
    return result;
}

// Every use of dataSet dereferences it unchecked or passes it on, so it must be non-null and
// outlive the helper. plotExporter is only handed to the report writer.
ExperimentFileHelper::ExperimentFileHelper(LibOrvidQt::Data::ExperimentDataSet* dataSet, PlotExporter* plotExporter)
    : m_dataSet(dataSet), m_plotExporter(plotExporter)
{
}

// Only the name is sanitized and the extension is appended as given: "Run 1/2" with ".zva" gives
// "Run 1_2.zva".
QString ExperimentFileHelper::experimentFileName(const QString& extension) const
{
    return sanitizeFileName(experimentName()) + extension;
}

QString ExperimentFileHelper::defaultAnalysisFileName() const
{
    return experimentFileName(QStringLiteral(".zva"));
}

QString ExperimentFileHelper::defaultPlotSettingsFileName() const
{
    return experimentFileName(QStringLiteral(".zvp"));
}

QString ExperimentFileHelper::defaultTemplateFileName() const
{
    return experimentFileName(QStringLiteral(".zvx"));
}

QString ExperimentFileHelper::defaultPdfReportFileName() const
{
    return experimentFileName(QStringLiteral(".pdf"));
}

// The suffix is added only when missing, and the test is case-sensitive: "A.zvm" stays as it is,
// while "A.ZVM" becomes "A.ZVM.zvm". An empty name falls back to a fixed one.
QString ExperimentFileHelper::defaultCompensationFileName() const
{
    const QString name = sanitizeFileName(QString::fromStdWString(m_dataSet->compensation().name));
    if (name.isEmpty()) {
        return QStringLiteral("compensation.zvm");
    }
    return name.endsWith(QStringLiteral(".zvm"), Qt::CaseSensitive) ? name : name + QStringLiteral(".zvm");
}

// Adds no extension and has no fallback, so an unnamed configuration yields an empty string.
QString ExperimentFileHelper::configurationName() const
{
    return sanitizeFileName(QString::fromStdWString(m_dataSet->config().name));
}

// Returns the name unsanitized; experimentFileName() cleans it before it is used in a file name.
QString ExperimentFileHelper::experimentName() const
{
    return QString::fromStdWString(m_dataSet->experiment().name());
}

std::string ExperimentFileHelper::analysisJson(const LibOrvid::Index& chamber) const
{
    return LibOrvidQt::IO::writeZoningAndPopulationsJson(m_dataSet->experiment().zoningAndPopulations(), chamber);
}

std::string ExperimentFileHelper::configurationYaml() const
{
    return LibOrvid::Analysis::configToYaml(m_dataSet->config());
}

std::string ExperimentFileHelper::compensationJson() const
{
    return LibOrvid::compensationToJson(m_dataSet->compensation().compensation,
                                        m_dataSet->experiment().scanningParameters());
}

std::string ExperimentFileHelper::plotSettingsJson() const
{
    return LibOrvidQt::IO::writePlotSetsJson(m_dataSet->plotSets());
}

void ExperimentFileHelper::saveAnalysisFile(const QString& path, const LibOrvid::Index& chamber) const
{
    // The text is complete before the target is opened, so a serializer that throws leaves an
    // existing file untouched. The other single-file saves work the same way.
    replaceTextFile(path, analysisJson(chamber));
}

void ExperimentFileHelper::saveCompensationFile(const QString& path) const
{
    replaceTextFile(path, compensationJson());
}

void ExperimentFileHelper::savePlotSettingsFile(const QString& path) const
{
    replaceTextFile(path, plotSettingsJson());
}

void ExperimentFileHelper::saveConfigurationFile(const QString& path) const
{
    replaceTextFile(path, configurationYaml());
}

void ExperimentFileHelper::saveTemplateFile(const QString& path) const
{
    // The template takes its details and analysis from index 0, so at least one chamber must exist
    // before anything is built.
    if (m_dataSet->chamberCount() == 0) {
        failLogged(L"Unable to create a template file from an empty experiment");
    }
    // The reader experiment is fully built and checked before the archive writer is created, so a
    // refused Z value or unknown channel stops the save before any writing starts.
    const auto readerExperiment = templateExperiment();
    LibOrvidQt::IO::ZvxArchiveWriter writer(readerExperiment, path.toStdWString());
    writer.write();
}

void ExperimentFileHelper::writePdfReport(const QString& path, bool is_audit_trail_exported) const
{
    // The writer is borrowed from the global slot, not owned, and is null until one has been
    // installed.
    auto* writer = pdfReportWriter();
    if (writer == nullptr) {
        throw LibUtils::RuntimeError(L"Cannot export pdf: no report writer is installed");
    }
    writer->write(m_dataSet, m_plotExporter, is_audit_trail_exported, path.toStdWString());
}

LibOrvidQt::ReaderExperiment::Experiment ExperimentFileHelper::templateExperiment() const
{
    auto readerExperiment = createReaderExperiment();
    attachTemplateFiles(readerExperiment);
    return readerExperiment;
}

LibOrvidQt::ReaderExperiment::Experiment ExperimentFileHelper::createReaderExperiment() const
{
    const auto& experiment = m_dataSet->experiment();
    // The details at index 0 stand for the whole template.
    const auto& details = experiment.experimentDetails(LibOrvid::Index(0));
    const auto& scanning = experiment.scanningParameters();
    const float zValue = templateZValue(scanning.zValue);
    // A chip type present in the details is used as it is. Only the fallback from the
    // configuration is mapped into 0 to 2, so a configured 7 becomes 0.
    const int chipType = details.chipType ? static_cast<int>(*details.chipType)
                                          : readerChipType(static_cast<int>(experiment.config().m_chip_type));

    LibOrvidQt::ReaderExperiment::Experiment readerExperiment(chipType, toReaderChannels(experiment.channels()),
                                                              zValue);
    readerExperiment.setDetails(LibOrvidQt::Data::plainExperimentNameOf(m_dataSet).toStdWString(), std::wstring(),
                                details.scannerType, details.mixName, std::wstring(), false, details.kitName,
                                std::wstring());
    // The channels come from the experiment and the exposure times from its scanning parameters,
    // so the two can disagree. A time for a channel the reader experiment lacks aborts the
    // template instead of being dropped.
    for (const auto& [channel, exposureTime] : scanning.exposureTimes) {
        if (!readerExperiment.hasChannel(channel)) {
            throw LibUtils::RuntimeError(L"Unable to create a template file: channel " + std::to_wstring(channel) +
                                         L" is not a channel of the instrument");
        }
        readerExperiment.setExposureTime(channel, exposureTime);
    }
    // The template must carry no holders, including those the new experiment starts with. Removing
    // index 0 each time keeps the index valid as the rest move down.
    while (readerExperiment.holderCount() != 0) {
        readerExperiment.removeHolder(0);
    }
    return readerExperiment;
}

void ExperimentFileHelper::attachTemplateFiles(LibOrvidQt::ReaderExperiment::Experiment& readerExperiment) const
{
    // The serializers return UTF-8 while the embedded files take wide text, so each one is
    // converted here.
    const auto textFile = [](const QString& name, const std::string& utf8) {
        return LibOrvid::TextFile(name.toStdWString(), LibUtils::utf8ToWide(utf8));
    };
    readerExperiment.setAnalysisFile(textFile(defaultAnalysisFileName(), analysisJson(LibOrvid::Index(0))));
    const auto& compensation = m_dataSet->compensation();
    // Compensation is left out only when it is both unnamed and the identity. A named identity is
    // still attached, and an unnamed matrix that does something goes in as "compensation.zvm".
    if (!compensation.name.empty() || !compensation.compensation.isIdentity()) {
        readerExperiment.setCompensationFile(textFile(defaultCompensationFileName(), compensationJson()));
    }
    readerExperiment.setConfigurationFile(textFile(configurationName(), configurationYaml()));
    readerExperiment.setPlotSettingsFile(textFile(defaultPlotSettingsFileName(), plotSettingsJson()));
}

} // namespace Vostra::Gui
