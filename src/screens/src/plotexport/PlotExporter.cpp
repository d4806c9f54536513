#include "screens/plotexport/PlotExporter.h"

#include <QCoreApplication>

#include <utility>

namespace Vostra::Gui {

PlotExporter::PlotExporter(LibOrvidQt::Data::ExperimentDataSet* dataSet) : m_dataSet(dataSet) {}

void PlotExporter::addPerChamberExporter(int kind, Writer writer)
{
    m_perChamber.emplace(kind, std::move(writer));
}

void PlotExporter::addAllChambersExporter(int kind, Writer writer)
{
    m_allChambers.emplace(kind, std::move(writer));
}

QStringList PlotExporter::exportAllPlots(const QString& directory)
{
    QStringList written;
    for (const auto& [kind, writer] : m_allChambers) {
        const QString path = writer(nullptr, {}, directory + QStringLiteral("/"), QString());
        if (!path.isEmpty()) {
            written.append(path);
        }
        QCoreApplication::processEvents();
    }
    return written;
}

} // namespace Vostra::Gui
