#pragma once
// The base of the result-graph pages: lays the derived page's plots out two per row beside a
// "Settings" box that chooses, per plot, the population shown and a linear or logarithmic
// scale, and routes those choices and the chamber selection to the derived page.

#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>
#include <QWidget>

#include <boost/optional.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace Vostra::Gui {

class LinearLogWidget;

class AbstractViewResultsPlot : public QWidget {
    Q_OBJECT

public:
    // The data set (an ExperimentDataSet) is not owned. There is no settings box until the
    // derived constructor calls setupLayout.
    AbstractViewResultsPlot(QObject* data_set, QWidget* parent = nullptr);

    // The settings box, or null before setupLayout.
    LinearLogWidget* settingsBox() const { return m_settings_box; }

public slots:
    // Both apply the chamber selection to the plots.
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void setChamberSelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    // Selects the population in the population box of plot channel_id.
    void setPopulationSelection(size_t channel_id, LibOrvidQt::Population::Index population_index);

protected:
    // Builds the page, once, after the derived class has made its plots: plot i in grid row
    // i / 2, column i mod 2, except that plots from the fourth on skip cell (1, 1), which holds
    // the settings box (and the legend beside it). data_set must be an ExperimentDataSet.
    void setupLayout(QObject* data_set);

    // The derived page's plot widgets, in display order.
    virtual std::vector<QWidget*> plots() = 0;
    // A side widget shown beside the settings box (a legend), or null.
    virtual QWidget* legendBox() = 0;
    virtual void applySelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes) = 0;
    // Shows that population (or none) in plot box_id.
    virtual void setPlotPopulation(size_t box_id, boost::optional<LibOrvidQt::Population::Index> population_id) = 0;
    virtual void setPlotScale(size_t box_id, bool is_linear) = 0;

private:
    QObject* m_data_set;
    LinearLogWidget* m_settings_box = nullptr;
};

// The grid cell (row, column) of plot `index` on a result-graph page; cell (1, 1) is the
// settings box's. Throws gsl::narrowing_error when the row does not fit an int.
std::pair<int, int> resultPlotCell(std::size_t index);

} // namespace Vostra::Gui
