/*
 * Provides the results page with three uncertainty plots and a legend that also reports the
 * optimal concentration. The constructor builds the legend first, then sets up the page, switches
 * plots and settings rows to the log scale, and registers one export per chamber and one for all
 * chambers. When the first plot finds its minimum uncertainty, the third legend row is rewritten
 * with the values.
 */
#include "screens/results/ViewResultsUncertaintyGraph.h"

#include "screens/plotexport/PlotExporter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace Vostra::Gui {

using Visualization::Dotplots::UDotPlot;

namespace {

// Called for the base-class argument, before the page exists, hence the missing parent. The order
// matters: the blue plot comes first, and the constructor listens to the first plot for the
// optimum.
std::vector<UDotPlot*> uncertaintyPlots(LibOrvidQt::Data::ExperimentDataSet* data_set)
{
    std::vector<UDotPlot*> plots;
    for (const char* name : {"blue_uncertainty_plot", "green_uncertainty_plot", "red_uncertainty_plot"}) {
        auto* plot = new UDotPlot(data_set, nullptr);
        plot->setObjectName(QString::fromLatin1(name));
        plots.push_back(plot);
    }
    return plots;
}

// One legend row: the icon on a flat button, the text beside it.
QLabel* addLegendRow(QGridLayout* grid, int row, const QString& icon, const QString& text, QWidget* parent)
{
    // The button only carries the icon; no click is connected to it.
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton{padding: 5; background-color: white ; width: 30;  height:20 ;}"));
    // Fits the icon into 20 by 20 pixels without distorting it: a picture of 40 by 20 becomes 20
    // by 10.
    button->setIcon(QIcon(QPixmap(icon).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    button->setIconSize(QSize(20, 20));
    grid->addWidget(button, row, 0, Qt::AlignCenter);
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft);
    grid->addWidget(label, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // Returned so that a caller can change the text later; the constructor uses this for one row
    // only.
    return label;
}

} // namespace

ViewResultsUncertaintyGraph::ViewResultsUncertaintyGraph(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                         PlotExporter* exporter, QWidget* parent)
    : ViewResultsPlot(data_set, uncertaintyPlots(data_set), parent)
{
    setObjectName(QStringLiteral("ViewResultsUncertaintyGraph"));
    // Has to exist before setupPage: the layout code in AbstractViewResultsPlot asks legendBox()
    // once and leaves the legend out if it gets null.
    m_legend = new QGroupBox(tr("Legend"), this);
    m_legend->setAlignment(Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    addLegendRow(grid, 0, QStringLiteral(":/images/legend_u_curve.png"), tr("Uncertainty curve (CI 95%)"), m_legend);
    addLegendRow(grid, 1, QStringLiteral(":/images/legend_u_curve_chamber.png"), tr("Estimated chamber concentration"),
                 m_legend);
    // Kept as a member because showOptimalConcentration replaces this text.
    m_optimal_label = addLegendRow(grid, 2, QStringLiteral(":/images/legend_u_curve_min.png"),
                                   tr("Optimal concentration minimizing uncertainty"), m_legend);
    addLegendRow(grid, 3, QStringLiteral(":/images/legend_u_lod.png"), tr("Dynamic range limits"), m_legend);
    m_legend->setLayout(grid);
    setupPage(data_set);

    const auto& shown = pagePlots();
    // The settings rows are created with linear checked, so changing the plots alone would leave
    // the check boxes showing the wrong scale. Each plot and its row are switched together, by the
    // same index.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->changeAxisScale(false);
        settingsBox()->scaleAutomaticallyChanged(i, false);
    }
    // Only the first plot is connected, so the legend shows the optimum of that plot, whatever the
    // other two find.
    connect(shown.front(), &UDotPlot::minUncertityFound, this, &ViewResultsUncertaintyGraph::showOptimalConcentration);
    if (exporter != nullptr) {
        // Each callback holds its own copy of this pointer. If an export runs after the page has
        // been destroyed, the pointer is null and an empty string is returned.
        QPointer<ViewResultsUncertaintyGraph> page(this);
        exporter->addPerChamberExporter(3, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                  const QString& directory, const QString& file_prefix) {
            return page.isNull() ? QString() : page->writeChamberImages(renderer, chambers, directory, file_prefix);
        });
        exporter->addAllChambersExporter(3, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                   const QString& directory, const QString& file_prefix) {
            return page.isNull() ? QString() : page->writeAllChambersImages(renderer, chambers, directory, file_prefix);
        });
    }
}

QWidget* ViewResultsUncertaintyGraph::legendBox()
{
    return m_legend;
}

void ViewResultsUncertaintyGraph::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> /*parameters*/)
{
    ensureDistinctPopulations();
}

// Takes the concentration from x and the uncertainty in percent from y, and replaces the whole
// label, including its starting text, with two lines.
void ViewResultsUncertaintyGraph::showOptimalConcentration(QPointF concentration_value)
{
    // Format 'g' with 6 keeps at most six significant digits and drops trailing zeros: a rounded
    // value of 1500 is shown as 1500, and 1234567 as 1.23457e+06.
    const auto shown = [](double value) { return QString::number(LibOrvidQt::roundForDisplay(value), 'g', 6); };
    m_optimal_label->setText(tr("Optimal concentration (") + shown(concentration_value.x()) + tr(" cp/uL)\n")
                             + tr("minimizing uncertainty (") + shown(concentration_value.y()) + QStringLiteral("%)"));
}

// Adds the separator itself, so a prefix "A1" is passed on as "A1_".
QString ViewResultsUncertaintyGraph::writeChamberImages(QwtPlotRenderer* renderer,
                                                        const QList<LibOrvid::Index>& chambers,
                                                        const QString& directory, const QString& file_prefix)
{
    return writePopulationImages(renderer, chambers, directory, QStringLiteral("Uncertainty_Curve"),
                                 file_prefix + QStringLiteral("_"));
}

// Works like writeChamberImages but passes a base name of its own, which tells these images from
// those made per chamber.
QString ViewResultsUncertaintyGraph::writeAllChambersImages(QwtPlotRenderer* renderer,
                                                            const QList<LibOrvid::Index>& chambers,
                                                            const QString& directory, const QString& file_prefix)
{
    // The exporter's prefix for all chambers ends with "_" already: the names hold two.
    return writePopulationImages(renderer, chambers, directory, QStringLiteral("Uncertainty_Curve_All_Chambers"),
                                 file_prefix + QStringLiteral("_"));
}

} // namespace Vostra::Gui
