#pragma once
// Writes the plots of the open experiment into a directory through writers the plot pages
// register by plot kind.

#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QwtPlotRenderer;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter {
public:
    // Returns the path written, empty when nothing was written.
    using Writer = std::function<QString(QwtPlotRenderer*, const QList<LibOrvid::Index>& chambers,
                                         const QString& directory, const QString& file_prefix)>;
    // Plot kinds: 0 2-D dot plots, 1 1-D dot plots, 2 histograms, 3 uncertainty, 4 concentration.

    explicit PlotExporter(LibOrvidQt::Data::ExperimentDataSet* dataSet);

    void addPerChamberExporter(int kind, Writer writer);
    void addAllChambersExporter(int kind, Writer writer);

    // Runs the all-chambers writers into `directory` + "/" and returns the paths written; the
    // per-chamber writers join with the plot pages. A writer's exception reaches the caller.
    QStringList exportAllPlots(const QString& directory);

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    std::multimap<int, Writer> m_perChamber;
    std::multimap<int, Writer> m_allChambers;
};

} // namespace Vostra::Gui
