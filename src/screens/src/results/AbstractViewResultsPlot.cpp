/*
 * Arranges a results page as a two-column grid: the plots from plots() fill the cells, and a
 * settings box with an optional legend takes the cell kept free for it. The constructor only
 * stores the data set; setupLayout builds the page. From then on, changes made in the settings box
 * go to setPlotPopulation and setPlotScale.
 */
#include "screens/results/AbstractViewResultsPlot.h"

#include "screens/results/LinearLogWidget.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gsl/narrow>

namespace Vostra::Gui {

std::pair<int, int> resultPlotCell(std::size_t index)
{
    // Slot 3, which is row 1, column 1, is skipped because setupLayout puts the settings there.
    // Indexes 0, 1, 2 give (0,0), (0,1), (1,0), and index 3 moves to slot 4, (2,0).
    const std::size_t slot = index < 3 ? index : index + 1;
    return {gsl::narrow<int>(slot / 2), static_cast<int>(slot % 2)};
}

AbstractViewResultsPlot::AbstractViewResultsPlot(QObject* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
}

void AbstractViewResultsPlot::setupLayout(QObject* data_set)
{
    auto* experiment = qobject_cast<LibOrvidQt::Data::ExperimentDataSet*>(data_set);
    // The cast gives null for any other kind of object. The second condition allows only one call
    // for each page.
    VEXOR_EXPECTS(experiment != nullptr && m_settings_box == nullptr);

    auto* outer = createHBoxLayout(0, 0, nullptr);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(30);
    const auto pagePlots = plots();
    for (std::size_t i = 0; i < pagePlots.size(); ++i) {
        const auto [row, column] = resultPlotCell(i);
        grid->addWidget(pagePlots[i], row, column);
    }

    // Created without a parent; setLayout at the end makes the page the parent of this box, the
    // plots and the legend.
    m_settings_box = new LinearLogWidget(experiment, nullptr);
    connect(m_settings_box, &LinearLogWidget::populationSelectionChanged, this,
            [this](size_t box_id, boost::optional<LibOrvidQt::Population::Index> population_id) {
                setPlotPopulation(box_id, population_id);
            });
    connect(m_settings_box, &LinearLogWidget::scaleChanged, this,
            [this](size_t box_id, bool is_linear) { setPlotScale(box_id, is_linear); });
    QWidget* legend = legendBox();

    auto* settingsRow = createHBoxLayout(20, 30, nullptr);
    settingsRow->addStretch(1);
    settingsRow->addWidget(m_settings_box, 2);
    if (legend != nullptr) {
        settingsRow->addWidget(legend, 1);
    }
    settingsRow->addStretch(1);
    auto* settingsColumn = createVBoxLayout(20, 30, nullptr);
    settingsColumn->addStretch();
    settingsColumn->addLayout(settingsRow);
    settingsColumn->addStretch();

    grid->addLayout(settingsColumn, 1, 1);
    outer->addLayout(grid, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setLayout(outer);
}

void AbstractViewResultsPlot::onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    applySelection(std::move(indexes));
}

void AbstractViewResultsPlot::setChamberSelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes)
{
    applySelection(std::move(indexes));
}

void AbstractViewResultsPlot::setPopulationSelection(size_t channel_id, LibOrvidQt::Population::Index population_index)
{
    // Until setupLayout has run there is no box, and the selection is dropped, not kept for later.
    if (m_settings_box != nullptr) {
        m_settings_box->setPopulationSelection(channel_id, population_index);
    }
}

} // namespace Vostra::Gui
