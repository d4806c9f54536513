#pragma once
// The first page of the compensation pop-up: one row per chamber with a box for the negative
// control and one for the positive control of each channel, and "Next", which checks the
// choice and writes it into the calibration's input.

#include "liborvidqt/compensation/CompensationComputer.h"
#include "liborvidqt/data/vocabulary/Index.h"

#include <QString>
#include <QWidget>

#include <map>

class QButtonGroup;
class QTableWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// The frame of the pop-up that shows the page.
constexpr int compensationPopUpWidth = 1280;
constexpr int compensationPopUpHeight = 768;

class CompensationChamberSelection : public QWidget {
    Q_OBJECT

public:
    // Neither the data set nor the input is owned; both outlive the page.
    CompensationChamberSelection(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                 LibOrvidQt::CompensationComputationInput* input, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    // The row's boxes by button id (1 the negative control, k + 2 channel position k); null for
    // a chamber without row.
    QButtonGroup* boxesOf(const LibOrvid::Index& chamber) const;

signals:
    // The ticked boxes make a calibration (the user agreed to an incomplete one), and the
    // input holds its control lists.
    void chambers_validation();

private:
    QTableWidget* buildTable();
    void addRow(QTableWidget* table, int row, const LibOrvid::Index& chamber, const QString& label);
    // Rebuilds the input's control lists from the boxes, or tells the user why they make no
    // calibration.
    void validate();

    LibOrvidQt::CompensationComputationInput* m_input;
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::map<LibOrvid::Index, QButtonGroup*> m_rows;
    QTableWidget* m_table = nullptr;
};

} // namespace Vostra::Gui
