#pragma once
// The concentration bar plot: for one population, each selected chamber's stock concentration
// as a dot with its 95 % interval as bars, the chambers side by side at 1 ... n under their
// table-row labels, on a linear or logarithmic axis chosen from the spread of the values
// until the user picks one. Pan and zoom, a y-bounds pop-up, a help box, image saving and
// copying.

#include "visualization/resultplots/AbstractPlotBar.h"

#include <qwt_scale_div.h>

#include <QList>
#include <QString>

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>

class QPushButton;

namespace Vostra::ZoningEditor {
class PlotNavigator;
}

namespace Vostra::Gui::Visualization::Dotplots {

class ChamberNameAxis;
class ConcentrationPlotModel;

class ConcentrationPlotBar : public AbstractPlotBar
{
    Q_OBJECT
    Q_PROPERTY(bool isScaleLog READ isScaleLog)
    Q_PROPERTY(int currentNbChambers READ currentNbChambers)

public:
    ConcentrationPlotBar(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);
    ~ConcentrationPlotBar() override;

    std::size_t nbChambers() const override;
    // The data update in automatic mode, under the read lock the redraw holds.
    void extractDataForBars() override;
    // The population's colour; invalid for a population beyond the data set's.
    QColor barColor() const override;
    // "Concentration_graph_" + the population's name with "_" for " "; empty without one.
    QString plotKind() const override;

    bool isScaleLog() const;
    int currentNbChambers() const;
    ZoningEditor::PlotNavigator* navigator() const { return m_navigator; }
    QPushButton* settingsButton() const { return m_settings_button; }

signals:
    // At every data update the redraw runs, with the scale then in force.
    void axiscaleAutomaticallyChanged(bool is_linear);

public slots:
    // Back to the automatic scale choice; a redraw request; the y title refreshed. The
    // parameters are not read.
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    // The user's choice: it holds until updateAxis. Without a population only the choice is
    // kept; with a busy data set nothing happens.
    void changeAxisScale(bool is_linear);
    void changePopulationId(boost::optional<LibOrvidQt::Population::Index> population_id);
    void displayHelpPopup();

public:
    Q_INVOKABLE QString yAxisTitle() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Computes the data of the selected chambers, with the scale the request gives (none: as
    // the model decides), and lays the axes out for it; the caller holds the read lock.
    void updateData(boost::optional<bool> logRequest);
    void rebuildXAxis();
    void restoreChamberTicks();
    void refreshYTitle();
    // The x axis takes the labels over, dropping the ones before.
    void replaceXScaleDraw(ChamberNameAxis* axis);
    void openBoundsPopup();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QString m_y_title;
    std::unique_ptr<ConcentrationPlotModel> m_model;
    QwtScaleDiv m_chamber_ticks{0, 0};
    ZoningEditor::PlotNavigator* m_navigator;
    QPushButton* m_settings_button;
};

} // namespace Vostra::Gui::Visualization::Dotplots
