#include "screens/export/ExportWidgetAdaptor.h"

#include "screens/export/ChamberImageFiles.h"

#include "gui/about/ApplicationInformation.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/io/export/Exporter.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>

namespace Vostra::Gui {
namespace {

void logAction(const std::wstring& text)
{
    LibUtils::log(text, LibUtils::Info);
}

} // namespace

ExportWidgetAdaptor::ExportWidgetAdaptor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter)
    : m_dataSet(data_set), m_fileHelper(data_set, plot_exporter)
{
    VEXOR_EXPECTS(m_dataSet != nullptr);
}

ExportWidgetAdaptor::~ExportWidgetAdaptor() = default;

void ExportWidgetAdaptor::createExporter(const QDir& target, bool csv, bool excel)
{
    VEXOR_EXPECTS(m_exporter == nullptr);
    m_exporter = std::make_unique<LibOrvidQt::IO::Impl::Exporter>(m_dataSet, target, csv, excel);
}

void ExportWidgetAdaptor::saveWorkbook()
{
    exporter().save();
}

void ExportWidgetAdaptor::releaseExporter()
{
    VEXOR_EXPECTS(m_exporter != nullptr);
    m_exporter.reset();
}

LibOrvidQt::IO::Impl::Exporter& ExportWidgetAdaptor::exporter()
{
    VEXOR_EXPECTS(m_exporter != nullptr);
    return *m_exporter;
}

bool ExportWidgetAdaptor::isExperimentLoaded() const
{
    return m_dataSet->isExperimentLoaded();
}

bool ExportWidgetAdaptor::isCompensationApplied() const
{
    return m_dataSet->isCompensationApplied();
}

bool ExportWidgetAdaptor::isSigned() const
{
    return m_dataSet->experiment().isSigned();
}

QString ExportWidgetAdaptor::experimentName() const
{
    return m_fileHelper.experimentName();
}

QStringList ExportWidgetAdaptor::chamberNames() const
{
    QStringList names;
    const QAbstractItemModel* model = m_dataSet->chamberNameFilterModel();
    if (model == nullptr) {
        return names;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data(Qt::DisplayRole).toString());
    }
    return names;
}

boost::optional<LibOrvid::Index> ExportWidgetAdaptor::findChamber(const QString& name) const
{
    const int row = chamberNames().indexOf(name);
    if (row >= 0) {
        const auto chambers =
            m_dataSet->chambersOf({LibOrvidQt::ExperimentMvc::SortedIndex(static_cast<std::uint64_t>(row))});
        if (!chambers.empty()) {
            return chambers.front();
        }
    }
    logAction(L"Unable to find a valid index for " + name.toStdWString());
    return boost::none;
}

void ExportWidgetAdaptor::addAuditTrailEntry(const std::wstring& text)
{
    m_dataSet->addAuditTrailEntry(text);
}

void ExportWidgetAdaptor::exportExperimentContextData()
{
    logAction(L"exporting experiment data");
    exporter().writeExperimentContextData(getApplicationInfo().version);
}

void ExportWidgetAdaptor::exportChamberContextData()
{
    logAction(L"exporting context data");
    exporter().writeChamberContextData();
}

void ExportWidgetAdaptor::exportResultData()
{
    logAction(L"exporting result data");
    exporter().writeResults();
}

void ExportWidgetAdaptor::exportSignature()
{
    logAction(L"exporting signature");
    exporter().writeSignature();
}

void ExportWidgetAdaptor::exportZoningData()
{
    logAction(L"exporting zoning data");
    exporter().writeZoneDetails();
}

void ExportWidgetAdaptor::exportPopulationData()
{
    logAction(L"exporting populations data");
    exporter().writePopulationDetails();
}

void ExportWidgetAdaptor::exportQcIndicators()
{
    logAction(L"exporting Basic QC flags");
    exporter().writeQcIndicators();
}

void ExportWidgetAdaptor::exportAdvancedQcIndicators()
{
    logAction(L"exporting Advanced QC flags");
    exporter().writeAdvancedQcIndicators();
}

void ExportWidgetAdaptor::exportDropletLevelData()
{
    logAction(L"exporting flowJo data");
    exporter().writeDropletLevelData();
}

void ExportWidgetAdaptor::exportCompensationFile(const QDir& target)
{
    logAction(L"exporting compensation matrix");
    m_fileHelper.saveCompensationFile(target.filePath(m_fileHelper.defaultCompensationFileName()));
}

void ExportWidgetAdaptor::exportConfigurationFile(const QDir& target)
{
    logAction(L"exporting configuration file");
    m_fileHelper.saveConfigurationFile(target.filePath(m_fileHelper.configurationName()));
}

void ExportWidgetAdaptor::exportPlotSettingsFile(const QDir& target)
{
    logAction(L"exporting PlotsSets file");
    m_fileHelper.savePlotSettingsFile(target.filePath(m_fileHelper.defaultPlotSettingsFileName()));
}

void ExportWidgetAdaptor::exportAnalysisTemplate(const QDir& target, const LibOrvid::Index& chamber)
{
    logAction(L"exporting Analysis Template file based on chamber " +
              m_dataSet->experiment().chamber(chamber).displayName());
    m_fileHelper.saveAnalysisFile(target.filePath(m_fileHelper.defaultAnalysisFileName()), chamber);
}

void ExportWidgetAdaptor::exportChamberImages(const QDir& target)
{
    logAction(L"exporting chamber images");
    const QString name =
        QCoreApplication::translate("ExportWidget", "Images", "directory name where images are exported");
    QDir folder(target);
    if (!folder.cd(name) && !(folder.mkdir(name) && folder.cd(name))) {
        throw LibUtils::RuntimeError(
            QCoreApplication::translate("ExportWidget", "Unable to create directory %1")
                .arg(target.absolutePath() + QDir::separator() + name)
                .toStdWString());
    }
    writeChamberImageFiles(*m_dataSet, folder);
}

} // namespace Vostra::Gui
