#pragma once
// A chooser of one population of the experiment, or of none: a disc in the chosen
// population's colour beside a combo box of the population names, which follows the
// experiment's population list.

#include "liborvidqt/population/Population.h"

#include <QWidget>

#include <boost/optional.hpp>

class QComboBox;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ColoredBallWidget;

class PopulationCombo : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned. With `select_first` non-zero every refill of the list ends on
    // the first population (when there is one), else on none.
    PopulationCombo(LibOrvidQt::Data::ExperimentDataSet* data_set, int select_first, QWidget* parent = nullptr);

    QColor ballColor() const;

signals:
    // On every change of the combo box's current item, the last emission of a refill showing
    // its final state.
    void populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index> population_id);

public slots:
    // The population's item becomes current, or no item without a population.
    void setPopulationSelection(boost::optional<LibOrvidQt::Population::Index> population_index);

private:
    void refill();
    void onIndexChanged(int index);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    int m_select_first;
    ColoredBallWidget* m_ball;
    QComboBox* m_combo;
};

} // namespace Vostra::Gui
