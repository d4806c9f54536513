#pragma once
// A result-graph page of three plots of one type T (the concentration bars or the uncertainty
// curves): the chamber selection, each plot's population and scale as the settings box
// chooses them, distinct populations on the three plots, and the writer of one image per
// population drawn by the first plot.
//
// T provides onChamberSelectionChanged(QList<LibOrvid::Index>), changePopulationId(optional
// population), changeAxisScale(bool), populationId() and isDirty().

#include "screens/plotexport/PlotImageFiles.h"
#include "screens/results/AbstractViewResultsPlot.h"
#include "screens/results/LinearLogWidget.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <qwt_plot_renderer.h>

#include <QList>
#include <QString>

#include <boost/optional.hpp>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vostra::Gui {

template <class T>
class ViewResultsPlot : public AbstractViewResultsPlot {
public:
    // The plots are laid out (and owned through Qt parenthood) once the derived page calls
    // setupLayout. The data set is not owned.
    ViewResultsPlot(LibOrvidQt::Data::ExperimentDataSet* data_set, std::vector<T*> plots, QWidget* parent)
        : AbstractViewResultsPlot(data_set, parent), m_data_set(data_set), m_plots(std::move(plots))
    {
        VEXOR_EXPECTS(data_set != nullptr && m_plots.size() == LinearLogWidget::boxCount);
    }

    const std::vector<T*>& pagePlots() const { return m_plots; }

    // Each plot that shares its population with an earlier one moves to the lowest population
    // no earlier plot shows, through its row of the settings box; with none free it keeps its
    // own.
    void ensureDistinctPopulations()
    {
        std::vector<std::size_t> used;
        const auto inUse = [&used](std::size_t population) {
            return std::find(used.begin(), used.end(), population) != used.end();
        };
        for (std::size_t i = 0; i < m_plots.size(); ++i) {
            const auto shown = m_plots[i]->populationId();
            if (!shown) {
                continue;
            }
            if (!inUse(shown->position)) {
                used.push_back(shown->position);
                continue;
            }
            for (std::size_t free = 0; free < m_data_set->populationCount(); ++free) {
                if (!inUse(free)) {
                    setPopulationSelection(i, LibOrvidQt::Population::Index(free));
                    used.push_back(free);
                    break;
                }
            }
        }
    }

protected:
    // Lays the page out; the plots then draw the populations the settings box starts on.
    void setupPage(LibOrvidQt::Data::ExperimentDataSet* data_set)
    {
        setupLayout(data_set);
        // The box chose its rows before the page listened to it: refilling reports them.
        settingsBox()->refillPopulations();
    }

    std::vector<QWidget*> plots() override { return {m_plots.begin(), m_plots.end()}; }

    // The rows become the data set's current selection; every plot shows its chambers.
    void applySelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes) override
    {
        m_data_set->onChamberSelectionChanged(std::move(indexes));
        const auto chambers = m_data_set->selectedChambers();
        const QList<LibOrvid::Index> shown(chambers.begin(), chambers.end());
        for (T* plot : m_plots) {
            plot->onChamberSelectionChanged(shown);
        }
    }

    void setPlotPopulation(size_t box_id, boost::optional<LibOrvidQt::Population::Index> population_id) override
    {
        if (box_id < m_plots.size()) {
            m_plots[box_id]->changePopulationId(population_id);
        }
    }

    void setPlotScale(size_t box_id, bool is_linear) override
    {
        if (box_id < m_plots.size()) {
            m_plots[box_id]->changeAxisScale(is_linear);
        }
    }

    // One PNG per population of the data set, drawn by plot 0 for the chambers, into
    // `directory` + `folder` as `name_prefix` + the population's file stem + ".png"; returns
    // that folder. The chambers stay the page's (and the data set's) selection; plot 0 gets its
    // population back. RuntimeError "Unable to write into <image>" when an image is not
    // written, the data set busy included.
    QString writePopulationImages(QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                  const QString& directory, const QString& folder, const QString& name_prefix)
    {
        QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows;
        for (const auto& chamber : chambers) {
            rows.append(m_data_set->sortedIndexOf(chamber));
        }
        // The rows of a pooling's chambers are one row.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        setChamberSelection(rows);

        const QString output = PlotImageFiles::makeFolder(directory, folder);
        QwtPlotRenderer ownRenderer;
        if (renderer == nullptr) {
            renderer = &ownRenderer;
        }
        T* drawn = m_plots.front();
        const auto shown = drawn->populationId();
        PlotImageFiles::UniqueFileStems stems;
        try {
            PlotImageFiles::ImageBatch images(*renderer);
            for (std::size_t p = 0; p < m_data_set->populationCount(); ++p) {
                const LibOrvidQt::Population::Index population(p);
                drawn->changePopulationId(population);
                const QString stem = stems.stemOf(m_data_set->population(population).name, static_cast<int>(p) + 1);
                images.add(*drawn, output, name_prefix + stem + QStringLiteral(".png"), !drawn->isDirty());
            }
            images.finish();
        } catch (...) {
            drawn->changePopulationId(shown);
            throw;
        }
        drawn->changePopulationId(shown);
        return output;
    }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::vector<T*> m_plots;
};

} // namespace Vostra::Gui
