#pragma once
// The "Positivity Combination" viewer of the zone selector: for each channel of the experiment
// a row of three exclusive choices, "Positive", "Negative" and "Undefined" (either), from which
// it computes the matching zone codes of threshold zoning; and, the other way, a list of zone
// codes shown as such choices, with a warning when the list cannot be shown that way.

#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "visualization/rosace/Rosace.h"

#include <QWidget>

#include <cstddef>
#include <map>

class QButtonGroup;
class QGridLayout;
class QLabel;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {
class ColoredBallWidget;
}

namespace Vostra::Gui::Populations {

class ZonesPosititySelector : public QWidget {
    Q_OBJECT

public:
    // The button ids of each channel's choice group.
    enum Choice : int { Negative = 0, Positive = 1, Undefined = 2 };

    // The data set is not owned. One row per channel id 0 to 5; the rows of the channels the
    // experiment does not use are hidden.
    ZonesPosititySelector(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent);

    // Shows the zone codes as choices, without emitting: a channel in which all the codes agree
    // gets "Positive" or "Negative", one in which they differ "Undefined" (and the warning is
    // shown), every other row is cleared. An empty list clears every row.
    void displayZones(const LibOrvid::ZoneContainer_t& zones);

signals:
    // The zone codes that match the current choices, ascending; after every change of a choice.
    void classesChanged(ZoneCollection);

public slots:
    // Emits the codes 0 to 2^n - 1 (n channels) that pass every channel's choice: no choice and
    // "Undefined" pass any class, "Positive" only a positive one, "Negative" only a negative one.
    void recomputeCheckedElements();
    // Gives the rows the channels' colours and names and shows exactly the experiment's.
    void updateCheckBoxList();

private:
    void addChannelRow(std::size_t channel);
    void uncheckRow(std::size_t channel);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QGridLayout* m_grid = nullptr;
    std::map<std::size_t, QLabel*> m_labels;
    std::map<std::size_t, ColoredBallWidget*> m_balls;
    std::map<std::size_t, QButtonGroup*> m_groups;
    bool m_emit_enabled = true;
    QLabel* m_warning = nullptr;
};

} // namespace Vostra::Gui::Populations
