#pragma once
// The left panel of the screens: the experiment's name bar above the chamber list.

#include "gui/experimentmvc/IndexList.h"

#include <QAbstractItemView>
#include <QString>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace ExperimentMvc {
class ChamberListWidget;
}

class LeftMenu : public QWidget {
    Q_OBJECT

public:
    // The chamber list is "ChamberListWidget" + `nameSuffix` over the data set's chamber
    // names, with `selectionMode` in place of its own extended selection.
    LeftMenu(const QString& nameSuffix, LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent,
             QAbstractItemView::SelectionMode selectionMode);

    // Selects those rows of the chamber list.
    void setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes);
    // Repaints the chamber list and lays its items out again.
    void refreshChamberList();

    ExperimentMvc::ChamberListWidget* chamberList() const { return m_chamber_list; }

signals:
    // Every selection change of the chamber list, relayed with its indexes.
    void currentSelectionChanged(IndexList_t indexes);

private:
    ExperimentMvc::ChamberListWidget* m_chamber_list;
};

} // namespace Vostra::Gui
