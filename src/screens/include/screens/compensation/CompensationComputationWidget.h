#pragma once
// The content of the compensation pop-up: the chamber table, then, once the controls are
// valid, the threshold page, with no way back; and the pop-up itself, which hands the
// controls and thresholds to the data model's compensation computation.

#include "liborvidqt/compensation/CompensationComputer.h"

#include <QFuture>
#include <QStackedWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class CompensationChamberSelection;
class CompensationThresholdSelectionWidget;

class CompensationComputationWidget : public QStackedWidget {
    Q_OBJECT

public:
    // Neither the data set nor the input is owned; both outlive the widget. The input's
    // thresholds become those of the experiment's zoning in its first chamber (0 where it has
    // none), one per channel of the input.
    CompensationComputationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                  LibOrvidQt::CompensationComputationInput* input, QWidget* parent);

    CompensationChamberSelection* chamberSelection() const { return m_chambers; }
    CompensationThresholdSelectionWidget* thresholdSelection() const { return m_thresholds; }

signals:
    // "Compute compensation" was pressed.
    void done();

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    LibOrvidQt::CompensationComputationInput* m_input;
    CompensationChamberSelection* m_chambers;
    CompensationThresholdSelectionWidget* m_thresholds;
};

// Waits for a computation started with computeCompensationInBackground, the waiting disc over
// the window of `parent` (may be null); the window goes on repainting, while user input waits
// until the matrix is there. RuntimeError with the computation's message when it failed.
LibOrvid::Compensation waitForCompensation(const QFuture<LibOrvidQt::CompensationComputationResult>& computation,
                                           QWidget* parent);

// Runs the pop-up over `parent` and returns the spillover matrix computed from the chosen
// controls and thresholds, or the identity of the data set's channel count when the pop-up
// closes without "Compute compensation". The matrix is computed on Qt's thread pool under
// waitForCompensation; RuntimeError with the computation's message when it fails ("Matrix is
// not invertible").
LibOrvid::Compensation computeCompensationInPopUp(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent);

} // namespace Vostra::Gui
