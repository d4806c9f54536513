#pragma once
// The "Settings" box of a result-graph page: one row per plot of the page, each choosing the
// population the plot draws and whether its axis is linear or logarithmic. The box only
// reports the choices; the page applies them to its plots.

#include "liborvidqt/population/Population.h"

#include <QWidget>

#include <boost/optional.hpp>

#include <array>
#include <cstddef>

class QCheckBox;
class QComboBox;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ColoredBallWidget;

class LinearLogWidget : public QWidget {
    Q_OBJECT

public:
    // The number of rows, box ids 0 to 2; row i belongs to plot i of the page.
    static constexpr std::size_t boxCount = 3;

    // The data set is not owned and must outlive the box; its population list fills the rows.
    LinearLogWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Reloads the population names into the three boxes, keeping each box's entry where it
    // still exists and moving it to the new last entry otherwise.
    void refillPopulations();

signals:
    // The axis scale chosen for box box_id. A user click emits it twice with the same value
    // (once per check box of the pair); receivers apply a scale idempotently.
    void scaleChanged(size_t box_id, bool is_linear);
    // The population chosen for box box_id, or none.
    void populationSelectionChanged(size_t box_id, boost::optional<LibOrvidQt::Population::Index> population_id);

public slots:
    // The plot of box channel_id switched its scale by itself: the row follows and reports it.
    // Box ids outside 0..2 are ignored.
    void scaleAutomaticallyChanged(size_t channel_id, bool is_linear);
    // Makes the population with that number current in the row's box. Box ids outside 0..2 and
    // numbers beyond an int are ignored.
    void setPopulationSelection(size_t channel_id, LibOrvidQt::Population::Index population_index);

private:
    void onPopulationIndexChanged(std::size_t box_id, int index);
    void onLinearStateChanged(std::size_t box_id);
    void onLogStateChanged(std::size_t box_id);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::array<ColoredBallWidget*, boxCount> m_balls{};
    std::array<QComboBox*, boxCount> m_population_boxes{};
    std::array<QCheckBox*, boxCount> m_linear_boxes{};
    std::array<QCheckBox*, boxCount> m_log_boxes{};
};

} // namespace Vostra::Gui
