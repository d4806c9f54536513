#pragma once
// The editor of one spillover compensation matrix: a grid of numeric fields, one column per
// channel, a first row for each channel's background level and one row per fluorophore holding
// its spillover coefficients. It only maps a compensation to the grid and back: no lock, no
// undo and no validation.

#include "liborvidqt/compensation/Compensation.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;

namespace Vostra::Gui::Visualization {

class MatrixWidget : public QWidget
{
    Q_OBJECT

public:
    // One column per channel name; the names become the column headers.
    MatrixWidget(const QStringList& channelNames, QWidget* parent);

    // The compensation the grid shows. Throws LibUtils::RuntimeError "Matrix is not invertible"
    // when the coefficient block is singular.
    LibOrvid::Compensation matrix() const;

    // Stores both label lists (a later rebuild uses them) and shows each list that has exactly
    // as many texts as there are headers of its kind; a list of another length changes no
    // shown header.
    void setLabels(const QStringList& rowLabels, const QStringList& columnLabels);

signals:
    // Any field of the grid changed its value, also through setMatrix.
    void valueChanged();

public slots:
    // Shows a compensation, rebuilding the grid first when its channel count differs. The
    // fields round and clamp each value to their decimals and range.
    void setMatrix(LibOrvid::Compensation comp);

private:
    void buildGrid();
    QDoubleSpinBox* createField(int column, int row);
    QDoubleSpinBox* fieldAt(int gridRow, int gridColumn) const;
    QStringList shownRowLabels() const;

    int m_channelCount;
    QStringList m_columnLabels;
    QStringList m_rowLabels;
    QGridLayout* m_grid;
    QList<QLabel*> m_rowHeaders;
    QList<QLabel*> m_columnHeaders;
};

} // namespace Vostra::Gui::Visualization
