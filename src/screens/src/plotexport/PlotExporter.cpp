#include "screens/plotexport/PlotExporter.h"

#include "gui/helpers/FileNames.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <qwt_plot_renderer.h>

#include <utility>

namespace Vostra::Gui {

PlotExporter::PlotExporter(LibOrvidQt::Data::ExperimentDataSet* dataSet)
    : m_dataSet(dataSet), m_renderer(std::make_unique<QwtPlotRenderer>())
{
}

PlotExporter::~PlotExporter() = default;

void PlotExporter::addPerChamberExporter(int kind, PlotFileWriter writer)
{
    m_perChamber[kind].push_back(std::move(writer));
}

void PlotExporter::addAllChambersExporter(int kind, PlotFileWriter writer)
{
    m_allChambers[kind].push_back(std::move(writer));
}

std::set<QString> PlotExporter::exportPlots(const QList<LibOrvid::Index>& chambers, const QString& destination,
                                            std::optional<int> kind)
{
    std::set<QString> written;
    const QString directory = destination + QDir::separator();
    const QString prefix = chamberSelectionFileTag(m_dataSet, chambers);
    for (const auto& [writersKind, writers] : m_perChamber) {
        if (kind && *kind != writersKind) {
            continue;
        }
        for (const auto& writer : writers) {
            // An empty path means nothing written: it must not read as the working folder.
            const QString path = writer(m_renderer.get(), chambers, directory, prefix);
            if (!path.isEmpty()) {
                written.insert(path);
            }
            // Off the GUI thread (the PDF report's task) the GUI keeps its own event loop.
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                QCoreApplication::processEvents();
            }
        }
    }
    return written;
}

QStringList PlotExporter::exportAllPlots(const QString& destination)
{
    const std::size_t chamberCount = m_dataSet == nullptr ? 0 : LibOrvidQt::Data::pipelineChamberCount(m_dataSet);
    QList<LibOrvid::Index> all;
    for (std::size_t i = 0; i < chamberCount; ++i) {
        exportPlots({LibOrvid::Index(i)}, destination);
        all.append(LibOrvid::Index(i));
    }
    QCoreApplication::processEvents();

    const QString directory = destination + QStringLiteral("/");
    // Sanitised like the per-chamber tags: an experiment named "../x" stays in the folder.
    const QString prefix = sanitizeFileName(
        (m_dataSet == nullptr ? QString() : LibOrvidQt::Data::plainExperimentNameOf(m_dataSet)) + QStringLiteral("_"));
    QStringList written;
    for (const auto& [kind, writers] : m_allChambers) {
        for (const auto& writer : writers) {
            const QString path = writer(m_renderer.get(), all, directory, prefix);
            if (!path.isEmpty()) {
                written.append(path);
            }
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    return written;
}

} // namespace Vostra::Gui
