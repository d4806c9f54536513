/*
 * Provides the results page with three concentration plots, whose positions match the rows of the
 * settings box. The constructor creates the plots, sets up the page, ties automatic scale changes
 * to the rows and registers an image export. Later axis updates are passed to each plot.
 */
#include "screens/results/ViewResultsConcentrationGraphs.h"

#include "screens/plotexport/PlotExporter.h"

#include <QPointer>

namespace Vostra::Gui {

using Visualization::Dotplots::ConcentrationPlotBar;

namespace {

// Runs while the arguments for the base class are prepared, before the page exists, so the plots
// cannot be given a parent here.
std::vector<ConcentrationPlotBar*> concentrationPlots(LibOrvidQt::Data::ExperimentDataSet* data_set)
{
    std::vector<ConcentrationPlotBar*> plots;
    for (const char* name : {"blue_concentration_plot", "green_concentration_plot", "red_concentration_plot"}) {
        auto* plot = new ConcentrationPlotBar(data_set, nullptr);
        plot->setObjectName(QString::fromLatin1(name));
        plots.push_back(plot);
    }
    return plots;
}

} // namespace

ViewResultsConcentrationGraphs::ViewResultsConcentrationGraphs(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                               PlotExporter* exporter, QWidget* parent)
    : ViewResultsPlot(data_set, concentrationPlots(data_set), parent)
{
    setObjectName(QStringLiteral("ViewResultsConcentrationGraphs"));
    setupPage(data_set);
    // The settings box is the context of each connection, so Qt drops the connection when the box
    // is destroyed and the captured pointer is not used afterwards.
    const auto& shown = pagePlots();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The row follows a scale that the plot switched by itself.
        connect(shown[i], &ConcentrationPlotBar::axiscaleAutomaticallyChanged, settingsBox(),
                [box = settingsBox(), i](bool is_linear) { box->scaleAutomaticallyChanged(i, is_linear); });
    }
    if (exporter != nullptr) {
        // The exporter keeps the callback, which may outlive the page. QPointer becomes null when
        // the page is destroyed, and the callback then returns an empty string.
        QPointer<ViewResultsConcentrationGraphs> page(this);
        exporter->addAllChambersExporter(4, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                   const QString& directory, const QString& /*file_prefix*/) {
            return page.isNull() ? QString() : page->writeImages(renderer, chambers, directory);
        });
    }
}

QString ViewResultsConcentrationGraphs::writeImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                    const QString& directory)
{
    return writePopulationImages(renderer, chambers, directory, QStringLiteral("Concentration_Graph"), QString());
}

void ViewResultsConcentrationGraphs::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    for (auto* plot : pagePlots()) {
        plot->updateAxis(parameters);
    }
}

// The parameters are not used: only the choice of populations is checked again, while axis values
// arrive through onAxisUpdated.
void ViewResultsConcentrationGraphs::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/)
{
    ensureDistinctPopulations();
}

} // namespace Vostra::Gui
