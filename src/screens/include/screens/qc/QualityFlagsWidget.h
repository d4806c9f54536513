#pragma once
// The quality-control result of one chamber as a column of boxes, one per row of the
// chamber's quality record in the order of the row names.

#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QWidget>

#include <boost/optional.hpp>

class QVBoxLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class QualityFlagGroupBox;

class QualityFlagsWidget : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the widget.
    QualityFlagsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Boxes made from now on show 20 x 20 icons instead of 30 x 30.
    void setSmallFlags();

    const QList<QualityFlagGroupBox*>& boxes() const { return m_boxes; }

public slots:
    // Remembers the first chamber of the list; an empty list keeps the boxes shown.
    void onChamberSelectionChanged(QList<Vostra::LibOrvid::Index> indexes);
    // One box per row of the remembered chamber's record; nothing without a chamber.
    void updateFlagsValues();

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    boost::optional<LibOrvid::Index> m_chamber;
    QList<QualityFlagGroupBox*> m_boxes;
    bool m_small_flags = false;
    QVBoxLayout* m_layout;
};

} // namespace Vostra::Gui
