#pragma once
// The application's registry of plot-file writers: the plot pages register their writers by
// plot kind when they are built, and the export screen and the PDF report run them without
// knowing any page. One renderer, owned here, serves every writer.

#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QwtPlotRenderer;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotExporter {
public:
    // Renders the plots of `chambers` into its own sub-folder of `directory` (which ends with a
    // separator), file names starting with `file_prefix`, and returns the path it produced. A
    // writer signals a failure by throwing.
    using PlotFileWriter = std::function<QString(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                 const QString& directory, const QString& file_prefix)>;
    using Writer = PlotFileWriter;
    // Plot kinds: 0 2-D dot plots, 1 1-D dot plots, 2 histograms, 3 uncertainty, 4 concentration.

    // The data set is not owned; without one there are no chambers and no experiment name.
    explicit PlotExporter(LibOrvidQt::Data::ExperimentDataSet* dataSet);
    PlotExporter(const PlotExporter&) = delete;
    PlotExporter& operator=(const PlotExporter&) = delete;
    virtual ~PlotExporter();

    // Appended to the writers of the kind; writers run in registration order.
    void addPerChamberExporter(int kind, PlotFileWriter writer);
    void addAllChambersExporter(int kind, PlotFileWriter writer);

    // Runs the per-chamber writers of every kind (or of `kind` only), kinds ascending, once
    // with the chambers, into `destination` + the native separator, with the chambers' file
    // tag as prefix. Returns the paths written, sorted and without repeats. A writer's
    // exception leaves at once; what was written stays. On the GUI thread pending events are
    // processed between writers; on any other thread they are not.
    std::set<QString> exportPlots(const QList<LibOrvid::Index>& chambers, const QString& destination,
                                  std::optional<int> kind = std::nullopt);

    // Every per-chamber writer once per chamber of the pipelines, then the all-chambers writers
    // once with every chamber and the experiment's name followed by "_" (sanitised like the
    // per-chamber tags) into `destination` + "/". Returns the all-chambers writers' paths.
    QStringList exportAllPlots(const QString& destination);

    // The failure of a plot export that another screen asked for and waits on (GUI thread):
    // whoever ran the writers records it, the asking screen takes it once and reports it.
    void recordFailure(const QString& message) { m_failure = message; }
    QString takeFailure() { return std::exchange(m_failure, QString()); }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    std::unique_ptr<QwtPlotRenderer> m_renderer;
    std::map<int, std::vector<PlotFileWriter>> m_perChamber;
    std::map<int, std::vector<PlotFileWriter>> m_allChambers;
    QString m_failure;
};

} // namespace Vostra::Gui
