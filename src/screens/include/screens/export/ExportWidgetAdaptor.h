#pragma once
// What the export form runs: one operation per export element over the open experiment, the
// questions the form asks before a run, and the table exporter of the run in progress.

#include "gui/files/ExperimentFileHelper.h"

#include "liborvidqt/data/vocabulary/Index.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidQt::IO::Impl {
class Exporter;
}

namespace Vostra::Gui {

class PlotExporter;

// The queries, createExporter, releaseExporter, findChamber and addAuditTrailEntry run on the
// GUI thread; the element operations and saveWorkbook on the export task's thread, while the
// window is frozen and the experiment stays as it is. Each element operation logs what it
// does and lets every failure through to the task.
class ExportWidgetAdaptor {
public:
    // Neither is owned.
    ExportWidgetAdaptor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter);
    virtual ~ExportWidgetAdaptor();
    ExportWidgetAdaptor(const ExportWidgetAdaptor&) = delete;
    ExportWidgetAdaptor& operator=(const ExportWidgetAdaptor&) = delete;

    // The exporter of one run into `target` (which exists); none may exist yet (contract).
    void createExporter(const QDir& target, bool csv, bool excel);
    // An exporter must exist (contract).
    void saveWorkbook();
    void releaseExporter();
    bool hasExporter() const { return m_exporter != nullptr; }

    bool isExperimentLoaded() const;
    bool isCompensationApplied() const;
    bool isSigned() const;
    QString experimentName() const;
    // The display names of the rows of the chamber list, a pooling's row once.
    QStringList chamberNames() const;
    // The first chamber of the first row named `name`; none (logged "Unable to find a valid
    // index for " + name) without such a row.
    boost::optional<LibOrvid::Index> findChamber(const QString& name) const;
    void addAuditTrailEntry(const std::wstring& text);

    // The tables, into the run's exporter.
    void exportExperimentContextData();
    void exportChamberContextData();
    void exportResultData();
    void exportSignature();
    void exportZoningData();
    void exportPopulationData();
    void exportQcIndicators();
    void exportAdvancedQcIndicators();
    // "droplet-level-data" in the run's target folder.
    void exportDropletLevelData();
    // The side files, into `target`.
    void exportCompensationFile(const QDir& target);
    void exportConfigurationFile(const QDir& target);
    void exportPlotSettingsFile(const QDir& target);
    void exportAnalysisTemplate(const QDir& target, const LibOrvid::Index& chamber);
    // The sub-folder "Images" (as the catalogue names it: "Zephral Images (.png)") of `target`,
    // entered or made; RuntimeError "Unable to create directory <path>" when neither works.
    void exportChamberImages(const QDir& target);

private:
    LibOrvidQt::IO::Impl::Exporter& exporter();

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    ExperimentFileHelper m_fileHelper;
    std::unique_ptr<LibOrvidQt::IO::Impl::Exporter> m_exporter;
};

} // namespace Vostra::Gui
