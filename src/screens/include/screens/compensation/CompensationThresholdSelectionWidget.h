#pragma once
// The second page of the compensation pop-up: per channel a 1-D dot plot of its positive
// controls with a threshold line and a field for the same threshold, which separates the
// channel's positive droplets from its negative ones; "Compute compensation" ends the pop-up.

#include "liborvidqt/compensation/CompensationComputer.h"

#include <QList>
#include <QWidget>

#include <cstddef>
#include <map>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace Visualization::Dotplots {
class ManualDotplot1d;
}

class CompensationThresholdSelectionWidget : public QWidget {
    Q_OBJECT

public:
    // Neither the data set nor the input is owned; both outlive the page. The input's thresholds
    // hold a value for every channel.
    CompensationThresholdSelectionWidget(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                         LibOrvidQt::CompensationComputationInput* input, QWidget* parent);

    // Position k: the plot of the k-th channel of the input.
    const QList<Visualization::Dotplots::ManualDotplot1d*>& plots() const { return m_plots; }
    QLineEdit* thresholdField(std::size_t channel) const;
    QGridLayout* grid() const { return m_grid; }
    QPushButton* computeButton() const { return m_compute; }

signals:
    void done();

public slots:
    // Each plot shows its channel's positive controls; a channel without any has a disabled
    // plot and a read-only, disabled field.
    void setChamberSelection();
    // Every channel's automatic threshold over its positive controls (0 without), shown in the
    // fields and as both line and reference in the plots.
    void computeThresholds();

private slots:
    void onThresholdChangedInLineEdits(std::size_t channel_index);
    void onThresholdChangedInPlots(std::size_t channel_index, LibOrvid::Fluorescence_t value);

private:
    QWidget* createChannelBox(std::size_t channel);
    void showThresholdsInPlots(bool asReference);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    LibOrvidQt::CompensationComputationInput* m_input;
    QList<Visualization::Dotplots::ManualDotplot1d*> m_plots;
    std::map<std::size_t, QLineEdit*> m_fields;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_compute = nullptr;
};

} // namespace Vostra::Gui
